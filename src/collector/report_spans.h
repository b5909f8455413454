// Where the collector files what it finds in one pass: the mapped and clipped span of each
// marker, and the span of each document report. Pure functions of tick values; the passes
// themselves, and the rule that takes a walk one level down, are in time/nested_window.h.
#ifndef ORVTEMPORALXMP_COLLECTOR_REPORT_SPANS_H
#define ORVTEMPORALXMP_COLLECTOR_REPORT_SPANS_H

#include "time/nested_window.h"

#include <cstdint>

namespace orvtemporalxmp::detail {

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
MarkerPlacement PlaceMarker(const Pass& pass, const PassSpans& spans, std::int64_t startTicks,
                            std::int64_t durationTicks, bool normalizeReversed);

// The clipped span of a document report; document reports are neither tested against the
// window nor clipped.
struct DocumentReportSpan {
    std::int64_t clippedStart;
    std::int64_t clippedDuration;
    bool reversed; // "linear-reversed"
};

DocumentReportSpan BaseDocumentReportSpan(const Pass& pass, const PassSpans& spans);
// A nested document read backwards (negative scale) is reported "linear-reversed"; with
// normalizeReversed its span is then given from its far end forwards.
DocumentReportSpan ComponentReportSpan(const Pass& pass, const PassSpans& spans,
                                       bool normalizeReversed);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_COLLECTOR_REPORT_SPANS_H
