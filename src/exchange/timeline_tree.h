// The composition as a tree of nested documents, rebuilt from the nesting paths of a collection,
// for timeline formats that nest items as the composition nests documents.
//
// The root is the top document. Each distinct ingredient step met in a nesting path (the same
// instance, file, parts, mapping, mask and mapped span) is one child of the document it was met
// in, in the order the collection first names it; a document that two ingredients place twice
// is two children. Documents met only through component reports (no marker of theirs collected)
// are in the tree too.
//
// Every node has an axis of its own: its span on the top timeline [topStart, topEnd), always
// forwards, and the time its own axis shows at topStart (ownStart: the start of the ingredient's
// from-part). A time on the top timeline is at ownStart + (time - topStart) on the node's axis.
// Where an ingredient maps its from-part one to one and forwards, that axis is the nested
// document's own time; where it scales or reverses, the axis is the forward, unscaled view of
// the placement, and the node records the reversal.
#ifndef ORVTEMPORALXMP_EXCHANGE_TIMELINE_TREE_H
#define ORVTEMPORALXMP_EXCHANGE_TIMELINE_TREE_H

#include "exchange/marker_placement.h"

#include <orvtemporalxmp/provenance.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

struct TimelineNode {
    const XMPIngredientStep* step = nullptr; // null for the top document
    std::int64_t topStart = 0;
    std::int64_t topEnd = 0; // never before topStart
    std::int64_t ownStart = 0;
    // The rate the from-part's start is written in; 0/0 when it states none.
    std::int64_t rateNumerator = 0;
    std::int64_t rateDenominator = 0;
    std::vector<PlacedMarker> markers; // the document's own markers, in collection order
    std::vector<std::unique_ptr<TimelineNode>> children;
};

// Everything that tells two ingredient steps apart (instance, file, parts, mapping, mask and
// mapped span), as one map key: steps with equal keys reach the same placed document.
std::string NestingStepKey(const XMPIngredientStep& step);

// Builds the tree of `collection`, its markers placed by the rules of marker_placement.h (rules
// 1 to 3). An open-ended placement ends at the latest time the collection knows (noted).
std::unique_ptr<TimelineNode> BuildTimelineTree(const XMPProvenanceCollection& collection,
                                                std::vector<std::string>* notes);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_TIMELINE_TREE_H
