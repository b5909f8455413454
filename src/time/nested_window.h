// The window through which a walk of a composition sees each nested document.
//
// Both walks over a composition (the collector, which gathers markers onto the top timeline,
// and the clipped pantry step of adding an ingredient, which decides which nested documents
// are kept) go down one placement at a time. At every level they carry the same six values
// (a Pass): the document's own time `sourceStart` lands on `destinationStart` of the top
// timeline, `sourceDuration` ticks of the document are used, each scaled by `scale` top ticks
// per document tick, and the window [window.lo, window.hi) of the top timeline is still in
// use. The window is kept by its ends: a narrowed window can be longer than any duration the
// 64-bit range holds.
//
//   document time   sourceStart ------------> sourceStart + sourceDuration
//                        |   x scale                    |
//   top timeline    destinationStart -------> documentEnd     (the document span)
//                   window.lo --------------> window.hi       (the window span)
//
// NestedWindowOfPlacement is the one rule that takes a level down through a placement, so that
// the pantry keeps exactly the documents whose markers the collector can show.
//
// Every span is built by SpanOf, so it is half-open, the same whichever way round its ends are
// given, and a zero length covers one tick (but for one at TIME_UNSPECIFIED, which covers
// nothing). TIME_UNSPECIFIED marks an open end. Sums and differences that leave the 64-bit
// range saturate at its ends: an end past TIME_UNSPECIFIED is open, not wrapped round to the
// far past.
#ifndef ORVTEMPORALXMP_TIME_NESTED_WINDOW_H
#define ORVTEMPORALXMP_TIME_NESTED_WINDOW_H

#include "time/tick_mapping.h"

#include <cstdint>

namespace orvtemporalxmp::detail {

struct Pass {
    std::int64_t destinationStart;
    std::int64_t sourceStart;
    std::int64_t sourceDuration;
    double scale;
    TickSpan window;
};

// The pass of a top document: its time maps onto itself and the window is the request,
// [startTicks, startTicks + durationTicks) as SpanOf gives it, open with TIME_UNSPECIFIED.
Pass TopPass(std::int64_t startTicks, std::int64_t durationTicks);

struct PassSpans {
    // Where the used part of the document ends on the top timeline; TIME_UNSPECIFIED when the
    // source duration is open or its end leaves the range.
    std::int64_t documentEnd;
    // documentEnd - destinationStart; TIME_UNSPECIFIED with an open end.
    std::int64_t mappedDuration;
    TickSpan document;
};

PassSpans ComputePassSpans(const Pass& pass);

// A placement as read from an ingredient's part strings: the used stretch of the nested
// document (from) and where it lands in the containing one (to). A duration the part string
// does not state is TIME_UNSPECIFIED.
struct Placement {
    std::int64_t fromStart;
    std::int64_t fromDuration;
    std::int64_t toStart;
    std::int64_t toDuration;
    bool reversed; // partMapping is exactly "linear-reversed"
};

// The window that covers nothing; every window narrowed from it is empty too.
constexpr TickSpan kEmptyWindow{TIME_UNSPECIFIED, TIME_UNSPECIFIED};

struct NestedWindow {
    // The nested document's span on the top timeline.
    TickSpan span;
    // It overlaps the containing document's span: the collector visits the document (and
    // reports it, wherever the window is).
    bool meetsDocument;
    // It also overlaps the containing window: the document can show markers, and a clipped
    // pantry keeps it.
    bool meetsWindow;
    // The pass one level down. Its window is the part of the containing window that the
    // nested document covers, or kEmptyWindow when there is none.
    Pass pass;
};

// One level down through a placement in the document of `containing`.
//
// A reversed mapping turns the from-part round (or, when it is open, the to-part), so that
// the end of the used stretch lands on the start of the placement. A missing duration is
// taken from the other part. The scale is multiplied by to/from duration. A from-part of
// length 0 is a single instant held over the placement: there is no rate to scale by, so it
// maps at the containing scale, the instant landing on the placement's start; the nested
// document then covers that one tick, and what lies at the instant is seen with its own
// length, not stretched to the ends of the range.
NestedWindow NestedWindowOfPlacement(const Pass& containing, const PassSpans& containingSpans,
                                     const Placement& placement);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_NESTED_WINDOW_H
