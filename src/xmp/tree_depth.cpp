/*
 * Measures how many levels a property subtree has, using a heap-held stack instead of recursion,
 * and throws when a subtree placed at a given depth would pass the shared bound.
 */
#include "xmp/tree_depth.h"

#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {

std::size_t SubtreeLevels(const XmpNode& node, std::size_t cap) {
    std::size_t deepest = 1;
    std::vector<std::pair<const XmpNode*, std::size_t>> pending{{&node, 1}};
    // Reaching cap settles the answer, so the rest of the tree goes unvisited.
    while (!pending.empty() && deepest < cap) {
        // Copied, not bound by reference: pop_back ends the element's life, and visit may make the
        // vector reallocate.
        const auto [current, level] = pending.back();
        pending.pop_back();
        if (level > deepest) {
            deepest = level;
        }
        if (level >= cap) {
            continue;
        }
        // Most nodes are leaves: they count where they stand and need no visit of their own.
        const std::size_t next = level + 1;
        const auto visit = [&deepest, &pending, next](const XmpNodePtr& below) {
            if (below->children.empty() && below->qualifiers.empty()) {
                deepest = std::max(deepest, next);
            } else {
                pending.emplace_back(below.get(), next);
            }
        };
        for (const XmpNodePtr& child : current->children) {
            visit(child);
        }
        for (const XmpNodePtr& qualifier : current->qualifiers) {
            visit(qualifier);
        }
    }
    return deepest < cap ? deepest : cap;
}

// The deepest node would land at depth + levels - 1, so at depth 250 a subtree of 7 levels just
// fits (256) and one of 8 throws.
void CheckPlacementDepth(std::size_t depth, std::size_t levels, std::string_view path) {
    // Written so that neither operand can wrap: depth and levels are each at least 1.
    if (depth > kMaxTreeDepth || levels > kMaxTreeDepth - depth + 1) {
        throw XMP_Error(kXMPErr_BadParam, "The tree would nest deeper than " +
                                              std::to_string(kMaxTreeDepth) + " levels in path '" +
                                              std::string(path) + "'");
    }
}

} // namespace orvtemporalxmp::detail
