// SXMPMeta: the property operations of a metadata object. Every write validates its arguments
// and its path before it changes anything (see xmp_tree.h), so a throw leaves the object as it
// was.
#include "xmp/namespace_registry.h"
#include "xmp/tree_depth.h"
#include "xmp/xml_text.h"
#include "xmp/xmp_node.h"
#include "xmp/xmp_path.h"
#include "xmp/xmp_tree.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>

namespace orvtemporalxmp {

using detail::MetaAccess;
using detail::XmpNode;
using detail::XmpPath;

namespace {

// Balances Initialize and Terminate. The namespace registry does not depend on it: it builds
// itself on first use and lives as long as the process, so that objects made before a
// Terminate stay usable.
std::atomic<int> gInitializeCount{0};

// Builds the path of one array item. Indexes count from 1 and -1 means the last item, so 0 and
// anything below -1 throw before the path text is even expanded. The array itself is not looked up
// here; whether the item exists is left to the caller's read or write.
XmpPath ArrayItemPath(const char* ns, const char* arrayPath, int index) {
    if (index == 0 || index < -1) {
        throw XMP_Error(kXMPErr_BadIndex, detail::kBadItemIndex);
    }
    XmpPath path = detail::ExpandXmpPath(ns, arrayPath);
    detail::XmpPathStep step;
    if (index == -1) {
        step.kind = detail::XmpStepKind::Last;
    } else {
        step.kind = detail::XmpStepKind::Index;
        // Only values of 1 and up get this far, so the cast cannot turn a negative int into a huge
        // size_t. The step keeps the 1-based number: index 3 is stored as 3, not 2.
        step.index = static_cast<std::size_t>(index);
    }
    detail::AppendStep(&path, std::move(step));
    return path;
}

XmpPath WithStep(const char* ns, const char* basePath, detail::XmpPathStep step) {
    XmpPath path = detail::ExpandXmpPath(ns, basePath);
    detail::AppendStep(&path, std::move(step));
    return path;
}

// The shared read path of the getters. A missing node answers false and leaves both outputs as
// they were; either output may be null when the caller does not want it. Nothing is made writable,
// so reading never separates nodes shared with a clone.
bool ReadNode(const SXMPMeta& meta, const XmpPath& path, std::string* value,
              XMP_OptionBits* options) {
    const XmpNode* node = detail::FindNode(*MetaAccess::Object(meta).root, path);
    if (node == nullptr) {
        return false;
    }
    if (value != nullptr) {
        *value = node->value;
    }
    if (options != nullptr) {
        *options = node->options;
    }
    return true;
}

// Creates or replaces the node at `path`; the one write path of every setter.
void WriteNode(SXMPMeta& meta, const XmpPath& path, const char* value, XMP_OptionBits options) {
    // Normalizing comes first because the value check, the qualifier test and the final assignment
    // all work on the normalized bits rather than on what the caller passed.
    const XMP_OptionBits normalized = detail::NormalizeValueOptions(options);
    detail::CheckValueForOptions(value, normalized);
    // Only the last step matters, since it names the node being written.
    const bool qualifier = path.steps.back().kind == detail::XmpStepKind::Qualifier;
    if (qualifier && (normalized & (kXMP_PropValueIsStruct | kXMP_PropValueIsArray)) != 0) {
        throw XMP_Error(kXMPErr_BadOptions,
                        "Qualifiers must be simple values in path '" + path.text + "'");
    }
    // A reference to the object's own pointer, not a copy of it: when a shared root has to be
    // replaced by a private one, the new root must land in the object.
    detail::XmpNodePtr& root = MetaAccess::Object(meta).root;
    // The path check has to stay ahead of WritableSlot, which starts changing the tree. A throw
    // after that point could leave a half-made path behind.
    detail::CheckWritePath(*root, path);
    const detail::SlotRef ref = detail::WritableSlot(root, path);
    // The node may still be shared with a clone or an iterator's snapshot, so it is made private
    // before its value changes.
    detail::AssignNodeValue(detail::MakeWritable(ref.slot()), value, normalized);
}

} // namespace

SXMPMeta::SXMPMeta() : m_object(std::make_shared<detail::MetaObject>()) {}

SXMPMeta::~SXMPMeta() = default;

bool SXMPMeta::Initialize() {
    ++gInitializeCount;
    detail::PrefixForURI(kXMP_NS_XMP, nullptr); // builds the registry now rather than later
    return true;
}

void SXMPMeta::Terminate() {
    // Lowers the count but never below 0, so a surplus Terminate does nothing. A failed exchange
    // reloads `count`, and the loop tests it again: if two threads both see 1, one stores 0 and
    // the other then reads 0 and stops. A plain decrement would reach -1.
    int count = gInitializeCount.load();
    while (count > 0 && !gInitializeCount.compare_exchange_weak(count, count - 1)) {
    }
}

bool SXMPMeta::LookupNamespaceURI(const char* prefix, std::string* uri) {
    if (prefix == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null namespace prefix");
    }
    // The prefix may be given with or without its colon, as the registry drops a trailing one:
    // "dc" and "dc:" find the same URI. An unknown prefix answers false and leaves `uri`
    // untouched.
    return detail::URIForPrefix(prefix, uri);
}

bool SXMPMeta::GetNamespacePrefix(const char* uri, std::string* prefix) {
    if (uri == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null namespace URI");
    }
    return detail::PrefixForURI(uri, prefix);
}

void SXMPMeta::RegisterNamespace(const char* uri, const char* suggestedPrefix,
                                 std::string* registeredPrefix) {
    if (uri == nullptr || suggestedPrefix == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null namespace URI or prefix");
    }
    if (*uri == '\0') {
        throw XMP_Error(kXMPErr_BadSchema, "Empty namespace URI");
    }
    // Checked before registering because registry entries are never removed; a URI that XML cannot
    // carry would otherwise stay for the life of the process.
    detail::CheckXmlText(uri, "The namespace URI");
    // The result can differ from the suggestion. A URI already registered keeps its earlier
    // prefix, and a taken prefix gets a suffix: a new URI asking for "dc" first receives "dc_1_",
    // handed back below as "dc_1_:". A full registry throws from here, while the empty result
    // stands for the reserved URI.
    const std::string prefix = detail::RegisterNamespaceURI(uri, suggestedPrefix);
    if (prefix.empty()) {
        throw XMP_Error(kXMPErr_BadSchema,
                        std::string("Namespace URI '") + uri + "' is reserved by XML");
    }
    if (registeredPrefix != nullptr) {
        *registeredPrefix = prefix + ":";
    }
}

void SXMPMeta::SetNamespaceMemoryLimit(std::size_t bytes) {
    // Affects new registrations only. A limit below what is already in use drops nothing, but each
    // further new URI is then refused.
    detail::SetNamespaceMemoryLimit(bytes);
}

std::size_t SXMPMeta::GetNamespaceMemoryUsed() {
    // The standard namespaces count too. Each entry costs its URI and prefix lengths plus 256, so
    // a 40-byte URI with a 3-letter prefix adds 299.
    return detail::NamespaceMemoryUsed();
}

bool SXMPMeta::GetProperty(const char* ns, const char* name, std::string* value,
                           XMP_OptionBits* options) const {
    return ReadNode(*this, detail::ExpandXmpPath(ns, name), value, options);
}

void SXMPMeta::SetProperty(const char* ns, const char* name, const char* value,
                           XMP_OptionBits options) {
    WriteNode(*this, detail::ExpandXmpPath(ns, name), value, options);
}

bool SXMPMeta::GetStructField(const char* ns, const char* structPath, const char* fieldNS,
                              const char* fieldName, std::string* value,
                              XMP_OptionBits* options) const {
    return ReadNode(*this, WithStep(ns, structPath, detail::MakeFieldStep(fieldNS, fieldName)),
                    value, options);
}

void SXMPMeta::SetStructField(const char* ns, const char* structPath, const char* fieldNS,
                              const char* fieldName, const char* value, XMP_OptionBits options) {
    WriteNode(*this, WithStep(ns, structPath, detail::MakeFieldStep(fieldNS, fieldName)), value,
              options);
}

bool SXMPMeta::GetArrayItem(const char* ns, const char* arrayPath, int index, std::string* value,
                            XMP_OptionBits* options) const {
    return ReadNode(*this, ArrayItemPath(ns, arrayPath, index), value, options);
}

// Replaces an item of an existing array, or appends when the index is exactly one past the end.
// With 3 items, 1 to 3 and -1 go to WriteNode, 4 appends, and 5 is left to WriteNode's path check.
// The array is never created here, since no array form is given to create it with.
void SXMPMeta::SetArrayItem(const char* ns, const char* arrayPath, int index, const char* value,
                            XMP_OptionBits itemOptions) {
    // Built before the array lookup so that a bad index is reported first, whatever the state of
    // the array.
    const XmpPath itemPath = ArrayItemPath(ns, arrayPath, index);
    const XmpPath array = detail::ExpandXmpPath(ns, arrayPath);
    const XmpNode* node = detail::FindNode(*MetaAccess::Object(*this).root, array);
    if (node == nullptr) {
        detail::ThrowPathError(kXMPErr_BadXPath, detail::kArrayMissing, array);
    }
    if (!detail::IsArrayNode(*node)) {
        detail::ThrowPathError(kXMPErr_BadXPath, detail::kNotAnArray, array);
    }
    if (index > 0 && static_cast<std::size_t>(index) == node->children.size() + 1) {
        // Array options of 0 are enough, because the array is known to exist and keeps its own
        // form.
        AppendArrayItem(ns, arrayPath, 0, value, itemOptions);
        return;
    }
    WriteNode(*this, itemPath, value, itemOptions);
}

void SXMPMeta::AppendArrayItem(const char* ns, const char* arrayPath, XMP_OptionBits arrayOptions,
                               const char* value, XMP_OptionBits itemOptions) {
    const XmpPath path = detail::ExpandXmpPath(ns, arrayPath);
    const XMP_OptionBits arrayForm = detail::NormalizeValueOptions(arrayOptions);
    // 0 is allowed and means that the caller expects the array to exist; any other value has to
    // include the array bit.
    if (arrayForm != 0 && (arrayForm & kXMP_PropValueIsArray) == 0) {
        throw XMP_Error(kXMPErr_BadOptions, "Array options must name an array form");
    }
    const XMP_OptionBits itemForm = detail::NormalizeValueOptions(itemOptions);
    detail::CheckValueForOptions(value, itemForm);

    detail::XmpNodePtr& root = MetaAccess::Object(*this).root;
    // After WritableSlot runs, `existing` may point at a node that has been replaced by a private
    // copy, so from then on it is only compared with null and never followed.
    const XmpNode* existing = detail::CheckWritePath(*root, path);
    // The item sits one level below the array, hence the + 1: an array at a one-step path is
    // checked for items at level 2.
    detail::CheckPlacementDepth(path.steps.size() + 1, 1, path.text);
    if (existing != nullptr && !detail::IsArrayNode(*existing)) {
        detail::ThrowPathError(kXMPErr_BadXPath, detail::kNotAnArray, path);
    }
    if (existing == nullptr && arrayForm == 0) {
        throw XMP_Error(kXMPErr_BadOptions,
                        "Array options are needed to create the array in path '" + path.text + "'");
    }
    if (path.steps.back().kind == detail::XmpStepKind::Qualifier) {
        throw XMP_Error(kXMPErr_BadXPath,
                        "Qualifiers cannot be arrays in path '" + path.text + "'");
    }

    // The item is completed apart from the tree, so a failure while it is built leaves the object
    // unchanged.
    auto item = detail::NewNode();
    item->name = detail::NodeName(detail::kArrayItemName);
    detail::AssignNodeValue(*item, value, itemForm);

    const detail::SlotRef ref = detail::WritableSlot(root, path);
    XmpNode& array = detail::MakeWritable(ref.slot());
    if (existing == nullptr) {
        array.options = arrayForm;
    }
    // An existing array keeps its own form: a caller appending with a different form (as
    // hosts reading other applications' files do) still gets its item added.
    array.children.push_back(std::move(item));
}

bool SXMPMeta::GetQualifier(const char* ns, const char* propPath, const char* qualNS,
                            const char* qualName, std::string* value,
                            XMP_OptionBits* options) const {
    return ReadNode(*this, WithStep(ns, propPath, detail::MakeQualifierStep(qualNS, qualName)),
                    value, options);
}

void SXMPMeta::SetQualifier(const char* ns, const char* propPath, const char* qualNS,
                            const char* qualName, const char* value, XMP_OptionBits options) {
    // The full path is kept for the write and for the error text; the copy without its last step
    // names the property, which must already exist. Setting a qualifier therefore never creates
    // the property it belongs to.
    const XmpPath path = WithStep(ns, propPath, detail::MakeQualifierStep(qualNS, qualName));
    XmpPath propertyPath = path;
    propertyPath.steps.pop_back();
    if (detail::FindNode(*MetaAccess::Object(*this).root, propertyPath) == nullptr) {
        detail::ThrowPathError(kXMPErr_BadXPath, detail::kQualifiedPropertyMissing, path);
    }
    WriteNode(*this, path, value, options);
}

// Deleting something that is not there is not an error. The lookup comes first so that a missing
// path returns before WritableSlot can touch the tree.
void SXMPMeta::DeleteProperty(const char* ns, const char* path) {
    const XmpPath expanded = detail::ExpandXmpPath(ns, path);
    detail::XmpNodePtr& root = MetaAccess::Object(*this).root;
    if (detail::FindNode(*root, expanded) == nullptr) {
        return;
    }
    const detail::SlotRef ref = detail::WritableSlot(root, expanded);
    // Later siblings move down by one, so after item 2 of 3 is deleted the old item 3 answers to
    // index 2. Callers deleting several items by index should go from the highest down.
    ref.container->erase(ref.container->begin() + static_cast<std::ptrdiff_t>(ref.index));
    if (expanded.steps.back().kind == detail::XmpStepKind::Qualifier) {
        // Runs after the erase, so that the parent's flags reflect the qualifiers that remain.
        detail::UpdateQualifierFlags(*ref.parent);
    }
}

bool SXMPMeta::PropertyExists(const char* ns, const char* path) const {
    return detail::FindNode(*MetaAccess::Object(*this).root, detail::ExpandXmpPath(ns, path)) !=
           nullptr;
}

// A missing array and an empty one both count 0; PropertyExists tells them apart. A node that is
// not an array throws.
int SXMPMeta::CountArrayItems(const char* ns, const char* arrayPath) const {
    const XmpPath path = detail::ExpandXmpPath(ns, arrayPath);
    const XmpNode* node = detail::FindNode(*MetaAccess::Object(*this).root, path);
    if (node == nullptr) {
        return 0;
    }
    if (!detail::IsArrayNode(*node)) {
        detail::ThrowPathError(kXMPErr_BadXPath, detail::kNotAnArray, path);
    }
    return static_cast<int>(node->children.size());
}

SXMPMeta SXMPMeta::Clone(XMP_OptionBits options) const {
    if (options != 0) {
        throw XMP_Error(kXMPErr_BadOptions, "Clone takes no options");
    }
    // The new handle has a MetaObject of its own, so pointing its root elsewhere does not affect
    // this object. Only the root pointer is shared, which makes the cost independent of the size
    // of the tree.
    SXMPMeta copy;
    // Sharing the root is the whole copy: the first write on either side copies the nodes on
    // its path (MakeWritable).
    MetaAccess::Object(copy).root = MetaAccess::Object(*this).root;
    return copy;
}

void SXMPMeta::EraseAll() {
    // A fresh root rather than clearing in place: the old one may be shared with clones.
    MetaAccess::Object(*this).root = detail::NewNode();
}

} // namespace orvtemporalxmp
