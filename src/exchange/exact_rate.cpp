// The exact-rate helpers for hosts, on the time layer's round-trip rule.
#include "time/exact_rate.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

namespace orvtemporalxmp {

bool IsTimeExactAtRate(std::int64_t ticks, XMPFrameRate rate) {
    return detail::IsExactAtRate(ticks, rate.numerator, rate.denominator, kTicksPerSecond);
}

XMPFrameRate SmallestExactRate(std::int64_t ticks) {
    return XMPFrameRate{detail::SmallestExactWholeRate(ticks, kTicksPerSecond), 1};
}

} // namespace orvtemporalxmp
