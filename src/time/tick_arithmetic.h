// Checked, wrapping and saturating 64-bit helpers for tick arithmetic.
//
// Signed overflow is undefined in C++, so no helper here lets it happen. Mapping a time onto
// another timeline saturates: a sum past either end of the 64-bit range is that end, so a span
// that runs off the timeline stops at its edge instead of reappearing at the far side. The
// wrapping forms (two's complement, computed in unsigned arithmetic where wrap-around is
// defined) are for values read and turned round as stored, where the bits must come back as
// they went in. Every conversion from double to ticks goes through DoubleToTicks, which is
// total.
#ifndef ORVTEMPORALXMP_TIME_TICK_ARITHMETIC_H
#define ORVTEMPORALXMP_TIME_TICK_ARITHMETIC_H

#include <cmath>
#include <cstdint>
#include <limits>

namespace orvtemporalxmp::detail {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

inline std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

inline std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

inline std::int64_t WrapMul(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// -INT64_MIN wraps to INT64_MIN.
inline std::int64_t WrapNeg(std::int64_t a) {
    return static_cast<std::int64_t>(0u - static_cast<std::uint64_t>(a));
}

// Magnitude as unsigned, defined for INT64_MIN too.
inline std::uint64_t UnsignedMagnitude(std::int64_t a) {
    return a < 0 ? 0u - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
}

// True and *result = a + b when the sum fits; false (and *result wrapped) otherwise.
inline bool CheckedAdd(std::int64_t a, std::int64_t b, std::int64_t* result) {
    return !__builtin_add_overflow(a, b, result);
}

// True and *result = a - b when the difference fits; false (and *result wrapped) otherwise.
inline bool CheckedSub(std::int64_t a, std::int64_t b, std::int64_t* result) {
    return !__builtin_sub_overflow(a, b, result);
}

inline bool CheckedMul(std::int64_t a, std::int64_t b, std::int64_t* result) {
    return !__builtin_mul_overflow(a, b, result);
}

// Sums that stop at the ends of the 64-bit range instead of wrapping: a result past either end
// is that end. Used where a wrapped value would land at the far side of the timeline.
inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (CheckedAdd(a, b, &sum)) {
        return sum;
    }
    // Only operands of one sign overflow, and they overflow towards that sign.
    return b > 0 ? kInt64Max : kInt64Min;
}

inline std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) {
        return difference;
    }
    return b < 0 ? kInt64Max : kInt64Min;
}

inline std::int64_t SaturatingNeg(std::int64_t a) {
    return a == kInt64Min ? kInt64Max : -a;
}

// Truncates toward zero. Values beyond the 64-bit range saturate at its ends (so +infinity
// gives INT64_MAX, the open end); NaN gives 0. 2^63 is exactly representable as a double,
// and every double below it truncates to a value that fits.
inline std::int64_t DoubleToTicks(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (value >= kTwoTo63) {
        return kInt64Max;
    }
    if (value <= -kTwoTo63) {
        return kInt64Min;
    }
    return static_cast<std::int64_t>(value);
}

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_TICK_ARITHMETIC_H
