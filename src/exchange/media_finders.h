// The readers behind FindXMPPacket: one per container, and the packet scan they share.
#ifndef ORVTEMPORALXMP_EXCHANGE_MEDIA_FINDERS_H
#define ORVTEMPORALXMP_EXCHANGE_MEDIA_FINDERS_H

#include "exchange/media_bytes.h"

#include <orvtemporalxmp/media_xmp.h>

#include <cstddef>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// A packet between its wrapper's "<?xpacket begin=" and the end of its "<?xpacket end=...?>".
struct WrappedPacket {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool writable = false;
    std::size_t paddingBytes = 0;
};

// The complete wrapped packets of [begin, end), in order. `truncatedAt` (may be null) gets the
// offset of the first "<?xpacket begin=" that has no trailer, or `end` when every one has.
std::vector<WrappedPacket> FindWrappedPackets(ByteView bytes, std::size_t begin, std::size_t end,
                                              std::size_t* truncatedAt);

// Fills the contiguous fields of `location` (packet, offset, length, writable, paddingBytes)
// from the XMP a container keeps in [begin, end): its wrapped packet (the last complete one),
// else its x:xmpmeta element, else the payload without surrounding whitespace and zero bytes.
// False when that leaves nothing.
bool LocatePayloadPacket(ByteView bytes, std::size_t begin, std::size_t end,
                         XMPPacketLocation* location);

// "at byte N", the way every description names a place in the input.
std::string AtByte(std::size_t offset);

// Inputs no container reader claims: a sidecar, bare RDF/XML, or any bytes to scan. Without
// `copyPacket`, `packet` stays empty: the packet found is always the range offset, length.
bool ScanForPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason,
                   bool copyPacket = true);

// One reader per container. Each is called only when the magic bytes matched, answers false
// with a reason when the structure holds no XMP, and throws XMP_Error kXMPErr_BadFileFormat
// when the structure is broken where it was read.
bool FindJpegPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason);
bool FindPngPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason);
bool FindIsoBaseMediaPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason);
bool FindWavPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason);
bool FindPdfPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_MEDIA_FINDERS_H
