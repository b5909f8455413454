// The namespace registry: one URI <-> prefix table for the whole XMP layer and every thread.
//
// The standard namespaces are registered under their usual prefixes when the table is first
// used. Prefixes are stored and answered without the trailing ':'. Lookups take no lock; a
// registration takes one only for a URI new to the process. The table never shrinks, and stops
// taking new URIs (kXMPErr_Unavailable) once what it keeps reaches its limit.
#ifndef ORVTEMPORALXMP_XMP_NAMESPACE_REGISTRY_H
#define ORVTEMPORALXMP_XMP_NAMESPACE_REGISTRY_H

#include "xmp/interned_uri.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// Registers `uri`; answers the prefix in use for it. A URI registered before keeps its
// prefix. A suggested prefix taken by another URI, or one that is not a valid XML name, is
// replaced by a unique one.
std::string RegisterNamespaceURI(std::string_view uri, std::string_view suggestedPrefix);
bool PrefixForURI(std::string_view uri, std::string* prefix);
// The same lookups without copies: null when the URI or prefix is not registered. The handles
// stay valid for the life of the process.
const InternedURI* PrefixForURI(std::string_view uri);
const InternedURI* URIForPrefix(std::string_view prefix);
bool URIForPrefix(std::string_view prefix, std::string* uri);

// The bound on what the registry keeps, in bytes, and what it keeps now (its URIs and prefixes
// with a fixed cost per namespace for its tables and their interned copies).
void SetNamespaceMemoryLimit(std::size_t bytes);
std::size_t NamespaceMemoryUsed();

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_NAMESPACE_REGISTRY_H
