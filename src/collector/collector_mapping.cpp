#include "collector/collector_mapping.h"

#include <algorithm>

namespace orvtemporalxmp::detail {

namespace {

// The end of a span given by its start and length, or TIME_UNSPECIFIED when the length is
// open or the end would pass the open end.
std::int64_t EndOf(std::int64_t start, std::int64_t duration) {
    if (duration == TIME_UNSPECIFIED || (duration > 0 && start >= TIME_UNSPECIFIED - duration)) {
        return TIME_UNSPECIFIED;
    }
    return SaturatingAdd(start, duration);
}

// Clamps into the document span, then into the window. The order would only tell when the two
// spans do not meet, and then no marker is reported.
std::int64_t Clamp(std::int64_t x, const PassSpans& spans) {
    return std::min(
        std::min(std::max(std::max(x, spans.document.lo), spans.window.lo), spans.document.hi),
        spans.window.hi);
}

} // namespace

PassValues TopPass(std::int64_t startTicks, std::int64_t durationTicks) {
    return PassValues{startTicks, startTicks, durationTicks, 1.0, startTicks, durationTicks};
}

PassSpans ComputePassSpans(const PassValues& pass) {
    PassSpans spans{};
    if (pass.sourceStart != TIME_UNSPECIFIED &&
        EndOf(pass.sourceStart, pass.sourceDuration) != TIME_UNSPECIFIED) {
        spans.documentEnd = MapTicks(SaturatingAdd(pass.sourceStart, pass.sourceDuration),
                                     pass.sourceStart, pass.destinationStart, pass.scale);
        spans.mappedDuration = SaturatingSub(spans.documentEnd, pass.destinationStart);
    } else {
        spans.documentEnd = TIME_UNSPECIFIED;
        spans.mappedDuration = TIME_UNSPECIFIED;
    }
    spans.document = SpanOf(pass.destinationStart, spans.documentEnd);
    spans.windowEnd = EndOf(pass.windowStart, pass.windowDuration);
    spans.window = SpanOf(pass.windowStart, spans.windowEnd);
    return spans;
}

MarkerPlacement PlaceMarker(const PassValues& pass, const PassSpans& spans, std::int64_t startTicks,
                            std::int64_t durationTicks, bool normalizeReversed) {
    // A marker whose end would pass the open end ("maximum" from a start after 0) ends there.
    const std::int64_t endTicks = SaturatingAdd(startTicks, durationTicks);
    const std::int64_t mappedStart =
        MapTicks(startTicks, pass.sourceStart, pass.destinationStart, pass.scale);
    const std::int64_t mappedEnd =
        MapTicks(endTicks, pass.sourceStart, pass.destinationStart, pass.scale);

    const TickSpan span = SpanOf(mappedStart, mappedEnd);
    MarkerPlacement placement{};
    placement.reported = Overlaps(span, spans.document) && Overlaps(span, spans.window);

    const std::int64_t clippedStart = Clamp(mappedStart, spans);
    const std::int64_t clippedEnd = Clamp(mappedEnd, spans);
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

DocumentReportSpan BaseDocumentReportSpan(const PassValues& pass, const PassSpans& spans) {
    return DocumentReportSpan{pass.destinationStart, spans.mappedDuration, false};
}

DocumentReportSpan ComponentReportSpan(const PassValues& pass, const PassSpans& spans,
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

NestedPass DeriveNestedPass(const PassValues& current, const PassSpans& currentSpans,
                            const IngredientPlacement& placement) {
    std::int64_t fromStart = placement.fromStart;
    std::int64_t fromDuration = placement.fromDuration;
    std::int64_t toStart = placement.toStart;
    std::int64_t toDuration = placement.toDuration;

    if (placement.reversedMapping) {
        if (fromDuration != TIME_UNSPECIFIED) {
            fromStart = SaturatingAdd(fromStart, fromDuration);
            fromDuration = SaturatingNeg(fromDuration);
        } else if (toDuration != TIME_UNSPECIFIED) {
            toStart = SaturatingAdd(toStart, toDuration);
            toDuration = SaturatingNeg(toDuration);
        }
    }
    if (toDuration == TIME_UNSPECIFIED) {
        toDuration = fromDuration;
    }
    if (fromDuration == TIME_UNSPECIFIED) {
        fromDuration = toDuration;
    }

    // fromDuration is 0 only with a different toDuration here: the quotient is then +-infinity
    // (NaN cannot arise, 0/0 being the equal case), which MapTicks handles.
    const double ratio = (toDuration == TIME_UNSPECIFIED || toDuration == fromDuration)
                             ? 1.0
                             : static_cast<double>(toDuration) / static_cast<double>(fromDuration);

    const std::int64_t nestedStart =
        MapTicks(toStart, current.sourceStart, current.destinationStart, current.scale);
    const double nestedScale = current.scale * ratio;
    std::int64_t nestedEnd = TIME_UNSPECIFIED;
    if (fromStart != TIME_UNSPECIFIED && EndOf(fromStart, fromDuration) != TIME_UNSPECIFIED) {
        nestedEnd =
            MapTicks(SaturatingAdd(fromStart, fromDuration), fromStart, nestedStart, nestedScale);
    }

    const TickSpan nestedSpan = SpanOf(nestedStart, nestedEnd);
    NestedPass nested{};
    nested.visit = Overlaps(nestedSpan, currentSpans.document);

    // The nested window is the part of the current window that the nested document covers,
    // taken between the bounds of the two spans, so that it holds whichever way round either
    // runs. Where they do not meet, the window is empty; a window given by the two ends
    // instead would turn into the gap between them (or, where they only touch, one tick past
    // the end of the request), and markers in it, at this level or further down, would be
    // reported outside the requested span.
    const std::int64_t windowLow = std::max(currentSpans.window.lo, nestedSpan.lo);
    const std::int64_t windowHigh = std::min(currentSpans.window.hi, nestedSpan.hi);
    const bool windowEmpty = windowHigh <= windowLow;
    const std::int64_t windowStart = windowEmpty ? kEmptyWindowStart : windowLow;
    const std::int64_t windowDuration = windowEmpty ? 0 : SaturatingSub(windowHigh, windowLow);
    nested.pass =
        PassValues{nestedStart, fromStart, fromDuration, nestedScale, windowStart, windowDuration};
    return nested;
}

} // namespace orvtemporalxmp::detail
