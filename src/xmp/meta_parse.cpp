// SXMPMeta::ParseFromBuffer: the entry from the data model into the RDF/XML reader, and the
// host's limit on the size of what it reads.
#include "xmp/rdf_parser.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <atomic>
#include <utility>

namespace orvtemporalxmp {

namespace {

std::atomic<std::size_t>& PacketSizeLimit() {
    static std::atomic<std::size_t> limit{detail::kMaxRdfInputBytes};
    return limit;
}

} // namespace

void SXMPMeta::SetPacketSizeLimit(std::size_t bytes) {
    PacketSizeLimit().store(bytes, std::memory_order_relaxed);
}

std::size_t SXMPMeta::GetPacketSizeLimit() {
    return PacketSizeLimit().load(std::memory_order_relaxed);
}

void SXMPMeta::ParseFromBuffer(const char* buffer, std::size_t length, XMP_OptionBits options) {
    if (options != 0) {
        throw XMP_Error(kXMPErr_BadOptions, "ParseFromBuffer takes no options");
    }
    if (buffer == nullptr && length != 0) {
        throw XMP_Error(kXMPErr_BadParam, "Null buffer with a length above 0");
    }
    // Hosts that hand over a C string often count its terminating NUL, and packets cut from
    // files may be padded with NULs; no XML can end in one, so trailing NULs are not read.
    while (length > 0 && buffer[length - 1] == '\0') {
        --length;
    }
    detail::RdfParseLimits limits;
    limits.maxInputBytes = GetPacketSizeLimit();
    // The tree is built apart and put in place only once the whole packet has been read, so a
    // failure leaves the object as it was. Handles that share the object see the new tree;
    // clones made before keep the nodes they already share.
    detail::XmpNodePtr root = detail::ParseRdf(buffer, length, limits);
    detail::MetaAccess::Object(*this).root = std::move(root);
}

} // namespace orvtemporalxmp
