/*
 * Finds, checks and changes nodes of the property tree by parsed path. A write takes two passes:
 * CheckWritePath walks the tree without touching it and throws for what cannot be done, then
 * WritableSlot takes the same path again, unshares the nodes along it and creates what is missing.
 * WritableSlot repeats none of the checks, so it needs the first pass to have succeeded on the
 * tree as it stands. NormalizeValueOptions and CheckValueForOptions vet the options and value that
 * AssignNodeValue stores.
 */
#include "xmp/xmp_tree.h"

#include "xmp/tree_depth.h"
#include "xmp/xml_text.h"

#include <orvtemporalxmp/xmp_namespaces.h>

#include <cstdio>
#include <string>

namespace orvtemporalxmp::detail {
namespace {

bool IsLangQualifier(const XmpPathStep& step) {
    return step.nsURI == kXMP_NS_XML && step.name == "xml:lang";
}

std::string_view LocalPart(std::string_view qualifiedName) {
    const std::size_t colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

// Both report a missing node as null, but Write also throws when WritableSlot could not create the
// missing rest of the path.
enum class Purpose { Read, Write };

// Answers the slot holding the node at `path`, or null when it is missing. Paths always have at
// least one step, so the root itself is never the answer.
const XmpNodePtr* Walk(const XmpNode& root, const XmpPath& path, Purpose purpose) {
    const XmpNode* current = &root;
    const XmpNodePtr* slot = nullptr;
    bool atRoot = true; // the root holds the top-level properties like a struct holds fields
    const std::size_t stepCount = path.steps.size();
    for (std::size_t i = 0; i < stepCount; ++i) {
        const XmpPathStep& step = path.steps[i];
        const XmpNodePtr* found = nullptr;
        switch (step.kind) {
        case XmpStepKind::Field:
            // A step of the wrong kind for its node throws even when reading; only a missing node
            // gives null.
            if (!atRoot && !IsStructNode(*current)) {
                ThrowPathError(kXMPErr_BadXPath, "Field step on a node that is not a struct", path);
            }
            found = FindNamedChild(current->children, step.nsURI, LocalPart(step.name));
            break;
        case XmpStepKind::Qualifier:
            found = FindNamedChild(current->qualifiers, step.nsURI, LocalPart(step.name));
            break;
        case XmpStepKind::Index:
        case XmpStepKind::Last: {
            if (!IsArrayNode(*current)) {
                ThrowPathError(kXMPErr_BadXPath, "Index step on a node that is not an array", path);
            }
            const std::size_t count = current->children.size();
            // On an empty array [last()] becomes index 0, which fails the range test below and
            // counts as missing. With 3 items it becomes 3 and picks children[2].
            const std::size_t index = step.kind == XmpStepKind::Last ? count : step.index;
            if (index >= 1 && index <= count) {
                found = &current->children[index - 1];
            }
            break;
        }
        }
        if (found == nullptr) {
            if (purpose == Purpose::Read) {
                return nullptr;
            }
            // A write never extends an array through its path, not even by one item past the end.
            if (step.kind == XmpStepKind::Index || step.kind == XmpStepKind::Last) {
                ThrowPathError(kXMPErr_BadIndex, "Array index out of range", path);
            }
            // Only structs can be made up on the way: an array needs its form, a qualifier
            // needs the property it qualifies.
            for (std::size_t j = i + 1; j < stepCount; ++j) {
                if (path.steps[j].kind == XmpStepKind::Qualifier) {
                    ThrowPathError(kXMPErr_BadXPath, kQualifiedPropertyMissing, path);
                }
                if (path.steps[j].kind != XmpStepKind::Field) {
                    ThrowPathError(kXMPErr_BadXPath, kArrayMissing, path);
                }
            }
            return nullptr;
        }
        slot = found;
        current = found->get();
        atRoot = false;
    }
    return slot;
}

} // namespace

void ThrowPathError(int id, const char* what, const XmpPath& path) {
    throw XMP_Error(id, std::string(what) + " in path '" + path.text + "'");
}

XMP_OptionBits NormalizeValueOptions(XMP_OptionBits options) {
    constexpr XMP_OptionBits kAllowed =
        kXMP_PropValueIsURI | kXMP_PropValueIsStruct | kArrayFormBits | kQualifierStateBits;
    if ((options & ~kAllowed) != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Unknown property option bits 0x%X",
                      static_cast<unsigned>(options & ~kAllowed));
        throw XMP_Error(kXMPErr_BadOptions, text);
    }
    // State bits may be passed in but are dropped here; AssignNodeValue keeps those the node
    // already has.
    XMP_OptionBits result = options & ~kQualifierStateBits;
    // The order of these three tests matters, as each form implies the next:
    // kXMP_PropArrayIsAltText alone gains the alternate, ordered and array bits in one pass.
    if ((result & kXMP_PropArrayIsAltText) != 0) {
        result |= kXMP_PropArrayIsAlternate;
    }
    if ((result & kXMP_PropArrayIsAlternate) != 0) {
        result |= kXMP_PropArrayIsOrdered;
    }
    if ((result & kXMP_PropArrayIsOrdered) != 0) {
        result |= kXMP_PropValueIsArray;
    }
    // Comes after the implied bits are filled in, so a struct bit together with just
    // kXMP_PropArrayIsOrdered is caught too.
    if ((result & kXMP_PropValueIsStruct) != 0 && (result & kXMP_PropValueIsArray) != 0) {
        throw XMP_Error(kXMPErr_BadOptions, "A property cannot be both a struct and an array");
    }
    if ((result & kXMP_PropValueIsURI) != 0 &&
        (result & (kXMP_PropValueIsStruct | kXMP_PropValueIsArray)) != 0) {
        throw XMP_Error(kXMPErr_BadOptions, "Only simple values can be URIs");
    }
    return result;
}

// Structs and arrays accept null or empty text; a simple value may be empty but not null.
void CheckValueForOptions(const char* value, XMP_OptionBits options) {
    const bool composite = (options & (kXMP_PropValueIsStruct | kXMP_PropValueIsArray)) != 0;
    if (composite && value != nullptr && *value != '\0') {
        throw XMP_Error(kXMPErr_BadOptions, "Structs and arrays take no value text");
    }
    if (!composite && value == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null property value");
    }
    if (!composite) {
        CheckXmlText(value, "The property value");
    }
}

const XmpNodePtr* FindNamedChild(const NodeList& nodes, std::string_view nsURI,
                                 std::string_view localName) {
    for (const XmpNodePtr& node : nodes) {
        if (node->nsURI() == nsURI && HasLocalName(*node, localName)) {
            return &node;
        }
    }
    return nullptr;
}

const XmpNodePtr* FindNamedChild(const NodeList& nodes, const InternedURI& nsURI,
                                 std::string_view localName) {
    const std::size_t index = FindNamedChildIndex(nodes, nsURI, localName);
    // An index equal to the size is how FindNamedChildIndex says that nothing matched.
    return index < nodes.size() ? &nodes[index] : nullptr;
}

std::size_t FindNamedChildIndex(const NodeList& nodes, const InternedURI& nsURI,
                                std::string_view localName) {
    const std::size_t count = nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const XmpNode& node = *nodes[i];
        if (node.nsURI() == nsURI && HasLocalName(node, localName)) {
            return i;
        }
    }
    return count;
}

