// XMP in the PNG iTXt chunk, plain and compressed.
#include "exchange/media_fixture.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::ExpectContiguous;
using test::Find;
using test::FindError;

// Builds a tiny PNG around the chunks under test and checks what the search reports for XMP in
// iTXt. Png puts the given chunks between a fixed header and the image data, so the first of them
// starts at byte 33: 8 bytes of signature and 25 of IHDR. A chunk takes 12 bytes beside its data,
// for length, type and CRC, and the expected offsets follow from that. A PNG without XMP gives
// false and a reason, while a broken chunk gives an error.
const std::string kSignature = "\x89PNG\r\n\x1A\n";

using test::PngChunk;
using test::PngXmpChunk;

// The explicit 13 is needed because the data holds zero bytes, which would end a plain C string.
// It describes an image of 1 by 1 pixel with 8-bit grey samples.
const std::string kHeader = PngChunk("IHDR", std::string("\0\0\0\1\0\0\0\1\x08\0\0\0\0", 13));
// The single row is a filter byte and one sample, hence two bytes before compression.
const std::string kImage =
    PngChunk("IDAT", test::ZlibCompressed(std::string("\0\0", 2))) + PngChunk("IEND", "");

std::string Png(const std::vector<std::string>& chunks) {
    std::string bytes = kSignature + kHeader;
    for (const std::string& chunk : chunks) {
        bytes += chunk;
    }
    return bytes + kImage;
}

TEST(MediaPng, FindsThePlainChunkExactly) {
    const std::string packet = test::WrappedPacket(test::MetaElement(), "  \n");
    // The tEXt chunk has 10 bytes of data and takes 22, so the first XMP chunk starts at 33 + 22 =
    // 55. Of two XMP chunks the first is used, where the PDF fallback takes the last.
    const std::string input = Png({PngChunk("tEXt", std::string("Comment\0hi", 10)),
                                   PngXmpChunk(packet), PngXmpChunk(test::WrappedPacket())});
    XMPPacketLocation location;
    std::string reason;
    ASSERT_TRUE(Find(input, &location, &reason)) << reason;
    EXPECT_EQ(XMPMediaKind::PNG, location.kind);
    EXPECT_EQ(packet, location.packet);
    EXPECT_TRUE(location.writable);
    EXPECT_EQ(3u, location.paddingBytes);
    EXPECT_EQ(2u, location.packetsFound);
    EXPECT_EQ("PNG iTXt chunk at byte 55, the first of 2 XMP chunks", location.description);
    ExpectContiguous(input, location);
}

TEST(MediaPng, InflatesACompressedChunk) {
    const std::string packet = test::WrappedPacket(test::MetaElement("image/png"));
    XMPPacketLocation location;
    std::string reason;
    ASSERT_TRUE(Find(Png({PngXmpChunk(packet, true)}), &location, &reason)) << reason;
    EXPECT_EQ(packet, location.packet);
    // The inflated text exists nowhere in the input as a range of bytes, so it cannot be changed
    // in place.
    EXPECT_FALSE(location.contiguous);
    EXPECT_FALSE(location.writable);
    EXPECT_EQ("PNG iTXt chunk at byte 33, compressed", location.description);
}

TEST(MediaPng, RefusesBrokenChunks) {
    std::string badCrc = PngXmpChunk(test::WrappedPacket());
    // The last byte of a chunk belongs to its CRC, so flipping one bit there leaves the data
    // intact and spoils only the check.
    badCrc.back() = static_cast<char>(badCrc.back() ^ 1);
    const std::string compressed = PngXmpChunk(test::WrappedPacket(), true);
    const std::string cut = test::ZlibCompressed(test::WrappedPacket()).substr(0, 20);
    struct Case {
        const char* note;
        std::string input;
        std::string error;
    };
    // The length 0xFFFFFFF0 tests the bounds arithmetic: 33 + 12 + 4294967280 would wrap to 29 in
    // 32 bits and seem to fit. The last two cases have a matching CRC, so they get as far as the
    // fields inside: in one the zlib data stops after 20 bytes, in the other the language "en" has
    // no zero byte after it.
    const Case cases[] = {
        {"a chunk past the end", kSignature + kHeader + compressed.substr(0, compressed.size() - 1),
         "108: PNG chunk 'iTXt' at byte 33 runs past the end of the input"},
        {"a length past 2^31", kSignature + kHeader + "\xFF\xFF\xFF\xF0iTXt",
         "108: PNG chunk 'iTXt' at byte 33 runs past the end of the input"},
        {"a chunk header cut short", kSignature + kHeader + std::string(2, '\0'),
         "108: PNG chunk at byte 33 is cut short"},
        {"a CRC that does not match", Png({badCrc}),
         "108: PNG chunk 'iTXt' at byte 33 fails its CRC check"},
        {"a truncated zlib stream",
         Png({PngChunk("iTXt", std::string("XML:com.adobe.xmp\0\1\0\0\0", 22) + cut)}),
         "108: PNG chunk 'iTXt' at byte 33 holds a broken or truncated zlib stream"},
        {"a text field without its end",
         Png({PngChunk("iTXt", std::string("XML:com.adobe.xmp\0\0\0en", 22))}),
         "108: PNG chunk 'iTXt' at byte 33 has a text field without its end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(c.error, FindError(c.input));
    }
    XMPPacketLocation location;
    std::string reason;
    EXPECT_FALSE(Find(Png({}), &location, &reason));
    EXPECT_EQ("PNG without an XMP iTXt chunk", reason);
}

TEST(MediaPng, InflatesNoFurtherThanThePacketSizeLimit) {
    const std::string packet = test::WrappedPacket(test::MetaElement("image/png"));
    const std::string input = Png({PngXmpChunk(packet, true)});
    // The limit is shared by the whole process, so it is put back before the first expectation.
    // FindError returns its result as a string, which keeps an error from skipping that step.
    const std::size_t saved = SXMPMeta::GetPacketSizeLimit();
    SXMPMeta::SetPacketSizeLimit(packet.size());
    const std::string atLimit = FindError(input);
    // The limit is inclusive: a packet of exactly that size passes above, and one byte less is
    // refused.
    SXMPMeta::SetPacketSizeLimit(packet.size() - 1);
    const std::string error = FindError(input);
    SXMPMeta::SetPacketSizeLimit(saved);
    EXPECT_EQ("no error", atLimit);
    EXPECT_EQ("108: PNG chunk 'iTXt' at byte 33 inflates past the packet size limit of " +
                  std::to_string(packet.size() - 1) + " bytes",
              error);
}

} // namespace
} // namespace orvtemporalxmp
