// XMP in WAV: the _PMX chunk, its size and padding checked, in RIFF and RF64 forms.
#include "exchange/media_fixture.h"

#include <orvtemporalxmp/media_xmp.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::ExpectContiguous;
using test::Find;
using test::FindError;
using test::U32LE;

std::string U64LE(std::uint64_t value) {
    return U32LE(static_cast<std::uint32_t>(value)) +
           U32LE(static_cast<std::uint32_t>(value >> 32));
}

// A chunk with its pad byte when the size is odd.
std::string Chunk(const std::string& id, const std::string& data) {
    // The size field counts the data without the pad: 7 bytes of data claim 7 but fill 16 bytes of
    // the file with header and pad.
    return id + U32LE(static_cast<std::uint32_t>(data.size())) + data +
           (data.size() % 2 == 1 ? std::string(1, '\0') : "");
}

// Takes 24 bytes with its header, so behind the 12-byte RIFF header the next chunk starts at byte
// 36, the offset that the expected messages below give.
const std::string kFmt = Chunk("fmt ", std::string(16, '\1'));
const std::string kData = Chunk("data", std::string(7, '\x40')); // odd: padded

std::string Wav(const std::string& chunks) {
    // The form size leaves out the 8 bytes before "WAVE": with kFmt alone it is 28 in a file of 36
    // bytes.
    return "RIFF" + U32LE(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// An RF64 file: ds64 with the form size, `dataSize` and the table of `entries` (id and size
// each), then `chunks`.
std::string Rf64(const std::string& chunks, std::uint64_t dataSize, const std::string& entries) {
    // The form size is 0 for now, because it depends on the length of this chunk. A table entry
    // takes 12 bytes, 4 of id and 8 of size. With no entries the next chunk starts at byte 48,
    // with one entry at byte 60.
    const std::string ds64 =
        Chunk("ds64", U64LE(0) + U64LE(dataSize) + U64LE(0) +
                          U32LE(static_cast<std::uint32_t>(entries.size() / 12)) + entries);
    const std::string form = "WAVE" + ds64 + chunks;
    std::string bytes = "RF64" + U32LE(0xFFFFFFFF) + form;
    // Byte 20 lies past the 12-byte file header and the 8-byte chunk header. Eight bytes replace
    // eight, so nothing moves.
    bytes.replace(20, 8, U64LE(form.size())); // the form size inside ds64
    return bytes;
}

// An RF64 file whose data chunk and _PMX chunk have their sizes in ds64.
std::string Rf64(const std::string& packet) {
    // 0xFFFFFFFF sends the reader to ds64: the 6 of the data chunk stands in a field of its own,
    // the size of _PMX in the table.
    return Rf64(kFmt + "data" + U32LE(0xFFFFFFFF) + std::string(6, '\x40') + "_PMX" +
                    U32LE(0xFFFFFFFF) + packet,
                6, "_PMX" + U64LE(packet.size()));
}

TEST(MediaWav, FindsThePmxChunk) {
    const std::string packet = test::WrappedPacket(test::MetaElement("audio/wav"), "  \n");
    // The space lands behind the packet's end, so it changes the chunk size but not the packet the
    // loop expects back.
    const std::string odd = packet.size() % 2 == 1 ? packet : packet + " "; // padded
    ASSERT_EQ(1u, odd.size() % 2);
    struct Case {
        const char* note;
        std::string input;
        std::size_t packets;
    };
    // The cut to odd.size() + 8 keeps the chunk's header and data and drops the pad before Wav
    // counts the form, so the form ends with the chunk's last data byte.
    const Case cases[] = {
        {"after the data chunk", Wav(kFmt + kData + Chunk("_PMX", packet)), 1},
        {"after an odd chunk, before another",
         Wav(kFmt + Chunk("LIST", "INFOx") + Chunk("_PMX", odd) + kData), 1},
        {"the first of two", Wav(kFmt + Chunk("_PMX", packet) + Chunk("_PMX", "<x/>")), 2},
        {"an odd last chunk without its pad byte",
         Wav(kFmt + kData + Chunk("_PMX", odd).substr(0, odd.size() + 8)), 1},
        {"a streamed form of unknown size",
         "RIFF" + U32LE(0) + "WAVE" + kFmt + Chunk("_PMX", packet) + kData, 1},
        {"RF64 with sizes in ds64", Rf64(packet), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPPacketLocation location;
        std::string reason;
        ASSERT_TRUE(Find(c.input, &location, &reason)) << reason;
        EXPECT_EQ(XMPMediaKind::WAV, location.kind);
        EXPECT_EQ(packet, location.packet);
        EXPECT_EQ(c.packets, location.packetsFound);
        // The search starts at "fmt " because the ds64 table of the RF64 case also holds the text
        // _PMX, ahead of the chunk itself.
        EXPECT_EQ("WAV _PMX chunk at byte " +
                      std::to_string(c.input.find("_PMX", c.input.find("fmt "))) +
                      (c.packets > 1 ? ", the first of 2 _PMX chunks" : ""),
                  location.description);
        EXPECT_TRUE(location.writable);
        ExpectContiguous(c.input, location, "audio/wav");
    }
}

TEST(MediaWav, RefusesChunksPastTheirEnd) {
    const std::string pmx = Chunk("_PMX", test::WrappedPacket());
    struct Case {
        const char* note;
        std::string input;
        std::string error;
    };
    // A form size of 36 ends at byte 44, right after the header of _PMX, though the file goes on.
    // 0xFFFFFFF0 added to 44 in 32 bits gives 28, which would pass for an end inside the form.
    // Five table entries need 60 bytes, and none follow the count.
    const Case cases[] = {
        {"a form past the end", Wav(kFmt + pmx).substr(0, 40),
         "108: WAV form claims " + std::to_string(kFmt.size() + pmx.size() + 4) +
             " bytes, past the end of the input"},
        {"a chunk past the form", "RIFF" + U32LE(36) + "WAVE" + kFmt + pmx,
         "108: WAV chunk '_PMX' at byte 36 claims " + std::to_string(test::WrappedPacket().size()) +
             " bytes, past the end of the form"},
        {"a size that would wrap", Wav(kFmt + "_PMX" + U32LE(0xFFFFFFF0)),
         "108: WAV chunk '_PMX' at byte 36 claims 4294967280 bytes, past the end of the form"},
        {"a chunk header cut short", Wav(kFmt + "_PM"),
         "108: WAV chunk header at byte 36 is cut short"},
        {"RF64 without ds64", "RF64" + U32LE(0xFFFFFFFF) + "WAVE" + kFmt,
         "108: RF64 file without the ds64 chunk at byte 12"},
        {"RF64 with a size ds64 does not list", Rf64("LIST" + U32LE(0xFFFFFFFF) + "INFO", 0, ""),
         "108: WAV chunk 'LIST' at byte 48 has its size in ds64, which does not list it"},
        {"RF64 with a chunk past the form",
         Rf64("_PMX" + U32LE(0xFFFFFFFF) + "<x/>", 0, "_PMX" + U64LE(5)),
         "108: WAV chunk '_PMX' at byte 60 claims 5 bytes, past the end of the form"},
        {"a ds64 table longer than the chunk",
         "RF64" + U32LE(60) + "WAVE" + Chunk("ds64", std::string(24, '\0') + U32LE(5)),
         "108: WAV chunk 'ds64' at byte 12 lists 5 chunk sizes, more than it holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(c.error, FindError(c.input));
    }
    XMPPacketLocation location;
    std::string reason;
    // A well-formed file without a usable packet makes Find return false with a reason, unlike the
    // malformed ones above. Four zero bytes count as an empty chunk.
    EXPECT_FALSE(Find(Wav(kFmt + kData), &location, &reason));
    EXPECT_EQ("WAV without an XMP _PMX chunk", reason);
    EXPECT_FALSE(Find(Wav(kFmt + Chunk("_PMX", std::string(4, '\0'))), &location, &reason));
    EXPECT_EQ("WAV _PMX chunk at byte 36 is empty", reason);
}

} // namespace
} // namespace orvtemporalxmp
