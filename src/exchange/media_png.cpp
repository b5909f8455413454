// XMP in PNG: the iTXt chunk with the keyword "XML:com.adobe.xmp", its text compressed with
// zlib or not.
//
//   <length:4> "iTXt" <keyword> 0 <compressed:1> <method:1> <language> 0 <translated> 0 <text>
//   <CRC:4 over type and data>
#include "exchange/media_finders.h"
#include "exchange/media_inflate.h"

#include <orvtemporalxmp/xmp_meta.h>

#include <cctype>
#include <string>
#include <zlib.h>

namespace orvtemporalxmp::detail {

namespace {

constexpr std::size_t kSignatureLength = 8;
constexpr std::size_t kChunkOverhead = 12; // length, type, CRC
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr char kXmpKeyword[] = "XML:com.adobe.xmp";

struct XmpChunk {
    std::size_t chunkAt = 0;
    std::size_t text = 0; // where the (perhaps compressed) text starts
    std::size_t textLength = 0;
    bool compressed = false;
};

std::string ChunkName(ByteView bytes, std::size_t chunkAt) {
    std::string name = bytes.Text(chunkAt + 4, 4);
    for (char& c : name) {
        c = std::isalpha(static_cast<unsigned char>(c)) != 0 ? c : '?';
    }
    return "PNG chunk '" + name + "' " + AtByte(chunkAt);
}

// Past the zero byte that ends a field starting at `at`, within [at, end); throws if none.
std::size_t PastField(ByteView bytes, std::size_t chunkAt, std::size_t at, std::size_t end) {
    const std::size_t zero = FindByte(bytes, '\0', at, end);
    if (zero == end) {
        ThrowBadFileFormat(ChunkName(bytes, chunkAt) + " has a text field without its end");
    }
    return zero + 1;
}

// The XMP iTXt chunk's parts, when the chunk at `chunkAt` is one.
bool ReadXmpChunk(ByteView bytes, std::size_t chunkAt, std::size_t dataLength, XmpChunk* chunk) {
    const std::size_t data = chunkAt + 8;
    const std::size_t end = data + dataLength;
    const std::size_t keywordLength = sizeof kXmpKeyword; // with its zero byte
    if (dataLength < keywordLength || !bytes.HasAt(data, kXmpKeyword, keywordLength)) {
        return false;
    }
    const std::uint32_t stored = U32BE(bytes, end);
    const uLong computed =
        crc32(crc32(0L, Z_NULL, 0), bytes.data + chunkAt + 4, static_cast<uInt>(dataLength + 4));
    if (stored != computed) {
        ThrowBadFileFormat(ChunkName(bytes, chunkAt) + " fails its CRC check");
    }
    std::size_t at = data + keywordLength;
    if (end - at < 2) {
        ThrowBadFileFormat(ChunkName(bytes, chunkAt) + " is cut short");
    }
    chunk->compressed = bytes.data[at] != 0;
    if (chunk->compressed && bytes.data[at + 1] != 0) {
        ThrowBadFileFormat(ChunkName(bytes, chunkAt) + " uses an unknown compression method");
    }
    at = PastField(bytes, chunkAt, at + 2, end); // language tag
    at = PastField(bytes, chunkAt, at, end);     // translated keyword
    chunk->chunkAt = chunkAt;
    chunk->text = at;
    chunk->textLength = end - at;
    return true;
}

std::string Inflate(ByteView bytes, const XmpChunk& chunk) {
    // A compressed packet may grow no larger than a packet the parser reads, so that a small
    // hostile chunk cannot make the reader allocate without end, and a host that reads larger
    // packets can find them here too.
    const std::size_t limit = SXMPMeta::GetPacketSizeLimit();
    std::string text;
    const InflateResult result = InflateZlib(bytes, chunk.text, chunk.textLength, limit, &text);
    if (result == InflateResult::TooLarge) {
        ThrowBadFileFormat(ChunkName(bytes, chunk.chunkAt) +
                           " inflates past the packet size limit of " + std::to_string(limit) +
                           " bytes");
    }
    if (result != InflateResult::Done) {
        ThrowBadFileFormat(ChunkName(bytes, chunk.chunkAt) +
                           " holds a broken or truncated zlib stream");
    }
    return text;
}

} // namespace

bool FindPngPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason) {
    XmpChunk main;
    std::size_t found = 0;
    for (std::size_t at = kSignatureLength; at < bytes.size;) {
        if (!bytes.Holds(at, 8)) {
            ThrowBadFileFormat("PNG chunk " + AtByte(at) + " is cut short");
        }
        const std::uint32_t length = U32BE(bytes, at);
        if (length > kMaxChunkLength || !bytes.Holds(at + 8, std::size_t{length} + 4)) {
            ThrowBadFileFormat(ChunkName(bytes, at) + " runs past the end of the input");
        }
        XmpChunk chunk;
        if (bytes.HasAt(at + 4, "iTXt") && ReadXmpChunk(bytes, at, length, &chunk)) {
            main = found == 0 ? chunk : main; // the first is the one readers take
            ++found;
        }
        if (bytes.HasAt(at + 4, "IEND")) {
            break;
        }
        at += kChunkOverhead + length;
    }
    if (found == 0) {
        *reason = "PNG without an XMP iTXt chunk";
        return false;
    }
    location->packetsFound = found;
    location->description = "PNG iTXt chunk " + AtByte(main.chunkAt);
    if (found > 1) {
        location->description += ", the first of " + std::to_string(found) + " XMP chunks";
    }
    if (!main.compressed) {
        if (!LocatePayloadPacket(bytes, main.text, main.text + main.textLength, location)) {
            *reason = "PNG XMP iTXt chunk " + AtByte(main.chunkAt) + " is empty";
            return false;
        }
        return true;
    }
    const std::string text = Inflate(bytes, main);
    const ByteView inflated{reinterpret_cast<const unsigned char*>(text.data()), text.size()};
    if (!LocatePayloadPacket(inflated, 0, inflated.size, location)) {
        *reason = "PNG XMP iTXt chunk " + AtByte(main.chunkAt) + " is empty";
        return false;
    }
    // The packet is not in the input as it stands; offset and length name the compressed text.
    location->offset = main.text;
    location->length = main.textLength;
    location->contiguous = false;
    location->writable = false;
    location->paddingBytes = 0;
    location->description += ", compressed";
    return true;
}

} // namespace orvtemporalxmp::detail
