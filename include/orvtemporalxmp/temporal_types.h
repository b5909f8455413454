// Time units shared by every part of the library.
//
// Times are counted in ticks, 254016000000 per second, in signed 64-bit integers. That base
// is a whole multiple of the usual frame and sample rates (24, 25, 30, 24000/1001, 30000/1001,
// 60000/1001, 44100, 48000, 96000, 192000 ...), so one frame at any of them is a whole number
// of ticks.
#ifndef ORVTEMPORALXMP_TEMPORAL_TYPES_H
#define ORVTEMPORALXMP_TEMPORAL_TYPES_H

#include <cstdint>

namespace orvtemporalxmp {

// Ticks per second.
constexpr std::int64_t kTicksPerSecond = 254016000000;

// A time or duration that is not given or open-ended; written "maximum" in time strings and
// sorted after every other time. The largest signed 64-bit value.
constexpr std::int64_t TIME_UNSPECIFIED = 9223372036854775807;

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_TEMPORAL_TYPES_H
