#include "xmp/xmp_tree_equal.h"

#include "xmp/xmp_tree.h"

#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

bool SameNodeItself(const XmpNode& a, const XmpNode& b) {
    // Equal names have the same namespace too.
    return a.options == b.options && a.name == b.name && a.value == b.value &&
           a.children.size() == b.children.size() && a.qualifiers.size() == b.qualifiers.size();
}

} // namespace

bool SameSubtree(const XmpNode& a, const XmpNode& b) {
    // An explicit stack: trees read from files can be deep, and a comparison must not be the
    // thing that runs out of stack.
    std::vector<std::pair<const XmpNode*, const XmpNode*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [left, right] = pending.back();
        pending.pop_back();
        if (left == right) {
            continue;
        }
        if (!SameNodeItself(*left, *right)) {
            return false;
        }
        for (std::size_t i = 0; i < left->children.size(); ++i) {
            pending.emplace_back(left->children[i].get(), right->children[i].get());
        }
        for (std::size_t i = 0; i < left->qualifiers.size(); ++i) {
            pending.emplace_back(left->qualifiers[i].get(), right->qualifiers[i].get());
        }
    }
    return true;
}

bool SameTopLevelProperty(const SXMPMeta& a, const SXMPMeta& b, const char* ns, const char* name) {
    const XmpNodePtr* left = FindNamedChild(MetaAccess::Object(a).root->children, ns, name);
    const XmpNodePtr* right = FindNamedChild(MetaAccess::Object(b).root->children, ns, name);
    if (left == nullptr || right == nullptr) {
        return left == right;
    }
    return SameSubtree(**left, **right);
}

} // namespace orvtemporalxmp::detail
