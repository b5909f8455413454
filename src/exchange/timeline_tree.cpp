/*
 * Turns the flat list of records into a tree of nested documents with the markers hung on their
 * nodes. BuildTimelineTree sends each record's nesting path through TreeBuilder, which reuses a
 * node where two paths share their leading steps and has PlaceNode position a new one. Nodes point
 * at steps inside the collection, so the collection has to outlive the tree.
 */
#include "exchange/timeline_tree.h"

#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

namespace orvtemporalxmp::detail {

namespace {

std::string DescribeStep(const XMPIngredientStep& step) {
    return "ingredient \"" + (step.filePath.empty() ? step.instanceID : step.filePath) + "\"";
}

// Needs node->step to be set and `notes` to be non-null. A collection without any known time
// passes kInt64Min, which is read as 0.
void PlaceNode(TimelineNode* node, std::int64_t latest, std::vector<std::string>* notes) {
    const XMPIngredientStep& step = *node->step;
    const std::int64_t start = step.mappedStart;
    const std::int64_t duration = step.mappedDuration;
    const std::int64_t known = latest == kInt64Min ? 0 : latest;
    std::int64_t end = 0;
    if (start == TIME_UNSPECIFIED) {
        node->topStart = node->topEnd = known;
        notes->push_back(DescribeStep(step) + ": its placement is open-ended; placed at " +
                         FormatSecondsText(known) + " s with no length");
    } else if (duration != TIME_UNSPECIFIED && duration < 0) {
        // A negative duration runs back from the start: start 10 with duration -4 covers 6 to 10,
        // which keeps topStart at or before topEnd.
        node->topStart = SaturatingAdd(start, duration);
        node->topEnd = start;
    } else if (duration != TIME_UNSPECIFIED && CheckedAdd(start, duration, &end) &&
               end != TIME_UNSPECIFIED) {
        node->topStart = start;
        node->topEnd = end;
    } else {
        // Also reached when start plus duration overflows or equals the unspecified marker. The
        // end never falls before the start: start 10 with a latest time of 8 gives 10 to 10.
        node->topStart = start;
        node->topEnd = std::max(start, known);
        notes->push_back(DescribeStep(step) + ": open-ended; ends at " +
                         FormatSecondsText(node->topEnd) +
                         " s, the latest time the collection knows");
    }

    std::int64_t rateNumerator = 1;
    std::int64_t rateDenominator = 1;
    std::int64_t duration2 = 0;
    std::int64_t durationNumerator = 1;
    std::int64_t durationDenominator = 1;
    std::string path;
    // Only the start and the rate are used; the other results are received because the call
    // demands them.
    XMPDocOpsTemporal::ParsePart(step.fromPart.c_str(), &node->ownStart, &rateNumerator,
                                 &rateDenominator, &duration2, &durationNumerator,
                                 &durationDenominator, TIME_UNSPECIFIED, &path);
    // A part written in plain seconds states no frame rate of its own.
    if (rateNumerator > 0 && rateDenominator > 0 && !(rateNumerator == 1 && rateDenominator == 1)) {
        node->rateNumerator = rateNumerator;
        node->rateDenominator = rateDenominator;
    }
}

class TreeBuilder {
public:
    TreeBuilder(std::int64_t latest, std::vector<std::string>* notes)
        : root_(std::make_unique<TimelineNode>()), latest_(latest), notes_(notes) {}

    TimelineNode* NodeOf(const XMPNestingPath& path) {
        TimelineNode* node = root_.get();
        for (const XMPIngredientStep& step : path) {
            // A single emplace both looks up and reserves the slot. The raw pointers kept here
            // stay valid when a children vector grows, since that moves the owning pointers and
            // not the nodes.
            auto [it, inserted] = children_[node].emplace(NestingStepKey(step), nullptr);
            if (inserted) {
                auto child = std::make_unique<TimelineNode>();
                child->step = &step;
                PlaceNode(child.get(), latest_, notes_);
                it->second = child.get();
                node->children.push_back(std::move(child));
            }
            node = it->second;
        }
        return node;
    }

    // Ends the builder's use: NodeOf has no root to start from afterwards.
    std::unique_ptr<TimelineNode> Take() { return std::move(root_); }

private:
    std::unique_ptr<TimelineNode> root_;
    std::int64_t latest_;
    std::vector<std::string>* notes_;
    std::map<const TimelineNode*, std::map<std::string, TimelineNode*>> children_;
};

} // namespace

std::string NestingStepKey(const XMPIngredientStep& step) {
    std::string key;
    for (const std::string* text :
         {&step.instanceID, &step.filePath, &step.toPart, &step.fromPart}) {
        // The zero byte after each text keeps "ab" and "c" from giving the same key as "a" and
        // "bc". Placement is part of the key, so one file nested at two times gets two nodes.
        key += *text;
        key += '\0';
    }
    key += step.reversed ? 'r' : '-';
    key += step.masked ? 'm' : '-';
    key += std::to_string(step.mappedStart) + ',' + std::to_string(step.mappedDuration);
    return key;
}

std::unique_ptr<TimelineNode> BuildTimelineTree(const XMPProvenanceCollection& collection,
                                                std::vector<std::string>* notes) {
    TreeBuilder builder(LatestKnownTime(collection), notes);
    std::vector<PlacedMarker> placed = PlaceMarkers(collection, notes);
    std::size_t next = 0;
    for (const XMPProvenanceRecord& record : collection) {
        // Called for every record, so a document whose markers were all left out still gets its
        // node.
        TimelineNode* node = builder.NodeOf(record.nestingPath);
        // PlaceMarkers keeps collection order and leaves some markers out, so the next placed
        // marker either belongs to this record or to a later one.
        if (next < placed.size() && placed[next].record == &record) {
            node->markers.push_back(placed[next++]);
        }
    }
    return builder.Take();
}

} // namespace orvtemporalxmp::detail
