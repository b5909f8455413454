// Part strings: a path within a document, optionally ending in a time segment that names a
// range of it ("/path/more/time:1d2" is start 1 s, duration 2 s; "time:1r2" is from 1 s to
// 2 s; "time:5" gives a start only). Times inside are external time strings, always at
// kTicksPerSecond ticks per second.
#ifndef ORVTEMPORALXMP_TIME_PART_STRING_H
#define ORVTEMPORALXMP_TIME_PART_STRING_H

#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// Takes `part` apart. The path gets every "/" segment but a final time segment (a leading or
// trailing "/" is kept); without a time segment the start is 0 and the duration
// TIME_UNSPECIFIED. A range that gives only a start gets `durationForStartOnly`, and an end of
// "maximum" the duration TIME_UNSPECIFIED; "start r end" gives end - start (wrapping).
//
// The four rates are in/out: preset, they are the rates of a time that states none, and only
// a time that states its own rate overwrites them. Null outputs are skipped (a null rate then
// stands for 1). The path is assigned last, so it may be the string that `part` views.
void ReadPartString(std::string_view part, std::int64_t* startTime,
                    std::int64_t* startRateNumerator, std::int64_t* startRateDenominator,
                    std::int64_t* duration, std::int64_t* durationRateNumerator,
                    std::int64_t* durationRateDenominator, std::int64_t durationForStartOnly,
                    std::string* path);

// Replaces *out with `path`, "/" when the path is not empty, "time:" and the start, then "d"
// and the duration unless it equals `noDurationValue`. A rate with a zero term counts as 1/1,
// which is written as plain seconds; any other rate is written as a suffix. Where the rate
// cannot hold the time exactly, the time is written in ticks ("f254016000000"):
// - a rate over 1 at which the time is not a whole number of frames,
// - a numerator above the ticks per second at denominator 1 (a frame shorter than a tick),
// - a negative numerator or denominator, which cannot count frames at all.
// Rates over other denominators are rounded to the nearest frame.
void WritePartString(std::string* out, std::int64_t startTime, std::int64_t startRateNumerator,
                     std::int64_t startRateDenominator, std::int64_t duration,
                     std::int64_t durationRateNumerator, std::int64_t durationRateDenominator,
                     std::int64_t noDurationValue, std::string_view path);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_PART_STRING_H
