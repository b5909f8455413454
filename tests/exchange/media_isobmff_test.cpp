// XMP in ISO base media files: the uuid box and moov/udta/XMP_.
#include "exchange/media_fixture.h"

#include <orvtemporalxmp/media_xmp.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

using test::ExpectContiguous;
using test::Find;
using test::FindError;

// Builds small ISO media files in memory from nested, length-prefixed boxes and checks which XMP
// packet FindXMPPacket picks from them, or which error or reason it gives. The builders return
// plain strings, so a file is their concatenation and a box's position is the summed size of what
// stands before it. Both tests run a table of cases through test::Find or test::FindError and
// compare exact texts that carry those positions. A change to a builder's layout therefore shifts
// the expected numbers, some of them written out as literals such as 20, 28 and 68.
const std::string kXmpUuid = "\xBE\x7A\xCF\xCB\x97\xA9\x42\xE8\x9C\x71\x99\x94\x91\xE3\xAF\xAC";

// The size field counts its own four bytes and the type's four as well as the payload, so an empty
// payload gives 8. The type must be four characters: nothing here pads or checks it.
std::string Box(const std::string& type, const std::string& payload) {
    return test::U32BE(static_cast<std::uint32_t>(payload.size() + 8)) + type + payload;
}

// A 32-bit size of 1 says that the real size follows the type in eight bytes, which makes the
// header 16 bytes long. The upper half of that size is written as zero, so the whole box must stay
// below 4 GiB.
std::string LargeBox(const std::string& type, const std::string& payload) {
    return test::U32BE(1) + type + test::U32BE(0) +
           test::U32BE(static_cast<std::uint32_t>(payload.size() + 16)) + payload;
}

// Brand, four zero bytes of minor version and the brand again as the one compatible brand make a
// 20-byte box, so whatever follows it starts at byte 20.
std::string Ftyp(const char* brand) {
    return Box("ftyp", std::string(brand) + std::string(4, '\0') + brand);
}

const std::string kMdat = Box("mdat", std::string(40, '\x55'));

// Where Udta() puts its XMP_ box, from the start of the moov box: past the moov, mvhd and udta
// headers, the mvhd payload and the one-byte text box before it.
constexpr std::size_t kXmpInMoov = 8 + 108 + 8 + 9;

// The boxes before XMP_ must keep the sizes summed in kXmpInMoov, 133 bytes. After a 20-byte ftyp
// and the 48-byte mdat, XMP_ starts at 20 + 48 + 133 = 201.
std::string Udta(const std::string& packet) {
    return Box("moov", Box("mvhd", std::string(100, '\0')) +
                           Box("udta", Box("\xA9too", "x") + Box("XMP_", packet)));
}

