#include "diagnostics/stopwatch.h"

#include <chrono>

namespace orvtemporalxmp::detail {

namespace {
// Wall-clock time can jump (NTP, a user setting the date); only a steady clock gives
// durations that are never negative and never include such a jump.
using Clock = std::chrono::steady_clock;
} // namespace

std::int64_t HighResolutionCounter() {
    return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

std::int64_t HighResolutionFrequency() {
    return static_cast<std::int64_t>(Clock::period::den / Clock::period::num);
}

std::int64_t MillisecondTickCount() {
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
            .count());
}

double ElapsedSeconds(std::int64_t counterDelta, std::int64_t frequency,
                      std::int64_t millisecondDelta) {
    if (frequency > 0) {
        return counterDelta > 0 ? static_cast<double>(counterDelta) / static_cast<double>(frequency)
                                : 0.0;
    }
    return millisecondDelta > 0 ? static_cast<double>(millisecondDelta) / 1000.0 : 0.0;
}

void Stopwatch::Restart() {
    m_startCounter = HighResolutionCounter();
    m_startMilliseconds = MillisecondTickCount();
}

double Stopwatch::Seconds() const {
    return ElapsedSeconds(HighResolutionCounter() - m_startCounter, HighResolutionFrequency(),
                          MillisecondTickCount() - m_startMilliseconds);
}

} // namespace orvtemporalxmp::detail
