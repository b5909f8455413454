// The decimal numbers inside time, frame-rate and part strings.
//
// Reading is total: leading white space, an optional sign and the digits up to the first other
// character are taken and the rest is ignored. Text without a digit, and a number that does
// not fit in signed 64 bits, read as 0 (an overflow is not clamped: a count that was cut off
// would silently name a different time).
#ifndef ORVTEMPORALXMP_TIME_NUMBER_TEXT_H
#define ORVTEMPORALXMP_TIME_NUMBER_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// A null text argument reads as the empty text.
inline std::string_view ViewOf(const char* text) {
    return text == nullptr ? std::string_view() : std::string_view(text);
}

std::int64_t ReadNumberText(std::string_view text);

// Appends plain decimal: "-" for negative values, no plus sign, no leading zeros or spaces.
void AppendNumberText(std::string* out, std::int64_t value);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_NUMBER_TEXT_H
