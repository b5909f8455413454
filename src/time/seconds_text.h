// Ticks as exact decimal seconds, written into a caller's buffer: the JSON writers put
// several such times into every report of a large collection, and a string for each would
// cost an allocation for most of them.
#ifndef ORVTEMPORALXMP_TIME_SECONDS_TEXT_H
#define ORVTEMPORALXMP_TIME_SECONDS_TEXT_H

#include <cstddef>
#include <cstdint>

namespace orvtemporalxmp::detail {

// Room for the longest text: a sign, 11 whole digits (the range holds about 3.6e7 s), a point
// and 9 decimals, with a margin.
constexpr std::size_t kSecondsTextCapacity = 32;

// Writes the text of FormatSecondsText(ticks) into `buffer`, which holds at least
// kSecondsTextCapacity bytes, and answers its length (no NUL is written).
std::size_t WriteSecondsText(std::int64_t ticks, char* buffer);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_SECONDS_TEXT_H
