// Monotonic time for the timings of the performance self-check.
#ifndef ORVTEMPORALXMP_DIAGNOSTICS_STOPWATCH_H
#define ORVTEMPORALXMP_DIAGNOSTICS_STOPWATCH_H

#include <cstdint>

namespace orvtemporalxmp::detail {

// A high-resolution monotonic counter and its counts per second.
std::int64_t HighResolutionCounter();
std::int64_t HighResolutionFrequency();
// Milliseconds on the same monotonic clock.
std::int64_t MillisecondTickCount();

// Seconds between two readings: counter counts over the frequency; when the frequency is not
// positive the millisecond counts stand in, so that a broken counter gives a coarse figure
// rather than a division by zero. A clock that seems to run backwards gives 0.
double ElapsedSeconds(std::int64_t counterDelta, std::int64_t frequency,
                      std::int64_t millisecondDelta);

class Stopwatch {
public:
    Stopwatch() { Restart(); }
    void Restart();
    // Seconds since construction or the last Restart.
    double Seconds() const;

private:
    std::int64_t m_startCounter = 0;
    std::int64_t m_startMilliseconds = 0;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_DIAGNOSTICS_STOPWATCH_H
