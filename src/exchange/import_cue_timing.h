// The timing line of a WebVTT cue or SubRip subtitle: "00:01:02.500 --> 00:01:04.000", then
// whatever settings the format allows.
#ifndef ORVTEMPORALXMP_EXCHANGE_IMPORT_CUE_TIMING_H
#define ORVTEMPORALXMP_EXCHANGE_IMPORT_CUE_TIMING_H

#include "exchange/import_support.h"

#include <cstdint>
#include <string_view>

namespace orvtemporalxmp::detail {

enum class CueClock {
    WebVTT, // [hh:]mm:ss.ttt, the hours two digits or more when present
    SubRip, // hh:mm:ss,ttt (also with '.', as many writers put it), the hours one digit or more
};

struct CueTiming {
    std::int64_t startTicks = 0;
    std::int64_t endTicks = 0;
    std::string_view settings; // what follows the end time, without the white space before it
};

// Reads `line` (number `lineNumber`) as a timing line; fails quoting the line: a start that is
// not a time, an arrow without an end ("cue without an end"), an end that is not a time.
CueTiming ReadCueTiming(const ImportContext& context, std::size_t lineNumber, std::string_view line,
                        CueClock clock);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_IMPORT_CUE_TIMING_H
