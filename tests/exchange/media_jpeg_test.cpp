// XMP in JPEG APP1 segments, with extended XMP put together from its parts.
#include "exchange/media_fixture.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::ExpectContiguous;
using test::Find;
using test::FindError;

// Assembles JPEG files in memory from marker segments and checks how FindXMPPacket reads the XMP
// in them: a lone main packet, a main packet merged with extended parts, broken sets of parts, and
// files with no usable XMP. Jpeg() puts the segments under test between a fixed 20-byte start and
// a fixed image tail, so the first of them is at byte 20. The main packet names an extension by
// kGuid, and Part() cuts that extension into pieces that carry the same GUID, the full length and
// their own offset. Expected messages are compared whole, with positions summed from the sizes of
// the segments before them.
const std::string kGuid = "0123456789ABCDEF0123456789ABCDEF";
const std::string kOtherGuid = "FEDCBA9876543210FEDCBA9876543210";

// The length counts its own two bytes but not the two marker bytes, so a segment takes payload + 4
// bytes. Being 16 bits wide, it allows at most 65533 bytes of payload; more would wrap.
std::string Segment(unsigned char marker, const std::string& payload) {
    return std::string{'\xFF', static_cast<char>(marker)} + test::U16BE(payload.size() + 2) +
           payload;
}

// The explicit count of 29 keeps the zero byte that ends the namespace identifier; without it the
// literal would stop short of that byte.
std::string MainSegment(const std::string& packet) {
    return Segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + packet);
}

// The header before the part is 75 bytes: 35 of identifier with its zero byte, 32 of GUID, and 4
// each for the full length and the offset. The GUID is copied as it is, so it must be 32
// characters long.
std::string ExtendedSegment(const std::string& guid, std::uint32_t fullLength, std::uint32_t offset,
                            const std::string& part) {
    return Segment(0xE1, std::string("http://ns.adobe.com/xmp/extension/\0", 35) + guid +
                             test::U32BE(fullLength) + test::U32BE(offset) + part);
}

// Two bytes of start marker and an 18-byte JFIF segment give the 20 bytes that the literal
// positions in the tests rely on.
const std::string kStart = "\xFF\xD8" + Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
// The scan header's length of 8 counts its own two bytes and the six zero bytes after them.
const std::string kImage = Segment(0xDB, std::string(65, '\1')) + "\xFF\xDA" + test::U16BE(8) +
                           std::string(6, '\0') + "entropy\xFF\x00data\xFF\xD9";

std::string Jpeg(const std::vector<std::string>& segments) {
    std::string bytes = kStart;
    for (const std::string& segment : segments) {
        bytes += segment;
    }
    return bytes + kImage;
}

// A main packet that names an extension, and the extension, which holds dc:title.
const std::string kMainPacket = test::WrappedPacket(test::MetaElement(
    "image/jpeg",
    " xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='" + kGuid + "'"));
// This has no packet wrapper, unlike the main packet. It holds only dc:title, which the main
// packet lacks, so finding both dc:format and dc:title shows that the two were merged.
const std::string kExtension =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title><rdf:Alt><rdf:li "
    "xml:lang='x-default'>Harbour</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF>"
    "</x:xmpmeta>";

// Takes the bytes from `from` up to but not including `to`. The GUID and full length change only
// what the header claims, never the bytes carried, which lets a test make a part that contradicts
// its content.
std::string Part(std::size_t from, std::size_t to, const std::string& guid = kGuid,
                 std::size_t fullLength = kExtension.size()) {
    return ExtendedSegment(guid, static_cast<std::uint32_t>(fullLength),
                           static_cast<std::uint32_t>(from), kExtension.substr(from, to - from));
}

TEST(MediaJpeg, FindsTheMainSegmentExactly) {
    const std::string packet = test::WrappedPacket(test::MetaElement(), "    \n");
    // Exif uses the APP1 marker too, so the marker alone does not tell XMP apart. Its segment
    // takes 10 + 4 = 14 bytes, which puts the main segment at 20 + 14 = 34.
    const std::string input =
        Jpeg({Segment(0xE1, std::string("Exif\0\0II*\0", 10)), MainSegment(packet)});
    XMPPacketLocation location;
    std::string reason;
    ASSERT_TRUE(Find(input, &location, &reason)) << reason;
    EXPECT_EQ(XMPMediaKind::JPEG, location.kind);
    EXPECT_EQ(packet, location.packet);
    EXPECT_TRUE(location.writable);
    EXPECT_EQ(5u, location.paddingBytes);
    EXPECT_EQ(1u, location.packetsFound);
    EXPECT_EQ("JPEG APP1 segment at byte 34", location.description);
    ExpectContiguous(input, location);
}

