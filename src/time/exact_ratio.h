// Exact rounding of a ratio of large magnitudes to ticks.
#ifndef ORVTEMPORALXMP_TIME_EXACT_RATIO_H
#define ORVTEMPORALXMP_TIME_EXACT_RATIO_H

#include "time/tick_arithmetic.h"

#include <cstdint>

namespace orvtemporalxmp::detail {

// A product of a 64-bit count, a 64-bit rate term and the reduced time base can reach 189
// bits; callers check each product against 128 bits, and any product that does not fit is
// far past the 64-bit range of the result.
__extension__ typedef unsigned __int128 ExactUint128;

// The nearest whole number to numerator / denominator with the given sign, an exact half
// rounded away from zero. False when that number leaves the signed 64-bit range (a negative
// result may reach INT64_MIN) or the denominator is 0.
inline bool RoundRatioToInt64(ExactUint128 numerator, ExactUint128 denominator, bool negative,
                              std::int64_t* result) {
    if (denominator == 0) {
        return false;
    }
    ExactUint128 quotient = numerator / denominator;
    const ExactUint128 remainder = numerator % denominator;
    if (remainder >= denominator - remainder) {
        ++quotient;
    }
    const auto limit = static_cast<ExactUint128>(kInt64Max) + (negative ? 1u : 0u);
    if (quotient > limit) {
        return false;
    }
    const auto magnitude = static_cast<std::uint64_t>(quotient);
    *result = negative ? WrapNeg(static_cast<std::int64_t>(magnitude))
                       : static_cast<std::int64_t>(magnitude);
    return true;
}

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_EXACT_RATIO_H
