// Content comparison of property subtrees, for callers that must know whether a rewrite
// changed anything.
#ifndef ORVTEMPORALXMP_XMP_XMP_TREE_EQUAL_H
#define ORVTEMPORALXMP_XMP_XMP_TREE_EQUAL_H

#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>

namespace orvtemporalxmp::detail {

// True when both nodes have the same names, values, options, qualifiers and children, in the
// same order. Shared nodes compare equal at once, so comparing a copy against the object it was
// cloned from costs only what was rewritten since.
bool SameSubtree(const XmpNode& a, const XmpNode& b);

// True when the top-level property ns/name is missing from both objects or has the same
// content in both.
bool SameTopLevelProperty(const SXMPMeta& a, const SXMPMeta& b, const char* ns, const char* name);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_XMP_TREE_EQUAL_H
