// Navigation and change of a property tree along a parsed path.
//
// Reads never change the tree. Writes happen in two passes: CheckWritePath walks the tree
// without touching it and throws for anything the write could not do, then WritableSlot
// walks again, making each node on the way private (copy on write) and creating what is
// missing. So a write that fails leaves the tree exactly as it was.
#ifndef ORVTEMPORALXMP_XMP_XMP_TREE_H
#define ORVTEMPORALXMP_XMP_XMP_TREE_H

#include "xmp/xmp_node.h"
#include "xmp/xmp_path.h"

#include <orvtemporalxmp/xmp_types.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvtemporalxmp::detail {

// Option bits that describe a node's qualifiers rather than its value.
constexpr XMP_OptionBits kQualifierStateBits =
    kXMP_PropHasQualifiers | kXMP_PropIsQualifier | kXMP_PropHasLang | kXMP_PropHasType;
constexpr XMP_OptionBits kArrayFormBits = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered |
                                          kXMP_PropArrayIsAlternate | kXMP_PropArrayIsAltText;

// Messages that several operations report.
constexpr const char* kNotAnArray = "Not an array";
constexpr const char* kArrayMissing = "Array does not exist";
constexpr const char* kQualifiedPropertyMissing = "Property to qualify does not exist";
constexpr const char* kBadItemIndex = "Array index must be at least 1, or -1 for the last item";

// Throws XMP_Error `id` with "<what> in path '<path>'".
[[noreturn]] void ThrowPathError(int id, const char* what, const XmpPath& path);

inline bool IsStructNode(const XmpNode& node) {
    return (node.options & kXMP_PropValueIsStruct) != 0;
}
inline bool IsArrayNode(const XmpNode& node) {
    return (node.options & kXMP_PropValueIsArray) != 0;
}
inline bool IsCompositeNode(const XmpNode& node) {
    return IsStructNode(node) || IsArrayNode(node);
}

// Validates the value options of a setter and completes the array form (alt-text implies
// alternative, which implies ordered, which implies array). Qualifier state bits are ignored:
// the tree keeps them itself. Throws kXMPErr_BadOptions for unknown or contradictory bits.
XMP_OptionBits NormalizeValueOptions(XMP_OptionBits options);

// Throws kXMPErr_BadOptions/BadParam when `value` does not suit `options` (normalized): a
// composite takes no value text, a simple value needs one.
void CheckValueForOptions(const char* value, XMP_OptionBits options);

// The child (field or top-level property) or qualifier of `parent` with this namespace and
// local name; null when there is none.
const XmpNodePtr* FindNamedChild(const NodeList& nodes, std::string_view nsURI,
                                 std::string_view localName);
// The same with an interned URI, which compares by address.
const XmpNodePtr* FindNamedChild(const NodeList& nodes, const InternedURI& nsURI,
                                 std::string_view localName);
// Where FindNamedChild finds its node in `nodes`; nodes.size() when there is none.
std::size_t FindNamedChildIndex(const NodeList& nodes, const InternedURI& nsURI,
                                std::string_view localName);

// The node at `path`, or null when it does not exist. Throws kXMPErr_BadXPath when a step
// does not fit the node it meets (a field of an array, an index into a struct or value).
const XmpNode* FindNode(const XmpNode& root, const XmpPath& path);

// The shared pointer that holds the node at `path` in its parent, for copies that share it.
const XmpNodePtr* FindNodeSlot(const XmpNode& root, const XmpPath& path);

// Throws what a write through `path` would fail with: wrong kinds, an index out of range, a
// missing array or qualifier parent that cannot be created, a node deeper than a tree may nest.
// Answers the node that exists now, or null when the last step (and perhaps structs before it) will
// be created.
const XmpNode* CheckWritePath(const XmpNode& root, const XmpPath& path);

// Where a node sits in its parent, after WritableSlot made every node from the root to the
// parent private. `slot()` holds the node itself, which is not made private.
struct SlotRef {
    XmpNode* parent = nullptr;
    NodeList* container = nullptr; // parent's children or qualifiers
    std::size_t index = 0;
    XmpNodePtr& slot() const { return container->Slot(index); }
};

// The slot of the node at `path`, creating missing structs on the way and a blank last node
// (simple, empty value) when it is missing. Call only after CheckWritePath accepted the path.
SlotRef WritableSlot(XmpNodePtr& root, const XmpPath& path);

// Gives `node` a new value and kind, keeping its qualifiers. A composite of the same form as
// before keeps its children; any other change of kind drops them.
void AssignNodeValue(XmpNode& node, const char* value, XMP_OptionBits normalizedOptions);

// Recomputes kXMP_PropHasQualifiers, HasLang and HasType from the node's qualifiers.
void UpdateQualifierFlags(XmpNode& node);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_XMP_TREE_H
