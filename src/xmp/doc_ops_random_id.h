// Random IDs for documents and their versions.
#ifndef ORVTEMPORALXMP_XMP_DOC_OPS_RANDOM_ID_H
#define ORVTEMPORALXMP_XMP_DOC_OPS_RANDOM_ID_H

#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

constexpr std::string_view kDocumentIDPrefix = "xmp.did:";
constexpr std::string_view kInstanceIDPrefix = "xmp.iid:";

// prefix + 32 lower-case hexadecimal digits of 128 bits from the operating system's random
// source. IDs name documents in pantries and histories of other documents, so they must not
// repeat across processes and machines: a seeded generator would. Throws XMP_Error
// kXMPErr_InternalFailure when the system gives no random bytes.
std::string NewRandomID(std::string_view prefix);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_DOC_OPS_RANDOM_ID_H
