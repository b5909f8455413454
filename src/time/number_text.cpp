#include "time/number_text.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

namespace {

// The C locale's white space; the library never consults the process locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::int64_t ReadNumberText(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Accumulate the magnitude unsigned: 2^63 itself is a valid magnitude (INT64_MIN), and
    // the overflow test stays free of signed arithmetic.
    constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    bool anyDigit = false;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
        if (magnitude > (kMaxMagnitude - digit) / 10) {
            return 0;
        }
        magnitude = magnitude * 10 + digit;
        anyDigit = true;
    }
    if (!anyDigit) {
        return 0;
    }
    if (negative) {
        return static_cast<std::int64_t>(0u - magnitude);
    }
    if (magnitude == kMaxMagnitude) {
        return 0;
    }
    return static_cast<std::int64_t>(magnitude);
}

void AppendNumberText(std::string* out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out->append(buffer, result.ptr);
}

} // namespace orvtemporalxmp::detail
