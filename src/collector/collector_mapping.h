// The collector's time arithmetic, as pure functions of tick values.
//
// One pass of the collector over one document carries six values (PassValues): the document's
// own time `sourceStart` lands on `destinationStart` of the top timeline, `sourceDuration`
// ticks of the document are used, each scaled by `scale` top ticks per document tick, and the
// markers are looked for in the window [windowStart, windowStart + windowDuration) of the top
// timeline. The top document's pass maps its time onto itself (scale 1.0) and its window is
// the requested span.
//
//   document time   sourceStart ------------> sourceStart + sourceDuration
//                        |   x scale                    |
//   top timeline    destinationStart -------> documentEnd     (the document span)
//                   windowStart ------------> windowEnd       (the window span)
//
// Every span is built by SpanOf, so it is half-open, the same whichever way round its ends are
// given, and a zero length covers one tick (but for one at TIME_UNSPECIFIED, which covers
// nothing). TIME_UNSPECIFIED marks an open end. Sums and differences that leave the 64-bit
// range saturate at its ends: an end past TIME_UNSPECIFIED is open, not wrapped round to the
// far past. Mapping itself goes through MapTicks, the same function the clipped pantry
// gathering uses, so both agree on which nested documents are seen; it saturates a scaled
// offset that leaves the range before adding it to the destination start.
#ifndef ORVTEMPORALXMP_COLLECTOR_COLLECTOR_MAPPING_H
#define ORVTEMPORALXMP_COLLECTOR_COLLECTOR_MAPPING_H

#include "time/tick_mapping.h"

#include <cstdint>

namespace orvtemporalxmp::detail {

struct PassValues {
    std::int64_t destinationStart;
    std::int64_t sourceStart;
    std::int64_t sourceDuration;
    double scale;
    std::int64_t windowStart;
    std::int64_t windowDuration;
};

// The pass for the top document: its time maps onto itself and the window is the request.
PassValues TopPass(std::int64_t startTicks, std::int64_t durationTicks);

struct PassSpans {
    // Where the used part of the document ends on the top timeline; TIME_UNSPECIFIED when the
    // source duration is open or its end leaves the range.
    std::int64_t documentEnd;
    // documentEnd - destinationStart; TIME_UNSPECIFIED with an open end.
    std::int64_t mappedDuration;
    TickSpan document;
    // TIME_UNSPECIFIED for an open window.
    std::int64_t windowEnd;
    TickSpan window;
};

PassSpans ComputePassSpans(const PassValues& pass);

// Where a marker of the pass's document is reported, if at all.
struct MarkerPlacement {
    bool reported;
    std::int64_t start;
    std::int64_t duration;
    std::int64_t clippedStart;
    std::int64_t clippedDuration;
    // Reported as "linear-reversed": only with normalizeReversed and a marker that runs
    // backwards on the top timeline.
    bool reversed;
};

// A marker that starts at `startTicks` and lasts `durationTicks` in the document's own time.
// It is reported when its mapped span overlaps both the document span and the window; the
// clipped values are clamped to both. Without normalizeReversed a marker that runs backwards
// keeps its negative durations.
MarkerPlacement PlaceMarker(const PassValues& pass, const PassSpans& spans, std::int64_t startTicks,
                            std::int64_t durationTicks, bool normalizeReversed);

// The clipped span of a document report; document reports are neither tested against the
// window nor clipped.
struct DocumentReportSpan {
    std::int64_t clippedStart;
    std::int64_t clippedDuration;
    bool reversed; // "linear-reversed"
};

DocumentReportSpan BaseDocumentReportSpan(const PassValues& pass, const PassSpans& spans);
// A nested document read backwards (negative scale) is reported "linear-reversed"; with
// normalizeReversed its span is then given from its far end forwards.
DocumentReportSpan ComponentReportSpan(const PassValues& pass, const PassSpans& spans,
                                       bool normalizeReversed);

// An ingredient's placement as read from its part strings: the used stretch of the nested
// document (from) and where it lands in the containing one (to). A duration the part string
// does not state is TIME_UNSPECIFIED.
struct IngredientPlacement {
    std::int64_t fromStart;
    std::int64_t fromDuration;
    std::int64_t toStart;
    std::int64_t toDuration;
    bool reversedMapping; // partMapping is exactly "linear-reversed"
};

// The start of an empty window: a window of length 0 there covers nothing, and every window
// narrowed from it is empty too.
constexpr std::int64_t kEmptyWindowStart = TIME_UNSPECIFIED;

struct NestedPass {
    // The nested document's span overlaps the containing document's span (the window plays
    // no part: a nested document outside it is still visited, its markers are not reported).
    bool visit;
    PassValues pass;
};

// The pass one level down, through an ingredient of the document of `current`. Its window is
// the part of the current window that the nested document covers, or empty when there is
// none.
//
// A reversed mapping turns the from-part round (or, when it is open, the to-part), so that
// the end of the used stretch lands on the start of the placement. A missing duration is
// taken from the other part. The scale is multiplied by to/from duration; a from-part of
// length 0 under a to-part of another length gives an infinite scale, which MapTicks turns
// into the ends of the range (a zero offset maps to the destination itself): such a nested
// document covers the one tick at its destination start, and only its markers at the from
// start can be seen.
NestedPass DeriveNestedPass(const PassValues& current, const PassSpans& currentSpans,
                            const IngredientPlacement& placement);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_COLLECTOR_COLLECTOR_MAPPING_H
