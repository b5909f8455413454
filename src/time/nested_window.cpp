#include "time/nested_window.h"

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

// A stretch [start, start + duration) without an end of its own.
bool IsOpen(std::int64_t start, std::int64_t duration) {
    return start == TIME_UNSPECIFIED || EndOf(start, duration) == TIME_UNSPECIFIED;
}

// The end of the stretch mapped so that `start` lands on `destination`; open when the
// stretch is.
std::int64_t MappedEnd(std::int64_t start, std::int64_t duration, std::int64_t destination,
                       double scale) {
    if (IsOpen(start, duration)) {
        return TIME_UNSPECIFIED;
    }
    return MapTicks(SaturatingAdd(start, duration), start, destination, scale);
}

} // namespace

Pass TopPass(std::int64_t startTicks, std::int64_t durationTicks) {
    return Pass{startTicks, startTicks, durationTicks, 1.0,
                SpanOf(startTicks, EndOf(startTicks, durationTicks))};
}

PassSpans ComputePassSpans(const Pass& pass) {
    PassSpans spans{};
    spans.documentEnd =
        MappedEnd(pass.sourceStart, pass.sourceDuration, pass.destinationStart, pass.scale);
    // A closed stretch may still map to the open end; its length is then measured to there.
    spans.mappedDuration = IsOpen(pass.sourceStart, pass.sourceDuration)
                               ? TIME_UNSPECIFIED
                               : SaturatingSub(spans.documentEnd, pass.destinationStart);
    spans.document = SpanOf(pass.destinationStart, spans.documentEnd);
    return spans;
}

NestedWindow NestedWindowOfPlacement(const Pass& containing, const PassSpans& containingSpans,
                                     const Placement& placement) {
    std::int64_t fromStart = placement.fromStart;
    std::int64_t fromDuration = placement.fromDuration;
    std::int64_t toStart = placement.toStart;
    std::int64_t toDuration = placement.toDuration;

    if (placement.reversed) {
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

    const double ratio =
        (toDuration == TIME_UNSPECIFIED || toDuration == fromDuration || fromDuration == 0)
            ? 1.0
            : static_cast<double>(toDuration) / static_cast<double>(fromDuration);
    const double nestedScale = containing.scale * ratio;
    const std::int64_t nestedStart =
        MapTicks(toStart, containing.sourceStart, containing.destinationStart, containing.scale);
    const std::int64_t nestedEnd = MappedEnd(fromStart, fromDuration, nestedStart, nestedScale);

    NestedWindow nested{};
    nested.span = SpanOf(nestedStart, nestedEnd);
    nested.meetsDocument = Overlaps(nested.span, containingSpans.document);
    nested.meetsWindow = nested.meetsDocument && Overlaps(nested.span, containing.window);

    // The window is taken between the bounds of the two spans, so that it holds whichever way
    // round either runs. Where they do not meet, it is empty; a window given by the two ends
    // instead would turn into the gap between them (or, where they only touch, one tick past
    // the end of the request), and markers in it, at this level or further down, would be
    // shown outside the requested span.
    const TickSpan window{std::max(containing.window.lo, nested.span.lo),
                          std::min(containing.window.hi, nested.span.hi)};
    nested.pass = Pass{nestedStart, fromStart, fromDuration, nestedScale,
                       window.hi <= window.lo ? kEmptyWindow : window};
    return nested;
}

} // namespace orvtemporalxmp::detail
