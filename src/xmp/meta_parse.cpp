// SXMPMeta::ParseFromBuffer: the entry from the data model into the RDF/XML reader.
#include "xmp/rdf_parser.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <utility>

namespace orvtemporalxmp {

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
    // The tree is built apart and put in place only once the whole packet has been read, so a
    // failure leaves the object as it was. Handles that share the object see the new tree;
    // clones made before keep the nodes they already share.
    detail::XmpNodePtr root = detail::ParseRdf(buffer, length);
    detail::MetaAccess::Object(*this).root = std::move(root);
}

} // namespace orvtemporalxmp