const XmpNode* FindNode(const XmpNode& root, const XmpPath& path) {
    const XmpNodePtr* slot = Walk(root, path, Purpose::Read);
    return slot != nullptr ? slot->get() : nullptr;
}

const XmpNodePtr* FindNodeSlot(const XmpNode& root, const XmpPath& path) {
    return Walk(root, path, Purpose::Read);
}

// Null means the path can be written but its node, perhaps with structs above it, does not exist
// yet.
const XmpNode* CheckWritePath(const XmpNode& root, const XmpPath& path) {
    // A path built from a checked one plus a step (an item, a qualifier) can be one too long.
    CheckPlacementDepth(path.steps.size(), 1, path.text);
    const XmpNodePtr* slot = Walk(root, path, Purpose::Write);
    return slot != nullptr ? slot->get() : nullptr;
}

SlotRef WritableSlot(XmpNodePtr& root, const XmpPath& path) {
    // Unsharing begins at the root and goes down: a change below a node still shared would show in
    // every tree that holds it.
    XmpNode* current = &MakeWritable(root);
    SlotRef ref;
    const std::size_t stepCount = path.steps.size();
    for (std::size_t i = 0; i < stepCount; ++i) {
        const XmpPathStep& step = path.steps[i];
        const bool last = i + 1 == stepCount;
        NodeList* container = &current->children;
        std::size_t index = 0;
        if (step.kind == XmpStepKind::Field || step.kind == XmpStepKind::Qualifier) {
            const bool qualifier = step.kind == XmpStepKind::Qualifier;
            container = qualifier ? &current->qualifiers : &current->children;
            index = FindNamedChildIndex(*container, step.nsURI, LocalPart(step.name));
            if (index == container->size()) {
                // A field on the way becomes a struct so that the next step can go into it. A last
                // field is left as an empty simple node for the caller to fill.
                auto created = NewNode();
                created->name = NodeName(step.nsURI, step.name);
                if (qualifier) {
                    created->options = kXMP_PropIsQualifier;
                } else if (!last) {
                    created->options = kXMP_PropValueIsStruct;
                }
                if (qualifier && IsLangQualifier(step)) {
                    // xml:lang comes first, so that writers and readers find it at once.
                    container->insert(container->begin(), std::move(created));
                    index = 0;
                } else {
                    container->push_back(std::move(created));
                    index = container->size() - 1;
                }
                if (qualifier) {
                    // The flags live on the node that owns the list, so they are recomputed there
                    // once the new qualifier is in.
                    UpdateQualifierFlags(*current);
                }
            }
        } else {
            // Relies on CheckWritePath: it has ruled out an empty array, where size() - 1 would
            // wrap around, and an index past the end.
            index = step.kind == XmpStepKind::Last ? container->size() - 1 : step.index - 1;
        }
        ref.parent = current;
        ref.container = container;
        ref.index = index;
        // The final node may still be shared, so a caller that changes it in place must first call
        // MakeWritable on its slot.
        if (!last) {
            current = &MakeWritable(container->Slot(index));
        }
    }
    return ref;
}

