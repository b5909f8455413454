#include "document_input.h"

#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/xmp_types.h>

#include <utility>

namespace temporal_xmp {

DocumentInput ReadDocument(const std::string& path, bool keepPacket) {
    DocumentInput input;
    input.name = DisplayName(path);
    {
        std::string bytes = ReadInputFile(path);
        std::string reason;
        bool found = false;
        try {
            found =
                orvtemporalxmp::FindXMPPacket(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              bytes.size(), &input.location, &reason);
        } catch (const orvtemporalxmp::XMP_Error& error) {
            throw FileProblem(input.name, error.GetErrMsg());
        }
        if (!found) {
            throw FileProblem(input.name, reason.empty() ? "holds no XMP packet" : reason);
        }
    }
    input.packetSize = input.location.packet.size();
    try {
        input.meta.ParseFromBuffer(input.location.packet.data(), input.location.packet.size());
    } catch (const orvtemporalxmp::XMP_Error& error) {
        throw FileProblem(input.name,
                          std::string("its XMP packet does not parse: ") + error.GetErrMsg());
    }
    if (!keepPacket) {
        std::string().swap(input.location.packet);
    }
    return input;
}

} // namespace temporal_xmp
