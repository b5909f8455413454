/*
 * Serialises XMP metadata to an exact byte count and puts it in place of the packet already inside
 * a media file's bytes, so that nothing else in the file moves. RewriteXMPPacketInPlace checks the
 * arguments, the location and the packet's wrapper, gets a packet as long as the old one from
 * SerializePacketToLength, and returns a changed copy of the input. Failures are thrown as
 * XMP_Error, and those that a sidecar would get round go through Refuse, which adds that advice.
 */
#include <orvtemporalxmp/packet_rewrite.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstring>
#include <string>

namespace orvtemporalxmp {

namespace {

constexpr const char* kHeaderStart = "<?xpacket begin=";
constexpr const char* kTrailerStart = "<?xpacket end=";
constexpr const char* kUseSidecar = "; write the XMP to a sidecar instead";
// Padding is written in lines of this many bytes, as packet writers commonly do, so that a
// person looking at the file sees short lines.
constexpr std::size_t kPaddingLineLength = 100;

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

[[noreturn]] void Refuse(int id, const std::string& reason) {
    throw XMP_Error(id, reason + kUseSidecar);
}

} // namespace

// Cuts the serialised packet at its trailer, drops the white space before it and refills the gap,
// so the result is exactly `length` bytes. A packet that cannot fit throws kXMPErr_BadSerialize,
// the id RewriteXMPPacketInPlace looks for.
std::string SerializePacketToLength(const SXMPMeta& meta, std::size_t length) {
    std::string packet;
    meta.SerializeToString(&packet);
    const std::size_t trailer = packet.rfind(kTrailerStart);
    if (trailer == std::string::npos) {
        throw XMP_Error(kXMPErr_InternalFailure, "The serialised packet has no trailer");
    }
    std::size_t bodyEnd = trailer;
    while (bodyEnd > 0 && IsXmlSpace(packet[bodyEnd - 1])) {
        --bodyEnd;
    }
    // One line break stays between the element and the padding.
    const std::string trailerText = packet.substr(trailer);
    packet.resize(bodyEnd);
    packet.push_back('\n');
    const std::size_t needed = packet.size() + trailerText.size();
    if (needed > length) {
        throw XMP_Error(kXMPErr_BadSerialize,
                        "the new XMP packet takes " + std::to_string(needed) +
                            " bytes but the room for it is " + std::to_string(length) + ": " +
                            std::to_string(needed - length) +
                            (needed - length == 1 ? " byte is missing" : " bytes are missing"));
    }
    const std::size_t padding = length - needed;
    packet.reserve(length);
    for (std::size_t i = 0; i < padding; ++i) {
        // With 250 bytes of padding, line breaks fall at i = 99, 199 and 249. The last byte is a
        // break whatever the count, so the trailer starts on its own line; with no padding, the
        // break pushed above does that.
        packet.push_back((i + 1) % kPaddingLineLength == 0 || i + 1 == padding ? '\n' : ' ');
    }
    packet += trailerText;
    return packet;
}

std::string RewriteXMPPacketInPlace(const unsigned char* data, std::size_t size,
                                    const XMPPacketLocation& location, const SXMPMeta& meta) {
    if (data == nullptr && size != 0) {
        throw XMP_Error(kXMPErr_BadParam, "Null media bytes");
    }
    if (location.length == 0) {
        Refuse(kXMPErr_BadParam, "the file holds no XMP packet to rewrite in place");
    }
    if (!location.contiguous) {
        Refuse(kXMPErr_BadParam, "the file's XMP packet is not stored as one range of bytes (" +
                                     location.description +
                                     "), so it cannot be rewritten in place");
    }
    // The length is tested first so that the subtraction cannot wrap; adding offset and length
    // instead could overflow.
    if (location.length > size || location.offset > size - location.length) {
        throw XMP_Error(kXMPErr_BadParam, "The packet location lies outside the media bytes");
    }
    const char* packet = reinterpret_cast<const char*>(data) + location.offset;
    const std::size_t headerLength = std::strlen(kHeaderStart);
    // The length test comes first, so that neither memcmp nor the index of the last byte leaves
    // the packet.
    if (location.length < headerLength || std::memcmp(packet, kHeaderStart, headerLength) != 0 ||
        packet[location.length - 1] != '>') {
        Refuse(kXMPErr_BadParam,
               "the file's XMP has no packet wrapper, so it cannot be rewritten in place");
    }
    if (!location.writable) {
        Refuse(kXMPErr_BadParam,
               "the file's XMP packet is read-only (end=\"r\"), so it is not rewritten in place");
    }
    std::string replacement;
    try {
        replacement = SerializePacketToLength(meta, location.length);
    } catch (const XMP_Error& error) {
        if (error.GetID() != kXMPErr_BadSerialize) {
            throw;
        }
        Refuse(kXMPErr_BadSerialize, std::string(error.GetErrMsg()) +
                                         " in the file's packet, which cannot grow in place");
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Both ranges have the same length, so the size of the file and every offset stored in it stay
    // valid.
    bytes.replace(location.offset, location.length, replacement);
    return bytes;
}

} // namespace orvtemporalxmp
