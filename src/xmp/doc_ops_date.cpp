/*
 * Turns a date record into the text stored with a history event, and produces that text for the
 * present moment. FormatEventDate first decides which of date, time and zone are present, then
 * checks their fields, and only then builds the text from left to right, returning at the first
 * piece that is absent. A bad field therefore throws before any text exists, and the number
 * helpers can rely on checked ranges. CurrentEventDate fills a record from the UTC clock and sends
 * it through the same function.
 */
#include "xmp/doc_ops_date.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace orvtemporalxmp::detail {

namespace {

// The widest values a history date writes: four digits of year, nine of nanoseconds.
constexpr XMP_Int32 kMaxYear = 9999;
constexpr XMP_Int32 kMaxNanoSecond = 999999999;

[[noreturn]] void ThrowBadDate(const std::string& what) {
    throw XMP_Error(kXMPErr_BadParam, "Bad date of a history event: " + what);
}

bool IsLeapYear(XMP_Int32 year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` must be 1 to 12, as it indexes the table directly; FormatEventDate checks the range and
// skips month 0 before it calls.
XMP_Int32 DaysInMonth(XMP_Int32 year, XMP_Int32 month) {
    constexpr XMP_Int32 kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

void AppendNumber(std::string* text, XMP_Int32 value, int width) {
    // Every value reaching here is range-checked, so 9 digits and a NUL always fit.
    char digits[12];
    // The '*' takes the width from the argument and pads with zeros, so 7 at width 2 gives "07".
    // The width is a minimum: a longer value is not cut.
    std::snprintf(digits, sizeof digits, "%0*d", width, static_cast<int>(value));
    *text += digits;
}

// ".5" for 500000000 ns: as many digits as needed, none for 0.
void AppendFraction(std::string* text, XMP_Int32 nanoSecond) {
    if (nanoSecond == 0) {
        return;
    }
    std::string digits;
    // Padding to nine digits first keeps the zeros after the point: 50000000 ns becomes
    // "050000000", then "05", and is written as ".05". The early return for 0 guarantees that a
    // digit other than '0' is found.
    AppendNumber(&digits, nanoSecond, 9);
    digits.erase(digits.find_last_not_of('0') + 1);
    *text += '.';
    *text += digits;
}

} // namespace

std::string FormatEventDate(const XMP_DateTime& date) {
    const bool hasDate = date.hasDate || date.year != 0 || date.month != 0 || date.day != 0;
    const bool hasTime = date.hasTime || date.hour != 0 || date.minute != 0 || date.second != 0 ||
                         date.nanoSecond != 0;
    const bool hasZone =
        date.hasTimeZone || date.tzSign != kXMP_TimeIsUTC || date.tzHour != 0 || date.tzMinute != 0;

    if (!hasDate) {
        ThrowBadDate("it has no date");
    }
    if (date.year < 0 || date.year > kMaxYear) {
        ThrowBadDate("the year is not between 0 and " + std::to_string(kMaxYear));
    }
    if (date.month < 0 || date.month > 12) {
        ThrowBadDate("the month is not between 1 and 12");
    }
    // Month 0 must not reach DaysInMonth, so a day without a month is left to the next check.
    // February 29 passes for 2024 and throws for 2023.
    if (date.day < 0 || (date.month != 0 && date.day > DaysInMonth(date.year, date.month))) {
        ThrowBadDate("the month has no such day");
    }
    if (date.month == 0 && date.day != 0) {
        ThrowBadDate("a day is given without a month");
    }
    if (hasTime) {
        if (date.month == 0 || date.day == 0) {
            ThrowBadDate("a time is given without a whole date");
        }
        if (date.hour < 0 || date.hour > 23 || date.minute < 0 || date.minute > 59 ||
            date.second < 0 || date.second > 59) {
            ThrowBadDate("the time of day is out of range");
        }
        if (date.nanoSecond < 0 || date.nanoSecond > kMaxNanoSecond) {
            ThrowBadDate("the nanoseconds are not between 0 and " + std::to_string(kMaxNanoSecond));
        }
    }
    // The zone is checked even when there is no time and it will not be written.
    if (hasZone) {
        if (date.tzSign < kXMP_TimeWestOfUTC || date.tzSign > kXMP_TimeEastOfUTC) {
            ThrowBadDate("the time-zone sign is not -1, 0 or +1");
        }
        if (date.tzHour < 0 || date.tzHour > 23 || date.tzMinute < 0 || date.tzMinute > 59) {
            ThrowBadDate("the time-zone offset is out of range");
        }
        if (date.tzSign == kXMP_TimeIsUTC && (date.tzHour != 0 || date.tzMinute != 0)) {
            ThrowBadDate("a time-zone offset is given for UTC");
        }
    }

    std::string text;
    AppendNumber(&text, date.year, 4);
    if (date.month == 0) {
        return text;
    }
    text += '-';
    AppendNumber(&text, date.month, 2);
    if (date.day == 0) {
        return text;
    }
    text += '-';
    AppendNumber(&text, date.day, 2);
    if (!hasTime) {
        return text;
    }
    text += 'T';
    AppendNumber(&text, date.hour, 2);
    text += ':';
    AppendNumber(&text, date.minute, 2);
    text += ':';
    AppendNumber(&text, date.second, 2);
    AppendFraction(&text, date.nanoSecond);
    if (!hasZone) {
        return text;
    }
    // The sign does not matter for a zero offset: -1, 0 and +1 all give 'Z'.
    if (date.tzHour == 0 && date.tzMinute == 0) {
        text += 'Z';
        return text;
    }
    // The sign is -1 or +1 here, since an offset with the UTC sign was rejected above.
    text += date.tzSign == kXMP_TimeEastOfUTC ? '+' : '-';
    AppendNumber(&text, date.tzHour, 2);
    text += ':';
    AppendNumber(&text, date.tzMinute, 2);
    return text;
}

std::string CurrentEventDate() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r, not gmtime: the library may be used from several threads.
    if (gmtime_r(&now, &utc) == nullptr) {
        throw XMP_Error(kXMPErr_InternalFailure, "The system clock gives no calendar date");
    }
    XMP_DateTime date;
    // std::tm counts years from 1900 and months from 0, so 126 and 11 stand for December 2026.
    date.year = utc.tm_year + 1900;
    date.month = utc.tm_mon + 1;
    date.day = utc.tm_mday;
    date.hour = utc.tm_hour;
    date.minute = utc.tm_min;
    // A leap second reads as :60; the event date stays in the range every reader accepts.
    date.second = utc.tm_sec > 59 ? 59 : utc.tm_sec;
    // The flags matter at midnight: with hour, minute and second all 0, only hasTime tells a time
    // from a missing one. hasTimeZone likewise makes the zero offset come out as 'Z'.
    date.hasDate = date.hasTime = date.hasTimeZone = true;
    return FormatEventDate(date);
}

} // namespace orvtemporalxmp::detail
