/*
 * Turns one piece of time or rate text into ticks or a checked ratio and answers a fault code
 * instead of throwing. ReadStrictTimeText takes off the sign, picks one reader by the letters it
 * finds, and hands that reader the bare digits with the sign as a flag. The readers first check
 * the form, then build an unsigned 128-bit magnitude and compare it with the limit for its sign.
 * Only then does SignedTicks make it a signed value. Timecodes with frames and frame counts both
 * get their ticks from FrameStartMagnitude, so the same frame at the same rate gives the same tick
 * in either notation.
 */
#include "time/strict_time_text.h"

#include "time/exact_ratio.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string_view>

namespace orvtemporalxmp::detail {

namespace {

constexpr std::string_view kMaximumText = "maximum";
// Ticks per microsecond: a whole number, so six fraction digits of a second are exact.
constexpr std::uint64_t kTicksPerMicrosecond = kTicksPerSecond / 1000000;
constexpr std::size_t kExactFractionDigits = 6;
static_assert(kTicksPerMicrosecond * 1000000 == kTicksPerSecond, "whole ticks per microsecond");

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty text is refused too, so a caller that allows an empty part must test for that first, as
// ReadSeconds does.
bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return !text.empty();
}

// A run of digits as a number; false when it does not fit in 64 bits unsigned.
bool DigitsValue(std::string_view digits, std::uint64_t* value) {
    // The caller has already checked that there are only digits. An empty run gives 0, which
    // ReadSeconds relies on for ".5".
    std::uint64_t result = 0;
    for (char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so nothing wraps. For 18446744073709551615 the last step has
        // 1844674407370955161 on both sides and passes; a final 6 lowers the right side by one and
        // is refused.
        if (result > (~std::uint64_t{0} - digit) / 10) {
            return false;
        }
        result = result * 10 + digit;
    }
    *value = result;
    return true;
}

// Ticks of `fraction` (the digits after the decimal point) of a second, rounded to the nearest
// tick with an exact half up. The first six digits are whole ticks; the rest are multiplied by
// the ticks of a microsecond digit by digit from the right, which is exact at any length.
ExactUint128 FractionTicks(std::string_view fraction) {
    const std::string_view exact = fraction.substr(0, kExactFractionDigits);
    std::uint64_t micro = 0;
    // Missing digits count as zeros on the right: "5" becomes 500000 microseconds.
    for (std::size_t i = 0; i < kExactFractionDigits; ++i) {
        micro = micro * 10 + (i < exact.size() ? static_cast<std::uint64_t>(exact[i] - '0') : 0);
    }
    ExactUint128 ticks = static_cast<ExactUint128>(micro) * kTicksPerMicrosecond;
    if (fraction.size() > kExactFractionDigits) {
        const std::string_view rest = fraction.substr(kExactFractionDigits);
        std::uint64_t carry = 0;
        std::uint64_t firstDigit = 0;
        // Long multiplication from the last digit: each step leaves one decimal digit of the
        // product and carries the rest to the left. At the end the carry is the whole part and
        // firstDigit the first decimal. With a factor of 30, "25" gives 150 (digit 0, carry 15),
        // then 75 (digit 5, carry 7), which is 7.5. The carry stays below the factor, so 64 bits
        // are enough however long the text is.
        for (std::size_t i = rest.size(); i-- > 0;) {
            const std::uint64_t v =
                static_cast<std::uint64_t>(rest[i] - '0') * kTicksPerMicrosecond + carry;
            firstDigit = v % 10;
            carry = v / 10;
        }
        // The first decimal alone decides the rounding, so lower digits can be dropped. A long run
        // of nines may round up to a full second, which the caller's addition absorbs.
        ticks += carry + (firstDigit >= 5 ? 1 : 0);
    }
    return ticks;
}

// The limit of a magnitude with its sign: INT64_MIN has one more than INT64_MAX.
ExactUint128 MagnitudeLimit(bool negative) {
    return static_cast<ExactUint128>(kInt64Max) + (negative ? 1u : 0u);
}

// The callers have already compared the magnitude with MagnitudeLimit. The denominator of 1 leaves
// nothing to round.
TimeTextFault SignedTicks(ExactUint128 magnitude, bool negative, std::int64_t* ticks) {
    if (!RoundRatioToInt64(magnitude, 1, negative, ticks)) {
        return TimeTextFault::OutOfRange;
    }
    return TimeTextFault::None;
}

// Whole seconds and fraction digits to ticks.
TimeTextFault SecondsToTicks(ExactUint128 wholeSeconds, std::string_view fraction, bool negative,
                             std::int64_t* ticks) {
    // Past this many seconds the product could leave 128 bits; such a time is far out of range.
    if (wholeSeconds > (static_cast<ExactUint128>(1) << 64)) {
        return TimeTextFault::OutOfRange;
    }
    // At most 2^64 seconds times a 64-bit factor, plus at most one second of ticks, still fits in
    // 128 bits.
    const ExactUint128 magnitude =
        wholeSeconds * static_cast<std::uint64_t>(kTicksPerSecond) + FractionTicks(fraction);
    // Compared after rounding, so a fraction that rounds up past the limit is out of range as
    // well.
    if (magnitude > MagnitudeLimit(negative)) {
        return TimeTextFault::OutOfRange;
    }
    return SignedTicks(magnitude, negative, ticks);
}

// "12", "12.5", ".5", "12."
TimeTextFault ReadSeconds(std::string_view text, bool negative, std::int64_t* ticks) {
    // Splits at the first point; a second one stays in the fraction and fails the digit check
    // there.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Either side of the point may be empty, but not both: "." alone is not a time.
    if ((whole.empty() && fraction.empty()) || (!whole.empty() && !AllDigits(whole)) ||
        (!fraction.empty() && !AllDigits(fraction))) {
        return TimeTextFault::NotATime;
    }
    std::uint64_t seconds = 0;
    if (!DigitsValue(whole, &seconds)) {
        return TimeTextFault::OutOfRange;
    }
    return SecondsToTicks(seconds, fraction, negative, ticks);
}

// Two digits below 60.
bool ReadSexagesimal(std::string_view text, std::uint64_t* value) {
    // Exactly two digits, so "5" and "005" are both refused.
    if (text.size() != 2 || !AllDigits(text)) {
        return false;
    }
    *value = static_cast<std::uint64_t>((text[0] - '0') * 10 + (text[1] - '0'));
    return *value < 60;
}

// Expects text without its sign. Faults of form are reported before a range fault, and a missing
// rate before a bad frame field.
TimeTextFault ReadTimecode(std::string_view text, StrictRate rate, bool negative,
                           std::int64_t* ticks) {
    std::string_view fields[4];
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        // Reached with four fields stored only when another colon followed the fourth, so
        // "1:02:03:04:05" is refused before the array would be overrun.
        if (count == 4) {
            return TimeTextFault::NotATime;
        }
        fields[count++] = text.substr(start, colon - start);
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    // Two fields such as "5:30" are refused, as nothing tells whether they mean hours or minutes.
    if (count < 3) {
        return TimeTextFault::NotATime;
    }
    std::uint64_t hours = 0;
    std::uint64_t minutes = 0;
    std::uint64_t seconds = 0;
    const std::string_view secondsField = fields[2];
    // A fraction is looked for only without a frame field. In "0:00:02.5:10" the seconds field
    // stays "02.5" and fails the two-digit check.
    const std::size_t point = count == 3 ? secondsField.find('.') : std::string_view::npos;
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : secondsField.substr(point + 1);
    // After a point at least one digit is required here, so "00:01:02." is refused although
    // ReadSeconds takes "12.".
    if (!AllDigits(fields[0]) || !ReadSexagesimal(fields[1], &minutes) ||
        !ReadSexagesimal(secondsField.substr(0, point), &seconds) ||
        (point != std::string_view::npos && !AllDigits(fraction))) {
        return TimeTextFault::NotATime;
    }
    if (count == 4 && !AllDigits(fields[3])) {
        return TimeTextFault::NotATime;
    }
    if (!DigitsValue(fields[0], &hours)) {
        return TimeTextFault::OutOfRange;
    }
    const ExactUint128 wholeSeconds =
        static_cast<ExactUint128>(hours) * 3600 + minutes * 60 + seconds;
    if (count == 3) {
        return SecondsToTicks(wholeSeconds, fraction, negative, ticks);
    }
    // Only the form with frames needs a rate. The check must come before NominalFramesPerSecond,
    // which divides by the denominator.
    if (rate.numerator <= 0 || rate.denominator <= 0) {
        return TimeTextFault::NeedsRate;
    }
    const auto nominal = static_cast<std::uint64_t>(NominalFramesPerSecond(rate));
    std::uint64_t frame = 0;
    // A frame number too long for 64 bits is a bad frame, not a time out of range. At 30000/1001
    // the field runs from 00 to 29.
    if (!DigitsValue(fields[3], &frame) || frame >= nominal) {
        return TimeTextFault::BadFrame;
    }
    ExactUint128 frames = 0;
    // Hours can be any 64-bit number and the nominal rate nearly as large, so the product can pass
    // 128 bits. At 30000/1001, "00:01:00:10" is 60 * 30 + 10 = frame 1810.
    if (__builtin_mul_overflow(wholeSeconds, static_cast<ExactUint128>(nominal), &frames) ||
        __builtin_add_overflow(frames, static_cast<ExactUint128>(frame), &frames)) {
        return TimeTextFault::OutOfRange;
    }
    ExactUint128 magnitude = 0;
    if (!FrameStartMagnitude(frames, rate, &magnitude) || magnitude > MagnitudeLimit(negative)) {
        return TimeTextFault::OutOfRange;
    }
    return SignedTicks(magnitude, negative, ticks);
}

// "N", "N/D" or "NsD", both positive.
TimeTextFault ReadRateTerms(std::string_view text, StrictRate* rate) {
    // Splits at the first separator; a second one stays in the denominator and makes the rate bad.
    const std::size_t split = text.find_first_of("/s");
    const std::string_view numeratorText = text.substr(0, split);
    const std::string_view denominatorText =
        split == std::string_view::npos ? std::string_view("1") : text.substr(split + 1);
    std::uint64_t numerator = 0;
    std::uint64_t denominator = 0;
    // The digit checks must run before DigitsValue, which does not test its characters. The upper
    // limit keeps the casts below from changing the value.
    if (!AllDigits(numeratorText) || !AllDigits(denominatorText) ||
        !DigitsValue(numeratorText, &numerator) || !DigitsValue(denominatorText, &denominator) ||
        numerator == 0 || denominator == 0 || numerator > static_cast<std::uint64_t>(kInt64Max) ||
        denominator > static_cast<std::uint64_t>(kInt64Max)) {
        return TimeTextFault::BadRate;
    }
    rate->numerator = static_cast<std::int64_t>(numerator);
    rate->denominator = static_cast<std::int64_t>(denominator);
    return TimeTextFault::None;
}

// "90f24", "1001f30000s1001"
TimeTextFault ReadFrames(std::string_view text, std::size_t f, bool negative, std::int64_t* ticks) {
    // `f` is the position of the first 'f'; any later one falls into the rate text and gives
    // BadRate.
    const std::string_view countText = text.substr(0, f);
    if (!AllDigits(countText)) {
        return TimeTextFault::NotATime;
    }
    StrictRate rate;
    const TimeTextFault rateFault = ReadRateTerms(text.substr(f + 1), &rate);
    if (rateFault != TimeTextFault::None) {
        return rateFault;
    }
    std::uint64_t count = 0;
    ExactUint128 magnitude = 0;
    // "90f24" is 90 * ticksPerSecond / 24, or 3.75 seconds of ticks.
    if (!DigitsValue(countText, &count) || !FrameStartMagnitude(count, rate, &magnitude) ||
        magnitude > MagnitudeLimit(negative)) {
        return TimeTextFault::OutOfRange;
    }
    return SignedTicks(magnitude, negative, ticks);
}

// "123t"
TimeTextFault ReadTicks(std::string_view text, bool negative, std::int64_t* ticks) {
    // The caller guarantees a last character, so the size cannot wrap. A lone "t" leaves no digits
    // and is not a time.
    const std::string_view digits = text.substr(0, text.size() - 1);
    if (!AllDigits(digits)) {
        return TimeTextFault::NotATime;
    }
    std::uint64_t value = 0;
    // "9223372036854775808t" passes only with a minus sign, where it is INT64_MIN.
    if (!DigitsValue(digits, &value) || value > MagnitudeLimit(negative)) {
        return TimeTextFault::OutOfRange;
    }
    return SignedTicks(value, negative, ticks);
}

} // namespace

