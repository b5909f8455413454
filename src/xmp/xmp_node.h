// The property tree behind a metadata object, shared between objects by copy on write.
//
//   MetaObject.root ── children: top-level properties, in the order they were created
//        XmpNode ── value            (simple property)
//                ── children         (struct fields in order, or array items)
//                ── qualifiers       (xml:lang first when present)
//
// Clone and CopySubtree share nodes instead of copying them. A node that more than one owner
// holds (use_count() > 1) is never changed in place: a writer calls MakeWritable on the slot
// that holds it, from the root down to the node it changes, and MakeWritable replaces a
// shared node by a private shallow copy whose children and qualifiers are still shared. So a
// copy costs nothing until it is written, and a write copies only the nodes on its path and,
// of each list of children it goes down through, the block that holds the next node.
#ifndef ORVTEMPORALXMP_XMP_XMP_NODE_H
#define ORVTEMPORALXMP_XMP_XMP_NODE_H

#include "xmp/compact_text.h"
#include "xmp/interned_name.h"
#include "xmp/interned_uri.h"
#include "xmp/node_list.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvtemporalxmp::detail {

// Name of every array item node.
constexpr const char* kArrayItemName = "[]";

struct XmpNode {
    NodeName name;              // qualified "prefix:local" and its namespace; kArrayItemName
                                // in no namespace for array items
    CompactText value;          // simple values only
    XMP_OptionBits options = 0; // kXMP_Prop... bits
    NodeRefs refs;              // the handles to this node; in what would be padding
    NodeList children;
    NodeList qualifiers;

    // The namespace of the name; empty for array items. A node changes it only with its name.
    const InternedURI& nsURI() const noexcept { return name.uri(); }

    XmpNode() = default;
    XmpNode(const XmpNode&) = default;
    XmpNode(XmpNode&&) = default;
    XmpNode& operator=(const XmpNode&) = default;
    XmpNode& operator=(XmpNode&&) = default;
    // Frees the nodes below that no one else holds without recursing once per level, so that
    // no tree, however deep, can exhaust the stack as it goes.
    ~XmpNode();

    // Destroys a node no handle holds any more and gives its memory back where it came from.
    static void Destroy(XmpNode* node) noexcept;
};

static_assert(sizeof(XmpNode) == 48, "a node is 48 bytes");

// A new empty node on the heap, and one with the contents of `copy` (a shallow copy: the
// lists are shared).
XmpNodePtr NewNode();
XmpNodePtr NewNode(const XmpNode& copy);

// Makes the node in `slot` safe to change: when it is shared, replaces it by a shallow copy.
XmpNode& MakeWritable(XmpNodePtr& slot);

// The local part of a node's qualified name ("prefix:local" gives "local").
inline std::string_view LocalNameOf(const XmpNode& node) {
    return node.name.local();
}
// Whether LocalNameOf(node) == localName. Lookups call this for every sibling in the same
// namespace; the name knows where its local part starts, so this is one comparison.
inline bool HasLocalName(const XmpNode& node, std::string_view localName) {
    return node.name.local() == localName;
}

struct MetaObject {
    XmpNodePtr root = NewNode();
};

// Reaches the object behind a handle, for the layer's own code.
struct MetaAccess {
    static MetaObject& Object(SXMPMeta& meta) { return *meta.m_object; }
    static const MetaObject& Object(const SXMPMeta& meta) { return *meta.m_object; }
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_XMP_NODE_H
