// Placeholder until this container's structure is read: its bytes are scanned.
#include "exchange/media_finders.h"

namespace orvtemporalxmp::detail {

bool FindWavPacket(ByteView bytes, XMPPacketLocation* location, std::string* reason) {
    const XMPMediaKind kind = location->kind;
    const bool found = ScanForPacket(bytes, location, reason);
    location->kind = kind;
    return found;
}

} // namespace orvtemporalxmp::detail
