#include "xmp/rdf_writer.h"

#include <orvtemporalxmp/xmp_meta.h>

namespace orvtemporalxmp {
namespace detail {

void WriteRdf(const XmpNode&, XMP_OptionBits, std::string*) {
    throw XMP_Error(kXMPErr_Unimplemented, "RDF/XML output is not available yet");
}

} // namespace detail

void SXMPMeta::SerializeToString(std::string* rdf, XMP_OptionBits options) const {
    if (rdf == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null output string");
    }
    detail::WriteRdf(*detail::MetaAccess::Object(*this).root, options, rdf);
}

} // namespace orvtemporalxmp
