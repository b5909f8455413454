/*
 * Converts between a numerator/denominator pair and its text by splitting at the letters and
 * leaving the digits to the number_text functions. Text of an unexpected shape is not rejected but
 * still yields a rate.
 */
#include "time/frame_rate_string.h"

#include "time/number_text.h"
#include "time/piece_split.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

void ReadRatePart(std::string_view ratePart, std::int64_t* numerator, std::int64_t* denominator) {
    std::string_view numeratorText;
    std::string_view denominatorText;
    // A second "s" makes the split fail, and the number reader then stops at the first:
    // "30000s1001s1" gives 30000/1.
    if (SplitInTwo(ratePart, 's', &numeratorText, &denominatorText)) {
        *numerator = ReadNumberText(numeratorText);
        *denominator = ReadNumberText(denominatorText);
    } else {
        *numerator = ReadNumberText(ratePart);
        *denominator = 1;
    }
}

void ReadFrameRateString(std::string_view text, std::int64_t* numerator,
                         std::int64_t* denominator) {
    // ReadRatePart writes through its pointers unchecked, so it gets locals; null outputs are
    // tested afterwards.
    std::int64_t readNumerator = 1;
    std::int64_t readDenominator = 1;
    std::string_view ignored;
    std::string_view ratePart;
    if (SplitInTwo(text, 'f', &ignored, &ratePart)) {
        ReadRatePart(ratePart, &readNumerator, &readDenominator);
    } else {
        // Text with two "f"s also lands here: "f24f25" gives 0/1, as no digit comes first.
        readNumerator = ReadNumberText(text);
    }
    if (numerator != nullptr) {
        *numerator = readNumerator;
    }
    if (denominator != nullptr) {
        *denominator = readDenominator;
    }
}

void AppendFrameRateString(std::string* out, std::int64_t numerator, std::int64_t denominator) {
    out->push_back('f');
    AppendNumberText(out, numerator);
    if (denominator != 1) {
        out->push_back('s');
        AppendNumberText(out, denominator);
    }
}

void WriteFrameRateString(std::string* out, std::int64_t numerator, std::int64_t denominator) {
    if (out == nullptr) {
        return;
    }
    out->clear();
    AppendFrameRateString(out, numerator, denominator);
}

} // namespace orvtemporalxmp::detail
