// SXMPUtils: path composition and subtree copies.
//
// CopySubtree never copies nodes: it places the source's node (or a renamed shallow copy of
// it, when the destination has another name) in the destination, and both trees share it
// from then on. Either side's next write through it copies the nodes on its path.
#include "xmp/tree_depth.h"
#include "xmp/xmp_node.h"
#include "xmp/xmp_path.h"
#include "xmp/xmp_tree.h"

#include <orvtemporalxmp/xmp_meta.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp {

using detail::MetaAccess;
using detail::XmpNode;
using detail::XmpNodePtr;
using detail::XmpPath;

namespace {

void CheckOutput(const std::string* path) {
    if (path == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null output path");
    }
}

bool IsStar(const char* text) {
    return std::strcmp(text, "*") == 0;
}

// The node to place under `nsURI`/`name`: the source itself when the names agree, otherwise a
// shallow copy that shares the children and qualifiers.
XmpNodePtr Renamed(const XmpNodePtr& source, const detail::InternedURI& nsURI,
                   std::string_view name) {
    if (source->nsURI() == nsURI && source->name == name) {
        return source;
    }
    auto copy = NewNode(*source);
    copy->name = detail::NodeName(nsURI, name);
    copy->options &= ~kXMP_PropIsQualifier;
    return copy;
}

// Puts each node in `nodes` into `container`, replacing a node of the same name.
void MergeByName(detail::NodeList* container, const detail::NodeList& nodes) {
    for (const XmpNodePtr& node : nodes) {
        const std::size_t at =
            detail::FindNamedChildIndex(*container, node->nsURI(), detail::LocalNameOf(*node));
        if (at < container->size()) {
            container->Slot(at) = node;
        } else {
            container->push_back(node);
        }
    }
}

bool EndsInQualifier(const XmpPath& path) {
    return path.steps.back().kind == detail::XmpStepKind::Qualifier;
}

} // namespace

void SXMPUtils::MakeArrayItemPath(const char* ns, const char* arrayPath, int index,
                                  std::string* path) {
    CheckOutput(path);
    detail::ExpandXmpPath(ns, arrayPath); // validates
    if (index == 0 || index < -1) {
        throw XMP_Error(kXMPErr_BadIndex, detail::kBadItemIndex);
    }
    std::string result = arrayPath;
    result += index == -1 ? std::string("[last()]") : "[" + std::to_string(index) + "]";
    *path = std::move(result);
}

void SXMPUtils::MakeStructFieldPath(const char* ns, const char* structPath, const char* fieldNS,
                                    const char* fieldName, std::string* path) {
    CheckOutput(path);
    detail::ExpandXmpPath(ns, structPath);
    const detail::XmpPathStep step = detail::MakeFieldStep(fieldNS, fieldName);
    *path = std::string(structPath) + "/" + step.name;
}

void SXMPUtils::MakeQualifierPath(const char* ns, const char* propPath, const char* qualNS,
                                  const char* qualName, std::string* path) {
    CheckOutput(path);
    detail::ExpandXmpPath(ns, propPath);
    const detail::XmpPathStep step = detail::MakeQualifierStep(qualNS, qualName);
    *path = std::string(propPath) + "/?" + step.name;
}

void SXMPUtils::CopySubtree(const SXMPMeta& source, SXMPMeta* dest, const char* sourceNS,
                            const char* sourceRoot, const char* destNS, const char* destRoot,
                            XMP_OptionBits options) {
    if (dest == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null output SXMPMeta pointer");
    }
    if (sourceNS == nullptr || sourceRoot == nullptr || destNS == nullptr || destRoot == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null namespace or path");
    }
    if (options != 0) {
        throw XMP_Error(kXMPErr_BadOptions, "CopySubtree takes no options");
    }
    const bool wholeSource = IsStar(sourceNS) && IsStar(sourceRoot);
    const bool wholeDest = IsStar(destNS) && IsStar(destRoot);
    if (IsStar(sourceNS) != IsStar(sourceRoot) || IsStar(destNS) != IsStar(destRoot)) {
        throw XMP_Error(kXMPErr_BadParam,
                        "\"*\" must be given for both the namespace and the root, or neither");
    }
    if (wholeDest && !wholeSource) {
        throw XMP_Error(kXMPErr_BadParam, "Copying one subtree needs a destination path");
    }

    // Taken before the destination changes: source and destination may be the same object.
    const XmpNodePtr sourceTop = MetaAccess::Object(source).root;
    XmpNodePtr& destTop = MetaAccess::Object(*dest).root;

    if (wholeSource && wholeDest) {
        const detail::NodeList properties = sourceTop->children;
        MergeByName(&detail::MakeWritable(destTop).children, properties);
        return;
    }

    const XmpPath destPath = detail::ExpandXmpPath(destNS, destRoot);
    if (EndsInQualifier(destPath)) {
        throw XMP_Error(kXMPErr_BadXPath, "Subtrees cannot be copied onto a qualifier in path '" +
                                              destPath.text + "'");
    }

    if (wholeSource) {
        const XmpNode* existing = detail::CheckWritePath(*destTop, destPath);
        if (existing != nullptr && !detail::IsStructNode(*existing)) {
            throw XMP_Error(kXMPErr_BadXPath,
                            "Destination is not a struct in path '" + destPath.text + "'");
        }
        const detail::NodeList properties = sourceTop->children;
        if (!properties.empty()) {
            // The properties become fields one level below the destination.
            const std::size_t depth = destPath.steps.size() + 1;
            detail::CheckPlacementDepth(
                depth, detail::SubtreeLevels(*sourceTop, detail::kMaxTreeDepth - depth + 3) - 1,
                destPath.text);
        }
        const detail::SlotRef ref = detail::WritableSlot(destTop, destPath);
        XmpNode& target = detail::MakeWritable(ref.slot());
        if (existing == nullptr) {
            target.options = kXMP_PropValueIsStruct;
        }
        MergeByName(&target.children, properties);
        return;
    }

    const XmpPath sourcePath = detail::ExpandXmpPath(sourceNS, sourceRoot);
    if (EndsInQualifier(sourcePath)) {
        throw XMP_Error(kXMPErr_BadXPath,
                        "Qualifiers cannot be copied alone in path '" + sourcePath.text + "'");
    }
    const XmpNodePtr* found = detail::FindNodeSlot(*sourceTop, sourcePath);
    if (found == nullptr) {
        throw XMP_Error(kXMPErr_BadXPath,
                        "Source subtree does not exist in path '" + sourcePath.text + "'");
    }
    const XmpNodePtr sourceNode = *found;

    detail::CheckWritePath(*destTop, destPath);
    // Every tree keeps within the bound, so a subtree moved no deeper than it was still fits;
    // only one placed deeper needs measuring.
    const std::size_t depth = destPath.steps.size();
    if (depth > sourcePath.steps.size()) {
        detail::CheckPlacementDepth(
            depth, detail::SubtreeLevels(*sourceNode, detail::kMaxTreeDepth - depth + 2),
            destPath.text);
    }
    const detail::XmpPathStep& last = destPath.steps.back();
    const bool toItem = last.kind != detail::XmpStepKind::Field;
    XmpNodePtr placed = toItem ? Renamed(sourceNode, detail::InternedURI(), detail::kArrayItemName)
                               : Renamed(sourceNode, last.nsURI, last.name);
    const detail::SlotRef ref = detail::WritableSlot(destTop, destPath);
    ref.slot() = std::move(placed);
}

} // namespace orvtemporalxmp
