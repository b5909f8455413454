// Small packets and containers built byte by byte, for the media readers' tests.
#ifndef ORVTEMPORALXMP_TESTS_EXCHANGE_MEDIA_FIXTURE_H
#define ORVTEMPORALXMP_TESTS_EXCHANGE_MEDIA_FIXTURE_H

#include "support/riff_bytes.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <zlib.h>

namespace orvtemporalxmp::test {

// An x:xmpmeta element whose one property is dc:format = `format`, with `extra` added inside
// its rdf:Description (attributes).
inline std::string MetaElement(const std::string& format = "video/mp4",
                               const std::string& extra = "") {
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
           "rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='" +
           format + "'" + extra + "/></rdf:RDF></x:xmpmeta>";
}

// The element in a packet wrapper, with `padding` before the trailer.
inline std::string WrappedPacket(const std::string& element = MetaElement(),
                                 const std::string& padding = "\n", const char* end = "'w'") {
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>" + element + padding +
           "<?xpacket end=" + end + "?>";
}

inline bool Find(const std::string& bytes, XMPPacketLocation* location, std::string* reason) {
    return FindXMPPacket(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         location, reason);
}

// The XMP_Error FindXMPPacket throws for `bytes`, as "number: message"; "no error" if none.
inline std::string FindError(const std::string& bytes) {
    XMPPacketLocation location;
    std::string reason;
    try {
        Find(bytes, &location, &reason);
    } catch (const XMP_Error& error) {
        return std::to_string(error.GetID()) + ": " + error.GetErrMsg();
    }
    return "no error";
}

// dc:format of a packet.
inline std::string FormatOf(const std::string& packet) {
    SXMPMeta meta;
    meta.ParseFromBuffer(packet.data(), packet.size());
    std::string format = "<missing>";
    meta.GetProperty(kXMP_NS_DC, "format", &format, nullptr);
    return format;
}

// The packet is the exact byte range the location names, and parses with dc:format.
inline void ExpectContiguous(const std::string& input, const XMPPacketLocation& location,
                             const std::string& format = "video/mp4") {
    ASSERT_TRUE(location.contiguous);
    ASSERT_LE(location.length, input.size());
    ASSERT_LE(location.offset, input.size() - location.length);
    EXPECT_EQ(input.substr(location.offset, location.length), location.packet);
    EXPECT_EQ(format, FormatOf(location.packet));
}

inline std::string U16BE(std::uint32_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}
inline std::string U32BE(std::uint32_t value) {
    return U16BE(value >> 16) + U16BE(value & 0xFFFF);
}

// A PNG chunk with its length and CRC.
inline std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.data()),
                            static_cast<uInt>(typed.size()));
    return U32BE(static_cast<std::uint32_t>(data.size())) + typed +
           U32BE(static_cast<std::uint32_t>(crc));
}

inline std::string ZlibCompressed(const std::string& text) {
    uLongf length = compressBound(text.size());
    std::string out(length, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &length,
             reinterpret_cast<const Bytef*>(text.data()), text.size());
    out.resize(length);
    return out;
}

// The XMP iTXt chunk holding `text`, compressed or not.
inline std::string PngXmpChunk(const std::string& text, bool compressed = false) {
    return PngChunk("iTXt", std::string("XML:com.adobe.xmp\0", 18) + (compressed ? '\1' : '\0') +
                                std::string("\0\0\0", 3) +
                                (compressed ? ZlibCompressed(text) : text));
}

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_EXCHANGE_MEDIA_FIXTURE_H
