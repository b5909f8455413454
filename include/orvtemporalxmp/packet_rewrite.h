// Writing a media file's XMP back where it stands.
//
// A packet whose trailer says end="w" may be rewritten in place: the new packet, padded with
// white space to exactly the old packet's length, over the old bytes. Every other byte of the
// file stays as it was, so no container is grown or restructured and nothing that points into
// the file moves.
#ifndef ORVTEMPORALXMP_PACKET_REWRITE_H
#define ORVTEMPORALXMP_PACKET_REWRITE_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstddef>
#include <string>

namespace orvtemporalxmp {

// The packet `meta` serialises to, with the white space before its trailer made up to exactly
// `length` bytes. Throws XMP_Error kXMPErr_BadSerialize when it does not fit, with a message
// that says how many bytes are missing.
ORVTEMPORALXMP_API std::string SerializePacketToLength(const SXMPMeta& meta, std::size_t length);

// `data[0, size)` with the packet at `location` (as FindXMPPacket found it in these bytes)
// replaced by the packet of `meta` padded to the same length. Refused with XMP_Error, the
// message saying why and suggesting a sidecar instead:
// - kXMPErr_BadParam when there is no packet (a length of 0), when it is not one range of
//   the input (JPEG extended XMP, compressed PNG text), when the range lies outside the input
//   or is not a packet with its wrapper, or when the packet is read-only;
// - kXMPErr_BadSerialize when the new packet does not fit, saying how many bytes are missing.
ORVTEMPORALXMP_API std::string RewriteXMPPacketInPlace(const unsigned char* data, std::size_t size,
                                                       const XMPPacketLocation& location,
                                                       const SXMPMeta& meta);

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_PACKET_REWRITE_H
