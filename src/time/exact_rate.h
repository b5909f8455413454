// Whether a time survives being stored as a count of frames, and the rate that keeps it.
//
// A stored time is a whole number of frames at a rate (see time_string.h): written as the
// nearest count, read back as that count's nearest tick. It comes back unchanged exactly when
// that round trip gives the same ticks, which is the one test here; 0 and TIME_UNSPECIFIED
// are written as themselves and always survive.
#ifndef ORVTEMPORALXMP_TIME_EXACT_RATE_H
#define ORVTEMPORALXMP_TIME_EXACT_RATE_H

#include <cstdint>

namespace orvtemporalxmp::detail {

// Whether `ticks` written at numerator/denominator and read back at it gives `ticks`. A rate
// that is not positive holds only 0 and TIME_UNSPECIFIED.
bool IsExactAtRate(std::int64_t ticks, std::int64_t numerator, std::int64_t denominator,
                   std::int64_t ticksPerSecond);

// The smallest whole rate N (denominator 1) at which `ticks` is a whole number of frames:
// ticksPerSecond / gcd(|ticks|, ticksPerSecond). 1 for 0 and TIME_UNSPECIFIED, which any rate
// holds; ticksPerSecond at most, which holds every tick count. A time base that is not
// positive gives 1.
std::int64_t SmallestExactWholeRate(std::int64_t ticks, std::int64_t ticksPerSecond);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_EXACT_RATE_H
