// The time ruler of the timeline picture: where its ticks go and what their labels say.
//
// Pure functions of tick values, so a table of spans can test them.
#ifndef ORVTEMPORALXMP_EXCHANGE_TIMELINE_RULER_H
#define ORVTEMPORALXMP_EXCHANGE_TIMELINE_RULER_H

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// The spacing of labelled ticks for a view of `spanTicks`, so that at most `maxTicks` fit:
// the smallest of 1, 2 and 5 times a power of ten below a second, then 1, 2, 5, 10, 15 and 30
// seconds and minutes, 1, 2, 3, 6 and 12 hours, then whole days in 1, 2, 5 steps. Never 0.
// With `frameTicks` (the length of a frame, when the ruler shows timecode) a step below a
// second is 1, 2, 5 or 10 frames, or half a second, and never less than a frame.
std::int64_t ChooseRulerStep(double spanTicks, int maxTicks, std::int64_t frameTicks = 0);

// The multiples of `stepTicks` in [viewStart, viewEnd]; none when the view is empty.
std::vector<std::int64_t> RulerTicks(std::int64_t viewStart, std::int64_t viewEnd,
                                     std::int64_t stepTicks);

// A label for `ticks` on a ruler with that step: "m:ss" (or "h:mm:ss" when `withHours`), with
// as many fraction digits as the step needs ("0:01.5", "0:00.04"); a leading "-" before zero.
std::string FormatRulerLabel(std::int64_t ticks, std::int64_t stepTicks, bool withHours);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_TIMELINE_RULER_H
