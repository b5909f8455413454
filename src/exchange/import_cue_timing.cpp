/*
 * Turns one timing line into start and end ticks and a view of the settings. A single cursor,
 * `at`, moves left to right through the line: ReadClock takes it over the start time,
 * ReadCueTiming over the blanks and the arrow, and ReadClock again over the end time. ReadClock
 * only returns false on bad text; ReadCueTiming turns that into an error that quotes the line. The
 * steps after each check rely on Fail not returning.
 */
#include "exchange/import_cue_timing.h"

#include <orvtemporalxmp/xmp_types.h>

#include <string>

namespace orvtemporalxmp::detail {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Digits at *at, at most 18 of them so that the value fits; the count read goes to *count.
std::int64_t ReadDigits(std::string_view text, std::size_t* at, std::size_t* count) {
    std::int64_t value = 0;
    *count = 0;
    while (*at < text.size() && IsDigit(text[*at])) {
        // Digits past the eighteenth are skipped but still counted, so a caller refuses an
        // overlong field by its count and never sees an overflowed value.
        if (*count < 18) {
            value = value * 10 + (text[*at] - '0');
        }
        ++*count;
        ++*at;
    }
    return value;
}

// One clock time at *at, in milliseconds; false when the text there is not one.
bool ReadClock(std::string_view text, std::size_t* at, CueClock clock, std::int64_t* ms) {
    std::int64_t fields[3] = {0, 0, 0};
    std::size_t digits[3] = {0, 0, 0};
    int count = 0;
    while (true) {
        // A third ':' comes back here with count 3, and stopping now keeps the next write inside
        // the arrays.
        if (count == 3) {
            return false;
        }
        fields[count] = ReadDigits(text, at, &digits[count]);
        ++count;
        if (*at < text.size() && text[*at] == ':') {
            ++*at;
            continue;
        }
        break;
    }
    const bool separator =
        *at < text.size() && (text[*at] == (clock == CueClock::WebVTT ? '.' : ',') ||
                              (clock == CueClock::SubRip && text[*at] == '.'));
    if (!separator) {
        return false;
    }
    ++*at;
    std::size_t fractionDigits = 0;
    const std::int64_t fraction = ReadDigits(text, at, &fractionDigits);
    // Exactly three digits make the fraction milliseconds as it stands; ".5" is refused rather
    // than read as 5 ms.
    if (fractionDigits != 3) {
        return false;
    }
    if (count < 2 || (count == 2 && clock == CueClock::SubRip)) {
        return false; // SubRip always writes the hours
    }
    // Minutes and seconds are taken from the end because the hours may be absent: "01:02.500"
    // gives count 2, minutes 1, seconds 2 and so 62500 ms.
    const std::int64_t hours = count == 3 ? fields[0] : 0;
    const std::int64_t minutes = fields[count - 2];
    const std::int64_t seconds = fields[count - 1];
    // Absent hours count as two digits so that they pass the minimum for WebVTT below.
    const std::size_t hourDigits = count == 3 ? digits[0] : 2;
    const std::size_t minHourDigits = clock == CueClock::WebVTT ? 2 : 1;
    if (hourDigits < minHourDigits || hourDigits > 9 || digits[count - 2] != 2 ||
        digits[count - 1] != 2 || minutes > 59 || seconds > 59) {
        return false;
    }
    // At most nine digits of hours: far below the 64-bit range in milliseconds.
    *ms = ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction;
    return true;
}

} // namespace

CueTiming ReadCueTiming(const ImportContext& context, std::size_t lineNumber, std::string_view line,
                        CueClock clock) {
    const std::string place = LinePlace(lineNumber);
    const std::string quoted = "\"" + std::string(line) + "\"";
    std::size_t at = 0;
    std::int64_t startMs = 0;
    if (!ReadClock(line, &at, clock, &startMs)) {
        context.Fail(kXMPErr_BadParse, place, "the cue start is not a time in " + quoted);
    }
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    // The cursor is never past the end, so substr cannot throw; a shorter rest just fails to
    // match.
    if (line.substr(at, 3) != "-->") {
        context.Fail(kXMPErr_BadParse, place, "no \"-->\" after the cue start in " + quoted);
    }
    at += 3;
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    if (at == line.size()) {
        context.Fail(kXMPErr_BadParse, place, "cue without an end in " + quoted);
    }
    std::int64_t endMs = 0;
    // Something other than a blank right after the end time, as in "00:00:04,000x", makes the
    // whole time invalid.
    if (!ReadClock(line, &at, clock, &endMs) || (at < line.size() && !IsBlank(line[at]))) {
        context.Fail(kXMPErr_BadParse, place, "the cue end is not a time in " + quoted);
    }
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    CueTiming timing;
    timing.startTicks = context.FractionToTicks(place, startMs, 1, 1000);
    timing.endTicks = context.FractionToTicks(place, endMs, 1, 1000);
    // This is a view into the caller's text, so it is valid only as long as the characters behind
    // `line` are.
    timing.settings = line.substr(at);
    return timing;
}

} // namespace orvtemporalxmp::detail
