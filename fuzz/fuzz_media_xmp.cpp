// Media bytes from outside: find the XMP packet in them. Refusing the input with XMP_Error is
// fine (a broken container); anything else must hold:
//   - no read outside the input (the sanitizers watch), no other exception,
//   - a found packet is not empty, and a contiguous one is exactly the input range it names,
//     its padding inside it,
//   - a found packet says where it came from; a missing one says why,
//   - the answer is the same when asked twice.
#include "fuzz_target.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstring>
#include <string>

namespace {

using orvtemporalxmp::XMP_Error;
using orvtemporalxmp::XMPPacketLocation;
using orvtemporalxmp::fuzz::Finding;

// The whole answer as text, or the error as "error N: message".
std::string Outcome(const std::uint8_t* data, std::size_t size, XMPPacketLocation* location) {
    std::string reason;
    try {
        if (!orvtemporalxmp::FindXMPPacket(data, size, location, &reason)) {
            if (reason.empty()) {
                Finding("no packet and no reason");
            }
            return "none: " + reason;
        }
    } catch (const XMP_Error& error) {
        if (std::strlen(error.GetErrMsg()) == 0) {
            Finding("an error without a message");
        }
        return "error " + std::to_string(error.GetID()) + ": " + error.GetErrMsg();
    }
    return "found " + std::to_string(static_cast<int>(location->kind)) + " " +
           std::to_string(location->offset) + "+" + std::to_string(location->length) + " " +
           location->description + "\n" + location->packet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XMPPacketLocation location;
    const std::string outcome = Outcome(data, size, &location);
    XMPPacketLocation again;
    if (Outcome(data, size, &again) != outcome) {
        Finding("the same bytes gave another answer");
    }
    if (outcome.compare(0, 6, "found ") != 0) {
        return 0;
    }
    if (location.packet.empty()) {
        Finding("an empty packet was found");
    }
    if (location.description.empty() || location.packetsFound == 0) {
        Finding("a packet was found without saying where");
    }
    if (location.contiguous) {
        if (location.length > size || location.offset > size - location.length) {
            Finding("the packet's range lies outside the input");
        }
        if (location.packet.size() != location.length || location.length == 0 ||
            std::memcmp(location.packet.data(), data + location.offset, location.length) != 0) {
            Finding("the packet is not the range it names");
        }
        if (location.paddingBytes > location.length) {
            Finding("more padding than packet");
        }
    }
    return 0;
}
