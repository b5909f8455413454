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
#include <cmath>
#include <cstdint>

namespace orvtemporalxmp::detail {

// t - s as a double, even where the difference lies beyond the 64-bit range: the magnitude
// is taken in unsigned arithmetic, which holds any difference of two 64-bit values.
inline double WideDifference(std::int64_t t, std::int64_t s) {
    const auto ut = static_cast<std::uint64_t>(t);
    const auto us = static_cast<std::uint64_t>(s);
    return t >= s ? static_cast<double>(ut - us) : -static_cast<double>(us - ut);
}

// d + (t - s), exact, saturated at the ends of the range. The difference t - s alone may leave
// the range (a window from the far past puts s at INT64_MIN) while the result lies well inside
// it, so it is not saturated on its own: when it overflows, d - s is tried instead. When both
// overflow they do so on the same side (t - s past the top needs s < 0 and so t >= 0; d - s
// past the bottom would need s > 0), and the result lies past that end too.
inline std::int64_t ShiftTicks(std::int64_t t, std::int64_t s, std::int64_t d) {
    std::int64_t offset = 0;
    if (CheckedSub(t, s, &offset)) {
        return SaturatingAdd(d, offset);
    }
    if (CheckedSub(d, s, &offset)) {
        return SaturatingAdd(t, offset);
    }
    return t > s ? kInt64Max : kInt64Min;
}

// d + scale(t - s) for a scale other than 1 (`scale` multiplies or divides a double),
// truncated toward zero, saturated at the ends. An offset that fits is scaled as it stands; one
// beyond the range is scaled as a double, and when even the scaled offset is beyond the range,
// d is added in double precision as well.
template <typename Scale>
std::int64_t ScaleTicks(std::int64_t t, std::int64_t s, std::int64_t d, Scale scale) {
    std::int64_t offset = 0;
    if (CheckedSub(t, s, &offset)) {
        return SaturatingAdd(d, DoubleToTicks(scale(static_cast<double>(offset))));
    }
    const double scaled = scale(WideDifference(t, s));
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // NaN (a NaN scale) goes the first way, where it counts as no offset.
    if (!(std::fabs(scaled) >= kTwoTo63)) {
        return SaturatingAdd(d, DoubleToTicks(scaled));
    }
    return DoubleToTicks(scaled + static_cast<double>(d));
}

// d + (t - s) * k; TIME_UNSPECIFIED stays TIME_UNSPECIFIED. With k exactly 1.0 the mapping is
// exact integer arithmetic; otherwise the offset is scaled in double precision and truncated
// toward zero. The result stops at the ends of the 64-bit range instead of wrapping, so a time
// mapped past either end of the timeline lands on that end rather than on the far side of it,
// while one that lands inside the range lands where it belongs however far t lies from s.
// A non-finite k (the scale of a zero-length source) sends every later time to the far end
// and every earlier time to the near end; a zero offset maps to d itself.
inline std::int64_t MapTicks(std::int64_t t, std::int64_t s, std::int64_t d, double k) {
    if (t == TIME_UNSPECIFIED) {
        return TIME_UNSPECIFIED;
    }
    if (k == 1.0) {
        return ShiftTicks(t, s, d);
    }
    return ScaleTicks(t, s, d, [k](double offset) { return offset * k; });
}

// The inverse of MapTicks: s + (t - d) / k, with the same range rules.
inline std::int64_t UnmapTicks(std::int64_t t, std::int64_t s, std::int64_t d, double k) {
    if (t == TIME_UNSPECIFIED) {
        return TIME_UNSPECIFIED;
    }
    if (k == 1.0) {
        return ShiftTicks(t, d, s);
    }
    return ScaleTicks(t, d, s, [k](double offset) { return offset / k; });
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
