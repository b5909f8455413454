// Mapping times between nested timelines, and the spans they cover.
//
// A nested document's timeline is placed on the containing one so that its time `s` lands on
// `d`, scaled by `k` containing ticks per nested tick (negative for a span read backwards).
// These are pure functions of tick values, shared by the collector and the clipped pantry
// gathering.
#ifndef ORVTEMPORALXMP_TIME_TICK_MAPPING_H
#define ORVTEMPORALXMP_TIME_TICK_MAPPING_H

#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>

#include <algorithm>
#include <cstdint>

namespace orvtemporalxmp::detail {

// d + (t - s) * k; TIME_UNSPECIFIED stays TIME_UNSPECIFIED. With k exactly 1.0 the mapping is
// exact integer arithmetic; otherwise the offset is scaled in double precision and truncated
// toward zero. Every step stops at the ends of the 64-bit range instead of wrapping, so a time
// mapped past either end of the timeline lands on that end rather than on the far side of it,
// and a non-finite k (the scale of a zero-length source) sends every later time to the far end
// and every earlier time to the near end; a zero offset maps to d itself.
inline std::int64_t MapTicks(std::int64_t t, std::int64_t s, std::int64_t d, double k) {
    if (t == TIME_UNSPECIFIED) {
        return TIME_UNSPECIFIED;
    }
    const std::int64_t offset = SaturatingSub(t, s);
    if (k == 1.0) {
        return SaturatingAdd(d, offset);
    }
    return SaturatingAdd(d, DoubleToTicks(static_cast<double>(offset) * k));
}

// The inverse of MapTicks: s + (t - d) / k, with the same range rules.
inline std::int64_t UnmapTicks(std::int64_t t, std::int64_t s, std::int64_t d, double k) {
    if (t == TIME_UNSPECIFIED) {
        return TIME_UNSPECIFIED;
    }
    const std::int64_t offset = SaturatingSub(t, d);
    if (k == 1.0) {
        return SaturatingAdd(s, offset);
    }
    return SaturatingAdd(s, DoubleToTicks(static_cast<double>(offset) / k));
}

// A half-open interval [lo, hi) of ticks.
struct TickSpan {
    std::int64_t lo;
    std::int64_t hi;
};

// The span of a pair (a, b): from the smaller to the larger; when b equals a it covers the one
// tick [a, a + 1). At a == TIME_UNSPECIFIED that tick would leave the range, so the span is
// the empty [a, a).
inline TickSpan SpanOf(std::int64_t a, std::int64_t b) {
    if (b == a) {
        return TickSpan{a, a == kInt64Max ? a : a + 1};
    }
    return TickSpan{std::min(a, b), std::max(a, b)};
}

inline bool Overlaps(const TickSpan& x, const TickSpan& y) {
    return x.hi > y.lo && x.lo < y.hi;
}

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_TICK_MAPPING_H