TEST(MediaIsoBaseMedia, FindsTheXmpBoxes) {
    const std::string packet = test::WrappedPacket(test::MetaElement(), "   \n");
    const std::string other = test::WrappedPacket(test::MetaElement("other"));
    struct Case {
        const char* note;
        std::string input;
        std::string description;
        std::size_t packets;
    };
    // In the two cases with both boxes, the one that must lose comes first in the file and holds
    // the other packet, so a reader that took the first box it met would fail.
    const Case cases[] = {
        {"MP4 uuid box after mdat", Ftyp("isom") + kMdat + Box("uuid", kXmpUuid + packet),
         "ISO media uuid box at byte " + std::to_string(Ftyp("isom").size() + kMdat.size()), 1},
        {"QuickTime moov/udta/XMP_", Ftyp("qt  ") + kMdat + Udta(packet),
         "ISO media moov/udta/XMP_ box at byte " +
             std::to_string(Ftyp("qt  ").size() + kMdat.size() + kXmpInMoov),
         1},
        {"MP4 with both: the uuid box", Ftyp("mp42") + Udta(other) + Box("uuid", kXmpUuid + packet),
         "ISO media uuid box at byte " + std::to_string(Ftyp("mp42").size() + Udta(other).size()) +
             ", read before the moov/udta/XMP_ box at byte " +
             std::to_string(Ftyp("mp42").size() + kXmpInMoov) + " as the MP4 brand has it",
         2},
        {"QuickTime with both: moov/udta/XMP_",
         Ftyp("qt  ") + Box("uuid", kXmpUuid + other) + Udta(packet),
         "ISO media moov/udta/XMP_ box at byte " +
             std::to_string(Ftyp("qt  ").size() + Box("uuid", kXmpUuid + other).size() +
                            kXmpInMoov) +
             ", read before the uuid box at byte 20 as the QuickTime brand has it",
         2},
        {"a 64-bit size", Ftyp("isom") + LargeBox("uuid", kXmpUuid + packet) + kMdat,
         "ISO media uuid box at byte 20", 1},
        {"size 0: to the end", Ftyp("isom") + kMdat + test::U32BE(0) + "uuid" + kXmpUuid + packet,
         "ISO media uuid box at byte 68", 1},
        {"another uuid box is not XMP",
         Ftyp("isom") + Box("uuid", std::string(16, 'u') + other) + Box("uuid", kXmpUuid + packet),
         "ISO media uuid box at byte " +
             std::to_string(Ftyp("isom").size() + Box("uuid", std::string(16, 'u') + other).size()),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        std::string reason;
        // A failed search ends the whole test here, since the checks below need a filled location.
        ASSERT_TRUE(Find(c.input, &location, &reason)) << reason;
        EXPECT_EQ(XMPMediaKind::ISOBaseMedia, location.kind);
        EXPECT_EQ(packet, location.packet);
        EXPECT_EQ(c.description, location.description);
        EXPECT_EQ(c.packets, location.packetsFound);
        EXPECT_TRUE(location.writable);
        // The three spaces and the newline placed before the packet's trailer.
        EXPECT_EQ(4u, location.paddingBytes);
        ExpectContiguous(c.input, location);
    }
}

TEST(MediaIsoBaseMedia, RefusesBoxesPastTheirEnd) {
    const std::string uuid = Box("uuid", kXmpUuid + test::WrappedPacket());
    struct Case {
        const char* note;
        std::string input;
        std::string error;
    };
    // The 64-bit case guards the end computation: 20 + 18446744073709551615 wraps to 19, which
    // would seem to lie inside the input. In the last case moov ends at byte 36, so udta at byte
    // 28 is held to that end and not to the end of the file.
    const Case cases[] = {
        {"a truncated box", Ftyp("isom") + uuid.substr(0, uuid.size() - 1),
         "108: ISO media box 'uuid' at byte 20 claims " + std::to_string(uuid.size()) +
             " bytes, past the end of the input"},
        {"a box header cut short", Ftyp("isom") + std::string(3, '\0'),
         "108: ISO media box header at byte 20 is cut short"},
        {"a size below the header", Ftyp("isom") + test::U32BE(4) + "free",
         "108: ISO media box 'free' at byte 20 claims 4 bytes, past the end of the input"},
        {"a 64-bit size that would wrap",
         Ftyp("isom") + test::U32BE(1) + "mdat" + std::string(8, '\xFF'),
         "108: ISO media box 'mdat' at byte 20 claims 18446744073709551615 bytes, past the end of "
         "the input"},
        {"a 64-bit size cut short", Ftyp("isom") + test::U32BE(1) + "mdat" + std::string(2, '\0'),
         "108: ISO media box 'mdat' at byte 20 is cut short in its 64-bit size"},
        {"a child past its parent", Ftyp("isom") + Box("moov", test::U32BE(200) + "udta") + kMdat,
         "108: ISO media box 'udta' at byte 28 claims 200 bytes, past the end of its enclosing "
         "box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(c.error, FindError(c.input));
    }
    XMPPacketLocation location;
    std::string reason;
    // Well-formed boxes without XMP are not an error: the call returns false with a reason, where
    // the broken sizes above throw.
    EXPECT_FALSE(Find(Ftyp("isom") + Box("moov", Box("udta", "")) + kMdat, &location, &reason));
    EXPECT_EQ("ISO media file without an XMP uuid box or moov/udta/XMP_ box", reason);
}

} // namespace
} // namespace orvtemporalxmp
