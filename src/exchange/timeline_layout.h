// Where everything of the timeline picture goes across, and in which lane.
//
// The layout is computed from the provenance records alone. Lanes run from top to bottom: one
// per track of the top document, in the order the collection first names them, then the
// nested documents, level by level, each level packed into as few lanes as its documents'
// spans allow, so a document always sits below the one it is nested in. Positions across are
// pixels; the drawing adds the heights.
#ifndef ORVTEMPORALXMP_EXCHANGE_TIMELINE_LAYOUT_H
#define ORVTEMPORALXMP_EXCHANGE_TIMELINE_LAYOUT_H

#include <orvtemporalxmp/timeline.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// Estimated advance of one character of a marker name, in pixels, at the picture's font size.
constexpr double kLabelCharacterWidth = 6.0;

// One drawn marker: one record, or several that fell on the same pixels of the lane.
struct TimelineGlyph {
    double x0 = 0;
    double x1 = 0; // equal to x0 for a point
    bool point = false;
    bool openEnd = false;             // runs to the end of the timeline
    std::vector<std::size_t> records; // indexes into the collection, the first one named
};

// A marker name under a lane, on one of two staggered rows.
struct TimelineLabel {
    double x = 0;
    int row = 0;
    std::string text;
};

struct TimelineLane {
    std::string label; // in the left margin
    bool nested = false;
    std::vector<TimelineGlyph> glyphs; // ordered across
    std::vector<TimelineLabel> labels;
};

// A nested document at its place on the top timeline.
struct TimelineBar {
    std::size_t lane = 0;
    int depth = 1;
    std::string name;  // the ingredient's file path, else the document's instance ID
    std::string title; // elided to fit inside the kept part of the bar
    // The mapped span before clipping, and what is left of it inside the spans of the
    // documents above it (empty when nothing is).
    double fullX0 = 0;
    double fullX1 = 0;
    double keptX0 = 0;
    double keptX1 = 0;
    bool kept = true;
    bool cutStart = false;
    bool cutEnd = false;
    bool openEnd = false;
    bool reversed = false; // seen backwards on the top timeline
    bool masked = false;   // its markers (and those below it) are hidden by a mask
    // The span in ticks, for the tooltip.
    std::int64_t mappedStart = 0;
    std::int64_t mappedEnd = 0;
};

struct TimelineLayout {
    int width = 0;
    double plotLeft = 0;
    double plotRight = 0;
    std::int64_t viewStart = 0;
    std::int64_t viewEnd = 0;
    std::vector<TimelineLane> lanes;
    std::vector<TimelineBar> bars;
    std::int64_t rulerStep = 0;
    std::vector<std::int64_t> rulerTicks;
    bool rulerHours = false;
    XMPFrameRate timecodeRate; // 0/0: no timecode under the labels
    bool windowShaded = false;
    double windowX0 = 0;
    double windowX1 = 0;
    std::size_t markerCount = 0;    // marker records in the collection
    std::size_t thinnedMarkers = 0; // markers drawn together with another one
    std::size_t thinnedGlyphs = 0;  // the glyphs that stand for more than one marker
    std::size_t hiddenLabels = 0;   // names left out for lack of room
    double X(std::int64_t ticks) const;
};

// Throws XMP_Error kXMPErr_BadParam when the width is out of range.
TimelineLayout LayOutTimeline(const XMPProvenanceCollection& collection,
                              const XMPTimelineOptions& options);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_TIMELINE_LAYOUT_H
