#include "collector/report_spans.h"

#include <algorithm>

namespace orvtemporalxmp::detail {

namespace {

// Clamps into the document span, then into the window. The order would only tell when the two
// spans do not meet, and then no marker is reported.
std::int64_t Clamp(std::int64_t x, const TickSpan& document, const TickSpan& window) {
    return std::min(std::min(std::max(std::max(x, document.lo), window.lo), document.hi),
                    window.hi);
}

} // namespace

MarkerPlacement PlaceMarker(const Pass& pass, const PassSpans& spans, std::int64_t startTicks,
                            std::int64_t durationTicks, bool normalizeReversed) {
    // A marker whose end would pass the open end ("maximum" from a start after 0) ends there.
    const std::int64_t endTicks = SaturatingAdd(startTicks, durationTicks);
    const std::int64_t mappedStart =
        MapTicks(startTicks, pass.sourceStart, pass.destinationStart, pass.scale);
    const std::int64_t mappedEnd =
        MapTicks(endTicks, pass.sourceStart, pass.destinationStart, pass.scale);

    const TickSpan span = SpanOf(mappedStart, mappedEnd);
    MarkerPlacement placement{};
    placement.reported = Overlaps(span, spans.document) && Overlaps(span, pass.window);

    const std::int64_t clippedStart = Clamp(mappedStart, spans.document, pass.window);
    const std::int64_t clippedEnd = Clamp(mappedEnd, spans.document, pass.window);
    placement.start = mappedStart;
    placement.duration = SaturatingSub(mappedEnd, mappedStart);
    placement.clippedStart = clippedStart;
    placement.clippedDuration = SaturatingSub(clippedEnd, clippedStart);
    placement.reversed = false;
    if (normalizeReversed && placement.duration < 0) {
        placement.start = mappedEnd;
        placement.duration = SaturatingSub(mappedStart, mappedEnd);
        placement.clippedStart = clippedEnd;
        placement.clippedDuration = SaturatingSub(clippedStart, clippedEnd);
        placement.reversed = true;
    }
    return placement;
}

DocumentReportSpan BaseDocumentReportSpan(const Pass& pass, const PassSpans& spans) {
    return DocumentReportSpan{pass.destinationStart, spans.mappedDuration, false};
}

DocumentReportSpan ComponentReportSpan(const Pass& pass, const PassSpans& spans,
                                       bool normalizeReversed) {
    // A NaN scale (an infinite ratio met with a zero one further up) is not below 0, so such
    // a document is reported "linear".
    const bool reversed = pass.scale < 0;
    if (normalizeReversed && reversed) {
        return DocumentReportSpan{SaturatingAdd(pass.destinationStart, spans.mappedDuration),
                                  SaturatingNeg(spans.mappedDuration), true};
    }
    return DocumentReportSpan{pass.destinationStart, spans.mappedDuration, reversed};
}

} // namespace orvtemporalxmp::detail
