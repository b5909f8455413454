// XMP in WAV: the _PMX chunk of the RIFF form, its payload the packet as UTF-8.
//
//   "RIFF" <form size:4 LE> "WAVE" { <id:4> <size:4 LE> <data> [pad byte when size is odd] }
//
// RF64 and BW64 files, too large for 32-bit sizes, put 0xFFFFFFFF in a size and the real one in
// the ds64 chunk that opens the form: the form's and the data chunk's by name, any other
// chunk's in a table of id and size.
#include "exchange/media_finders.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

constexpr std::size_t kFormHeaderLength = 12; // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeaderLength = 8;
constexpr std::uint32_t kSizeInDs64 = 0xFFFFFFFF;

std::string ChunkName(ByteView bytes, std::size_t at) {
    std::string id = bytes.Text(at, 4);
    for (char& c : id) {
        c = std::isprint(static_cast<unsigned char>(c)) != 0 ? c : '?';
    }
    return "WAV chunk '" + id + "' " + AtByte(at);
}

// The 64-bit sizes of an RF64 file's ds64 chunk.
struct Ds64 {
    bool present = false;
    std::uint64_t formSize = 0;
    std::uint64_t dataSize = 0;
    std::vector<std::pair<std::string, std::uint64_t>> table;
};

Ds64 ReadDs64(ByteView bytes) {
    constexpr std::size_t kFixedLength = 28; // form, data and sample count sizes, table length
    constexpr std::size_t kEntryLength = 12; // id and size
    Ds64 ds64;
    const std::size_t at = kFormHeaderLength;
    if (!bytes.HasAt(at, "ds64")) {
        ThrowBadFileFormat("RF64 file without the ds64 chunk " + AtByte(at));
    }
    if (!bytes.Holds(at, kChunkHeaderLength)) {
        ThrowBadFileFormat(ChunkName(bytes, at) + " is cut short");
    }
    const std::uint32_t size = U32LE(bytes, at + 4);
    const std::size_t data = at + kChunkHeaderLength;
    if (size < kFixedLength || !bytes.Holds(data, size)) {
        ThrowBadFileFormat(ChunkName(bytes, at) + " claims " + std::to_string(size) +
                           " bytes, past the end of the input or too few for its sizes");
    }
    ds64.present = true;
    ds64.formSize = U64LE(bytes, data);
    ds64.dataSize = U64LE(bytes, data + 8);
    const std::uint32_t entries = U32LE(bytes, data + 24);
    if (entries > (size - kFixedLength) / kEntryLength) {
        ThrowBadFileFormat(ChunkName(bytes, at) + " lists " + std::to_string(entries) +
                           " chunk sizes, more than it holds");
    }
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = data + kFixedLength + i * kEntryLength;
        ds64.table.emplace_back(bytes.Text(entry, 4), U64LE(bytes, entry + 4));
    }
    return ds64;
}

// The size of the chunk at `at` whose 32-bit size is `size32`.
std::uint64_t ChunkSize(ByteView bytes, std::size_t at, std::uint32_t size32, const Ds64& ds64) {
    if (size32 != kSizeInDs64 || !ds64.present) {
        return size32;
    }
    if (bytes.HasAt(at, "data")) {
        return ds64.dataSize;
    }
    const std::string id = bytes.Text(at, 4);
    for (const auto& [entryId, entrySize] : ds64.table) {
        if (entryId == id) {
            return entrySize;
        }
    }
    ThrowBadFileFormat(ChunkName(bytes, at) + " has its size in ds64, which does not list it");
}

struct XmpChunk {
    std::size_t at = 0;
    std::size_t data = 0;
    std::size_t end = 0;
};

} // namespace

bool FindWavPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason) {
    if (!bytes.Holds(0, kFormHeaderLength)) {
        ThrowBadFileFormat("WAV header is cut short");
    }
    const bool rf64 = !bytes.HasAt(0, "RIFF");
    const Ds64 ds64 = rf64 ? ReadDs64(bytes) : Ds64{};
    const std::uint32_t formSize32 = U32LE(bytes, 4);
    // Writers that stream leave the form size 0 or all ones: the form then runs to the end.
    const bool openEnded = !rf64 && (formSize32 == 0 || formSize32 == kSizeInDs64);
    const std::uint64_t formSize =
        openEnded ? bytes.size - 8
                  : (rf64 && formSize32 == kSizeInDs64 ? ds64.formSize : formSize32);
    if (formSize < 4 || formSize > bytes.size - 8) {
        ThrowBadFileFormat("WAV form claims " + std::to_string(formSize) +
                           " bytes, past the end of the input");
    }
    const std::size_t end = 8 + static_cast<std::size_t>(formSize);

    std::vector<XmpChunk> found;
    for (std::size_t at = kFormHeaderLength; at < end;) {
        if (end - at < kChunkHeaderLength) {
            ThrowBadFileFormat("WAV chunk header " + AtByte(at) + " is cut short");
        }
        const std::uint32_t size32 = U32LE(bytes, at + 4);
        std::uint64_t size = ChunkSize(bytes, at, size32, ds64);
        const std::size_t data = at + kChunkHeaderLength;
        // The data chunk of a streamed file is as open-ended as its form.
        if (openEnded && size32 == kSizeInDs64 && size > end - data) {
            size = end - data;
        }
        if (size > end - data) {
            ThrowBadFileFormat(ChunkName(bytes, at) + " claims " + std::to_string(size) +
                               " bytes, past the end of the form");
        }
        const std::size_t chunkEnd = data + static_cast<std::size_t>(size);
        if (bytes.HasAt(at, "_PMX")) {
            found.push_back({at, data, chunkEnd});
        }
        // An odd size is followed by a pad byte, which writers leave off after the last chunk.
        at = chunkEnd + (size % 2 == 1 && chunkEnd < end ? 1 : 0);
    }
    if (found.empty()) {
        *reason = "WAV without an XMP _PMX chunk";
        return false;
    }
    const XmpChunk& main = found.front();
    location->packetsFound = found.size();
    location->description = "WAV _PMX chunk " + AtByte(main.at);
    if (found.size() > 1) {
        location->description += ", the first of " + std::to_string(found.size()) + " _PMX chunks";
    }
    if (!LocatePayloadPacket(bytes, main.data, main.end, location)) {
        *reason = "WAV _PMX chunk " + AtByte(main.at) + " is empty";
        return false;
    }
    return true;
}

} // namespace orvtemporalxmp::detail
