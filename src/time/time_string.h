// External time strings: a count of frames at a frame rate ("1800", "90f24",
// "1001f30000s1001") or "maximum" for TIME_UNSPECIFIED, and their conversion to and from ticks.
//
// The conversions are total. Rules beyond the plain arithmetic, each chosen so that no input
// divides by zero or overflows:
// - A rate or time base that is not positive (numerator, denominator or ticks per second of 0
//   or below) cannot be divided by: a time string read at it gives 0 ticks, and ticks written
//   at it give the count "0" (the rate suffix is still written as asked).
// - A time string whose exact value lies beyond the signed 64-bit range reads as the nearer end
//   of the range (INT64_MAX, which is TIME_UNSPECIFIED, or INT64_MIN).
// - Counts are read and written with their true magnitude, INT64_MIN included.
// - A numerator above the time base (a frame unit shorter than a tick) is converted exactly,
//   where rounding the ticks per frame to a whole number would be off by up to a factor of two.
#ifndef ORVTEMPORALXMP_TIME_TIME_STRING_H
#define ORVTEMPORALXMP_TIME_TIME_STRING_H

#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// ticks / 254016000000.0, with no special case for TIME_UNSPECIFIED.
double TicksToSeconds(std::int64_t ticks);

// Ticks of `count` frames at numerator/denominator frames per second, rounded to the nearest
// tick (an exact half away from zero).
std::int64_t FrameCountToTicks(std::int64_t count, std::int64_t numerator, std::int64_t denominator,
                               std::int64_t ticksPerSecond);

// Reads a time string counted at the default rate, unless the string states its own rate
// ("90f24" is 90 frames at 24/1 whatever the default).
std::int64_t ExternalTimeStringToTicks(std::string_view text, std::int64_t defaultNumerator,
                                       std::int64_t defaultDenominator,
                                       std::int64_t ticksPerSecond);

// As above, with the default rate in *numerator and *denominator; a rate that the string
// states is written back through them ("maximum" and strings without a rate leave them as
// they were). A null pointer stands for a default of 1 and receives nothing.
std::int64_t ExternalTimeStringToTicksAndRate(std::string_view text, std::int64_t* numerator,
                                              std::int64_t* denominator,
                                              std::int64_t ticksPerSecond);

// The nearest whole number of frames at numerator/denominator for `ticks` (an exact half
// frame away from zero).
std::int64_t TicksToFrameCount(std::int64_t ticks, std::int64_t numerator, std::int64_t denominator,
                               std::int64_t ticksPerSecond);

// Appends `ticks` as a time string: "maximum" for TIME_UNSPECIFIED and "0" for 0 (neither with
// a rate suffix), otherwise the frame count, followed when `appendRate` is set by "f", the
// numerator as given and, when the denominator is not 1, "s" and the denominator.
void AppendExternalTimeString(std::string* out, std::int64_t ticks, std::int64_t numerator,
                              std::int64_t denominator, std::int64_t ticksPerSecond,
                              bool appendRate);

// Replaces *out with the time string of AppendExternalTimeString; a null `out` is skipped.
void WriteExternalTimeString(std::string* out, std::int64_t ticks, std::int64_t numerator,
                             std::int64_t denominator, std::int64_t ticksPerSecond,
                             bool appendRate);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_TIME_STRING_H