// One leading 'f' is dropped; "ff25" is a bad rate. On a fault *rate keeps its old value.
TimeTextFault ReadStrictRateText(std::string_view text, StrictRate* rate) {
    if (!text.empty() && text.front() == 'f') {
        text.remove_prefix(1);
    }
    return ReadRateTerms(text, rate);
}

TimeTextFault ReadStrictTimeText(std::string_view text, StrictRate rate, std::int64_t* ticks) {
    // Tested before the sign is removed, so "+maximum" falls through to ReadSeconds and is not a
    // time.
    if (text == kMaximumText) {
        *ticks = TIME_UNSPECIFIED;
        return TimeTextFault::None;
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return TimeTextFault::NotATime;
    }
    // The order decides which fault a mixed text gets: a colon wins over 'f', and 'f' over a final
    // 't', so "12ft" is read as a frame count with the bad rate "t".
    if (text.find(':') != std::string_view::npos) {
        return ReadTimecode(text, rate, negative, ticks);
    }
    const std::size_t f = text.find('f');
    if (f != std::string_view::npos) {
        return ReadFrames(text, f, negative, ticks);
    }
    if (text.back() == 't') {
        return ReadTicks(text, negative, ticks);
    }
    return ReadSeconds(text, negative, ticks);
}

// Both terms of the rate must be positive, since the numerator ends up in the divisor. On false
// *ticks is not written.
bool FrameStartMagnitude(ExactUint128 frames, StrictRate rate, ExactUint128* ticks) {
    // ticks = frames * denominator * ticksPerSecond / numerator, with the common factor of
    // the time base and the numerator taken out first so that common rates divide exactly.
    const auto numerator = static_cast<std::uint64_t>(rate.numerator);
    const auto base = static_cast<std::uint64_t>(kTicksPerSecond);
    const std::uint64_t common = std::gcd(base, numerator);
    ExactUint128 product = 0;
    if (__builtin_mul_overflow(frames, static_cast<ExactUint128>(rate.denominator), &product) ||
        __builtin_mul_overflow(product, static_cast<ExactUint128>(base / common), &product)) {
        return false;
    }
    const ExactUint128 divisor = numerator / common;
    ExactUint128 quotient = product / divisor;
    const ExactUint128 remainder = product % divisor;
    // True when the remainder is at least half the divisor. With a time base of 1000 and rate 24/1
    // the common factor is 8, so frame 1 is 125 / 3 = 41 remainder 2, and 2 >= 1 rounds it to 42.
    if (remainder >= divisor - remainder) {
        ++quotient;
    }
    *ticks = quotient;
    return true;
}

std::int64_t NominalFramesPerSecond(StrictRate rate) {
    const auto numerator = static_cast<std::uint64_t>(rate.numerator);
    const auto denominator = static_cast<std::uint64_t>(rate.denominator);
    // 24000/1001 is 23 remainder 977, hence 24, while 25/1 stays 25. A rate below one frame per
    // second gives 1, so frame 0 remains the one valid frame field.
    return static_cast<std::int64_t>(numerator / denominator +
                                     (numerator % denominator != 0 ? 1 : 0));
}

} // namespace orvtemporalxmp::detail
