// How deep a property tree may nest: one bound for every way a tree comes to be (read from a
// packet, built through paths, grown by subtree copies) and for writing it out, so that
// whatever this layer holds it can write, and whatever it writes it can read back.
//
// Depth counts nodes from the top: a top-level property is at depth 1, its fields, items and
// qualifiers at depth 2, and so on.
#ifndef ORVTEMPORALXMP_XMP_TREE_DEPTH_H
#define ORVTEMPORALXMP_XMP_TREE_DEPTH_H

#include "xmp/xmp_node.h"

#include <cstddef>
#include <string_view>

namespace orvtemporalxmp::detail {

// The deepest trees this library writes itself (a pantry item holding tracks of markers with
// cue-point parameters) use about 10 levels; the bound keeps every recursive walk over a tree
// far from the end of the stack.
constexpr std::size_t kMaxTreeDepth = 256;

// Levels of the subtree at `node`, the node itself included (a simple value is 1), counting
// no further than `cap`: the answer is min(levels, cap), found without recursion.
std::size_t SubtreeLevels(const XmpNode& node, std::size_t cap = kMaxTreeDepth + 1);

// Throws kXMPErr_BadParam when a subtree of `levels` levels placed at `depth` would nest
// deeper than kMaxTreeDepth; `path` names the place in the message.
void CheckPlacementDepth(std::size_t depth, std::size_t levels, std::string_view path);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_TREE_DEPTH_H
