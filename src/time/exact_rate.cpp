#include "time/exact_rate.h"

#include "time/tick_arithmetic.h"
#include "time/time_string.h"

#include <orvtemporalxmp/temporal_types.h>

#include <cstdint>
#include <numeric>

namespace orvtemporalxmp::detail {

bool IsExactAtRate(std::int64_t ticks, std::int64_t numerator, std::int64_t denominator,
                   std::int64_t ticksPerSecond) {
    if (ticks == 0 || ticks == TIME_UNSPECIFIED) {
        return true;
    }
    const std::int64_t frames = TicksToFrameCount(ticks, numerator, denominator, ticksPerSecond);
    return FrameCountToTicks(frames, numerator, denominator, ticksPerSecond) == ticks;
}

std::int64_t SmallestExactWholeRate(std::int64_t ticks, std::int64_t ticksPerSecond) {
    if (ticks == 0 || ticks == TIME_UNSPECIFIED || ticksPerSecond <= 0) {
        return 1;
    }
    // |ticks| is a whole number of frames at N/1 when |ticks| * N is a multiple of the time
    // base, that is when N is a multiple of base / gcd(|ticks|, base). That N divides the base,
    // so a frame is a whole number of ticks and the count is read back without rounding. The
    // magnitude is unsigned so that INT64_MIN has one.
    const std::uint64_t base = static_cast<std::uint64_t>(ticksPerSecond);
    const std::uint64_t common = std::gcd(UnsignedMagnitude(ticks), base);
    return static_cast<std::int64_t>(base / common);
}

} // namespace orvtemporalxmp::detail
