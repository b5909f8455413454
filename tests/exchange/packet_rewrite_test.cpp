// Rewriting a packet where it stands: the new packet fills exactly the old one's bytes in JPEG,
// WAV and MP4 containers, and every refusal leaves the caller a reason and the sidecar.
#include "exchange/media_fixture.h"
#include "support/expect_xmp_error.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/packet_rewrite.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

using test::Find;
using test::U16BE;
using test::U32BE;
using test::U32LE;

std::string JpegWith(const std::string& packet) {
    // The explicit length of 29 keeps the zero byte that ends the 28-character signature; a plain
    // literal would stop before it.
    const std::string app1 = std::string("http://ns.adobe.com/xap/1.0/\0", 29) + packet;
    // The segment length counts its own 2 bytes, so its limit of 65535 leaves 65504 bytes for the
    // packet. The scan after it puts bytes behind the packet that a rewrite must not change.
    return "\xFF\xD8\xFF\xE1" + U16BE(static_cast<std::uint32_t>(app1.size() + 2)) + app1 +
           "\xFF\xDA" + U16BE(4) + "\1\2entropy\xFF\xD9";
}

std::string WavWith(const std::string& packet) {
    // The pad stands outside the chunk's size. A rewrite of equal length keeps both right, and the
    // data chunk behind would show a shift.
    const std::string odd = packet.size() % 2 == 1 ? std::string(1, '\0') : "";
    const std::string chunks = "fmt " + U32LE(16) + std::string(16, '\1') + "_PMX" +
                               U32LE(static_cast<std::uint32_t>(packet.size())) + packet + odd +
                               "data" + U32LE(4) + "\x40\x41\x42\x43";
    return "RIFF" + U32LE(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

std::string Mp4With(const std::string& packet) {
    const std::string uuid = "\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC";
    // The uuid box adds 24 bytes to the packet, 8 of header and 16 of id. The packet starts at
    // byte 56 and runs to the end of the file, so here nothing follows it.
    return U32BE(16) + "ftypisom" + std::string(4, '\0') + U32BE(16) + "mdat" +
           std::string(8, '\x55') + U32BE(static_cast<std::uint32_t>(packet.size() + 24)) + "uuid" +
           uuid + packet;
}

SXMPMeta NewMeta() {
    SXMPMeta meta;
    // Read back through FormatOf, this value shows that the new metadata took the old packet's
    // place.
    meta.SetProperty(kXMP_NS_DC, "format", "video/rewritten");
    return meta;
}

// The length the new packet takes without padding.
std::size_t NeededLength(const SXMPMeta& meta) {
    // Asking for a packet of 0 bytes must fail, and the error names the length needed: from "takes
    // 3000 bytes" stoul reads 3000 and stops at the space. The tests here depend on that wording.
    try {
        SerializePacketToLength(meta, 0);
    } catch (const XMP_Error& error) {
        const std::string message = error.GetErrMsg();
        const std::size_t at = message.find("takes ") + 6;
        return std::stoul(message.substr(at));
    }
    ADD_FAILURE() << "a packet fitted in 0 bytes";
    return 0;
}

std::string Packet(std::size_t length, const char* end = "'w'") {
    // The packet is built once without padding to measure it, then again with the difference as
    // spaces: a bare length of 400 and a `length` of 1000 give 600 spaces. `length` must not be
    // below the bare length, since the subtraction is unsigned.
    const std::string bare = test::WrappedPacket(test::MetaElement(), "", end);
    return test::WrappedPacket(test::MetaElement(), std::string(length - bare.size(), ' '), end);
}

TEST(PacketRewrite, FillsTheOldPacketExactlyInEachContainer) {
    const SXMPMeta meta = NewMeta();
    const std::size_t needed = NeededLength(meta);
    using Maker = std::string (*)(const std::string&);
    const struct {
        const char* container;
        Maker make;
    } containers[] = {{"JPEG", JpegWith}, {"WAV", WavWith}, {"MP4", Mp4With}};
    for (const auto& container : containers) {
        // An exact fit, one spare byte and a wide margin.
        for (const std::size_t room : {needed, needed + 1, needed + 777}) {
            SCOPED_TRACE(std::string(container.container) + " room " + std::to_string(room));
            const std::string before = container.make(Packet(room));
            XMPPacketLocation old;
            ASSERT_TRUE(Find(before, &old, nullptr));
            ASSERT_EQ(room, old.length);
            const std::string after = RewriteXMPPacketInPlace(
                reinterpret_cast<const unsigned char*>(before.data()), before.size(), old, meta);
            // The sizes are compared first, since equal sizes make the old packet's offsets valid
            // in both strings.
            ASSERT_EQ(before.size(), after.size());
            EXPECT_EQ(before.substr(0, old.offset), after.substr(0, old.offset));
            EXPECT_EQ(before.substr(old.offset + old.length),
                      after.substr(old.offset + old.length));
            // The result is searched afresh, as a reader of the new file would do. A room of
            // `needed` leaves 1 byte of padding, `needed + 777` leaves 778.
            XMPPacketLocation found;
            ASSERT_TRUE(Find(after, &found, nullptr));
            EXPECT_EQ(old.offset, found.offset);
            EXPECT_EQ(old.length, found.length);
            EXPECT_TRUE(found.writable);
            // The line break after the element, then the room left over.
            EXPECT_EQ(room - needed + 1, found.paddingBytes);
            EXPECT_EQ("video/rewritten", test::FormatOf(found.packet));
        }
    }
}

TEST(PacketRewrite, RefusesWhatCannotBeRewrittenWhereItStands) {
    const SXMPMeta meta = NewMeta();
    const std::size_t needed = NeededLength(meta);
    const std::string sidecar = "; write the XMP to a sidecar instead";
    XMPPacketLocation notContiguous;
    // Filled by hand with a length and a description, this location differs from the default one
    // of the "absent" case and must give another message.
    notContiguous.length = 10;
    notContiguous.description = "JPEG APP1 segment at byte 2, merged with 2 extended XMP parts";
    // The read-only packet has 500 bytes to spare and the unwrapped one 2000 spaces behind it, so
    // lack of room is not what stops them. The input of the "not contiguous" case holds a roomy,
    // writable packet too, and is refused for the location it is given.
    struct Case {
        const char* note;
        std::string input;
        bool locate;
        XMPPacketLocation given; // when not located
        int id;
        std::string message;
    } cases[] = {
        {"one byte short",
         WavWith(Packet(needed - 1)),
         true,
         {},
         kXMPErr_BadSerialize,
         "the new XMP packet takes " + std::to_string(needed) + " bytes but the room for it is " +
             std::to_string(needed - 1) +
             ": 1 byte is missing in the file's packet, which cannot grow in place" + sidecar},
        {"read-only",
         JpegWith(Packet(needed + 500, "'r'")),
         true,
         {},
         kXMPErr_BadParam,
         "the file's XMP packet is read-only (end=\"r\"), so it is not rewritten in place" +
             sidecar},
        {"no wrapper",
         Mp4With(test::MetaElement() + std::string(2000, ' ')),
         true,
         {},
         kXMPErr_BadParam,
         "the file's XMP has no packet wrapper, so it cannot be rewritten in place" + sidecar},
        {"absent",
         WavWith(""),
         false,
         {},
         kXMPErr_BadParam,
         "the file holds no XMP packet to rewrite in place" + sidecar},
        {"not contiguous", JpegWith(Packet(needed + 500)), false, notContiguous, kXMPErr_BadParam,
         "the file's XMP packet is not stored as one range of bytes (JPEG APP1 segment at byte 2, "
         "merged with 2 extended XMP parts), so it cannot be rewritten in place" +
             sidecar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location = c.given;
        if (c.locate) {
            // Replaces `given` with what the reader finds, so these cases run Find and the rewrite
            // together.
            ASSERT_TRUE(Find(c.input, &location, nullptr));
        }
        test::ExpectXmpError(
            [&] {
                RewriteXMPPacketInPlace(reinterpret_cast<const unsigned char*>(c.input.data()),
                                        c.input.size(), location, meta);
            },
            c.id, c.message);
    }
}

TEST(PacketRewrite, RefusesALocationOutsideTheBytes) {
    const std::string bytes = WavWith(Packet(3000));
    XMPPacketLocation location;
    ASSERT_TRUE(Find(bytes, &location, nullptr));
    // The range now ends one byte past the input, the smallest overrun. The file has 3056 bytes,
    // so the offset goes from 44 to 57, and 57 + 3000 is 3057.
    location.offset = bytes.size() - location.length + 1;
    test::ExpectXmpError(
        [&] {
            RewriteXMPPacketInPlace(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size(), location, NewMeta());
        },
        kXMPErr_BadParam, "The packet location lies outside the media bytes");
}

} // namespace
} // namespace orvtemporalxmp