TEST(MediaJpeg, MergesExtendedPartsInTheOrderOfTheirOffsets) {
    // Division rounds down and the last part runs to the end, so it takes the remainder: 100 bytes
    // would split into 33, 33 and 34.
    const std::size_t third = kExtension.size() / 3;
    struct Case {
        const char* note;
        std::vector<std::string> segments;
    };
    // The reversed case shows that the offsets decide the order, and that parts may come before
    // the main segment that names them.
    const Case cases[] = {
        {"parts in order",
         {MainSegment(kMainPacket), Part(0, third), Part(third, 2 * third),
          Part(2 * third, kExtension.size())}},
        {"parts reversed, before the main segment",
         {Part(2 * third, kExtension.size()), Part(third, 2 * third), Part(0, third),
          MainSegment(kMainPacket)}},
        {"a leftover part of another GUID is ignored",
         {MainSegment(kMainPacket), Part(0, 10, kOtherGuid), Part(0, kExtension.size())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        std::string reason;
        ASSERT_TRUE(Find(Jpeg(c.segments), &location, &reason)) << reason;
        // A merged packet is not one byte range of the file, so it cannot be written back in
        // place.
        EXPECT_FALSE(location.contiguous);
        EXPECT_FALSE(location.writable);
        EXPECT_NE(std::string::npos, location.description.find("merged with"))
            << location.description;

        SXMPMeta meta;
        meta.ParseFromBuffer(location.packet.data(), location.packet.size());
        std::string value;
        EXPECT_TRUE(meta.GetProperty(kXMP_NS_DC, "format", &value, nullptr));
        EXPECT_EQ("image/jpeg", value);
        EXPECT_TRUE(meta.GetArrayItem(kXMP_NS_DC, "title", 1, &value, nullptr));
        EXPECT_EQ("Harbour", value);
        // The merged packet is complete in itself, so the property that points to an extension
        // must be gone.
        EXPECT_FALSE(meta.PropertyExists("http://ns.adobe.com/xmp/note/", "HasExtendedXMP"));
    }
}

TEST(MediaJpeg, RefusesBrokenExtendedXmp) {
    const std::size_t half = kExtension.size() / 2;
    const std::string main = MainSegment(kMainPacket);
    const std::string what = "108: JPEG extended XMP " + kGuid;
    const std::string full = std::to_string(kExtension.size());
    struct Case {
        const char* note;
        std::vector<std::string> segments;
        std::string error;
    };
    // Each case breaks one rule of reassembly: the GUIDs must match, the parts must cover the
    // extension from byte 0 to its full length without gap or overlap, and they must agree on that
    // length. The overlap is a single byte, the one at offset `half`, and the disagreement is a
    // length one too large.
    const Case cases[] = {
        {"no part at all",
         {main},
         "108: JPEG main XMP names the extended XMP " + kGuid +
             ", but the file holds no extended part"},
        {"parts of another GUID only",
         {main, Part(0, kExtension.size(), kOtherGuid)},
         "108: JPEG main XMP names the extended XMP " + kGuid + ", but its extended parts name " +
             kOtherGuid},
        {"first part missing",
         {main, Part(half, kExtension.size())},
         what + ": bytes 0 to " + std::to_string(half) + " of " + full + " are missing"},
        {"last part missing",
         {main, Part(0, half)},
         what + ": the parts hold " + std::to_string(half) + " of " + full +
             " bytes (a part is missing)"},
        {"overlapping parts",
         {main, Part(0, half + 1), Part(half, kExtension.size())},
         what + ": the part at byte " +
             std::to_string(kStart.size() + main.size() + Part(0, half + 1).size()) +
             " at offset " + std::to_string(half) + " overlaps the part before it"},
        {"parts disagree on the full length",
         {main, Part(0, half), Part(half, kExtension.size(), kGuid, kExtension.size() + 1)},
         what + ": the part at byte " +
             std::to_string(kStart.size() + main.size() + Part(0, half).size()) +
             " gives the length " + std::to_string(kExtension.size() + 1) + ", another part " +
             full},
        {"a part past the full length",
         {main, Part(0, kExtension.size(), kGuid, half)},
         what + ": the part at byte " + std::to_string(kStart.size() + main.size()) +
             " runs past the full length " + std::to_string(half)},
        {"a part too short for its header",
         {main, Segment(0xE1, std::string("http://ns.adobe.com/xmp/extension/\0", 35) + kGuid)},
         "108: JPEG extended XMP part at byte " + std::to_string(kStart.size() + main.size()) +
             " is too short for its header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(c.error, FindError(Jpeg(c.segments)));
    }
}

TEST(MediaJpeg, RefusesSegmentsPastTheEnd) {
    const std::string main = MainSegment(test::WrappedPacket());
    // The length field still counts the byte cut off here, so the segment overruns the input by
    // one.
    const std::string cut = kStart + main.substr(0, main.size() - 1);
    EXPECT_EQ("108: JPEG segment at byte 20 runs past the end of the input", FindError(cut));
    EXPECT_EQ("108: JPEG segment at byte 20 runs past the end of the input",
              FindError(kStart + "\xFF\xE1\x00\x01"));
    // A segment must start with 0xFF where the one before it ended, and 'j' does not.
    EXPECT_EQ("108: JPEG: no segment marker at byte 20", FindError(kStart + "junk"));
}

TEST(MediaJpeg, SaysWhenThereIsNoXmp) {
    struct Case {
        const char* note;
        std::string input;
        const char* reason;
    };
    // The last case has the identifier but nothing after it: the segment counts as XMP, yet holds
    // no packet.
    const Case cases[] = {
        {"no XMP segment", Jpeg({}), "JPEG without an XMP APP1 segment"},
        // A packet in the image data is not the file's XMP.
        {"a packet after the scan", kStart + kImage + test::WrappedPacket(),
         "JPEG without an XMP APP1 segment"},
        {"only extended parts", Jpeg({Part(0, kExtension.size())}),
         "JPEG with extended XMP parts but no main XMP segment"},
        {"an empty XMP segment", Jpeg({MainSegment("")}),
         "JPEG XMP APP1 segment at byte 20 is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        std::string reason;
        // These files are not treated as broken, so the result is false with a reason and no
        // exception.
        EXPECT_FALSE(Find(c.input, &location, &reason));
        EXPECT_EQ(c.reason, reason);
    }
}

} // namespace
} // namespace orvtemporalxmp