void AssignNodeValue(XmpNode& node, const char* value, XMP_OptionBits normalizedOptions) {
    const XMP_OptionBits kept = node.options & kQualifierStateBits;
    if ((normalizedOptions & (kXMP_PropValueIsStruct | kXMP_PropValueIsArray)) != 0) {
        // Storing the same form again keeps the fields or items. An ordered array set as ordered
        // keeps its items, but set as alternate it loses them, since the form bits differ.
        const bool sameForm =
            ((normalizedOptions & kXMP_PropValueIsStruct) != 0 && IsStructNode(node)) ||
            (IsArrayNode(node) &&
             (node.options & kArrayFormBits) == (normalizedOptions & kArrayFormBits));
        if (!sameForm) {
            node.children.clear();
        }
        node.value.clear();
    } else {
        // The value first: it may point into a child that the clear below frees (texts handed
        // out by the bulk marker read point into the nodes).
        node.value = value;
        node.children.clear();
    }
    // Expects options that went through NormalizeValueOptions; a state bit left in them would be
    // set here whatever qualifiers the node has.
    node.options = kept | normalizedOptions;
}

// Clears the three flags and rebuilds them from the list, so those of a removed qualifier go away
// and an empty list leaves all three off. Has to run after a change to the list. An xml:lang alone
// sets the general flag and the language flag.
void UpdateQualifierFlags(XmpNode& node) {
    node.options &= ~(kXMP_PropHasQualifiers | kXMP_PropHasLang | kXMP_PropHasType);
    for (const XmpNodePtr& qualifier : node.qualifiers) {
        node.options |= kXMP_PropHasQualifiers;
        if (qualifier->nsURI() == kXMP_NS_XML && LocalNameOf(*qualifier) == "lang") {
            node.options |= kXMP_PropHasLang;
        } else if (qualifier->nsURI() == kXMP_NS_RDF && LocalNameOf(*qualifier) == "type") {
            node.options |= kXMP_PropHasType;
        }
    }
}

} // namespace orvtemporalxmp::detail
