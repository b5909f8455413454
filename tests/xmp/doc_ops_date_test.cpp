/*
 * Checks how the date of a history event becomes ISO 8601 text and which dates are refused. Two
 * builders fill XMP_DateTime values and their presence flags, and the tests then alter single
 * fields to reach the odd cases. Tables pass the values to FormatEventDate and compare the text,
 * or the id and message of the error. The current date comes from the clock, so only its form is
 * checked.
 */
#include "xmp/doc_ops_date.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace orvtemporalxmp::detail {
namespace {

// Does not check ranges, so it also builds impossible dates. A month or day of 0 means it is not
// given: 2026, 12, 0 formats as "2026-12".
XMP_DateTime Date(XMP_Int32 year, XMP_Int32 month, XMP_Int32 day) {
    XMP_DateTime date;
    date.year = year;
    date.month = month;
    date.day = day;
    date.hasDate = true;
    return date;
}

// Sets all three flags, so a test that wants a local time or missing flags has to clear them
// afterwards.
XMP_DateTime DateTime(XMP_Int32 year, XMP_Int32 month, XMP_Int32 day, XMP_Int32 hour,
                      XMP_Int32 minute, XMP_Int32 second, XMP_Int8 tzSign = kXMP_TimeIsUTC,
                      XMP_Int32 tzHour = 0, XMP_Int32 tzMinute = 0) {
    XMP_DateTime date = Date(year, month, day);
    date.hour = hour;
    date.minute = minute;
    date.second = second;
    date.tzSign = tzSign;
    date.tzHour = tzHour;
    date.tzMinute = tzMinute;
    date.hasTime = true;
    date.hasTimeZone = true;
    return date;
}

TEST(DocOpsDate, FormatsIso8601) {
    XMP_DateTime withNanos = DateTime(2026, 12, 31, 6, 19, 39);
    // Half a second in nanoseconds. The fraction is written without trailing zeros, as ".5".
    withNanos.nanoSecond = 500000000;
    XMP_DateTime localTime = DateTime(2026, 12, 31, 6, 19, 39);
    localTime.hasTimeZone = false;
    XMP_DateTime noFlags = DateTime(2026, 12, 31, 6, 19, 39);
    // The date and time fields are not zero and so still count, but the zone's sign and offset are
    // all zero. Nothing then tells of a zone, and the text ends without "Z".
    noFlags.hasDate = noFlags.hasTime = noFlags.hasTimeZone = false;
    XMP_DateTime zoneWithoutTime = Date(2026, 12, 31);
    zoneWithoutTime.tzSign = kXMP_TimeEastOfUTC;
    zoneWithoutTime.tzHour = 2;

    struct Case {
        XMP_DateTime date;
        const char* text;
    };
    const Case cases[] = {
        {DateTime(2026, 12, 31, 6, 19, 39), "2026-12-31T06:19:39Z"},
        {DateTime(2026, 12, 31, 8, 19, 39, kXMP_TimeEastOfUTC, 2, 0), "2026-12-31T08:19:39+02:00"},
        {DateTime(2026, 12, 31, 1, 49, 39, kXMP_TimeWestOfUTC, 4, 30), "2026-12-31T01:49:39-04:30"},
        {DateTime(2026, 1, 1, 0, 0, 0, kXMP_TimeWestOfUTC, 0, 0), "2026-01-01T00:00:00Z"},
        {withNanos, "2026-12-31T06:19:39.5Z"},
        {localTime, "2026-12-31T06:19:39"},
        // fields that are set count as present even without their flags
        {noFlags, "2026-12-31T06:19:39"},
        {Date(2026, 12, 31), "2026-12-31"},
        {Date(2026, 12, 0), "2026-12"},
        {Date(2026, 0, 0), "2026"},
        {Date(2024, 2, 29), "2024-02-29"}, // leap year
        {Date(2000, 2, 29), "2000-02-29"},
        {zoneWithoutTime, "2026-12-31"}, // a zone needs a time
        {Date(0, 1, 1), "0000-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatEventDate(c.date), c.text);
    }
}

TEST(DocOpsDate, RefusesImpossibleDates) {
    // Each value starts out valid and has one field spoiled, so just one reason can apply.
    XMP_DateTime timeWithoutDay = DateTime(2026, 12, 31, 6, 0, 0);
    timeWithoutDay.day = 0;
    XMP_DateTime badNanos = DateTime(2026, 12, 31, 6, 0, 0);
    badNanos.nanoSecond = 1000000000;
    XMP_DateTime badSign = DateTime(2026, 12, 31, 6, 0, 0);
    badSign.tzSign = 2;

    struct Case {
        XMP_DateTime date;
        const char* reason;
    };
    // Many values sit one step past a limit, such as month 13, hour 24 or April 31. 1900 is
    // refused February 29 because a century year is a leap year only when divisible by 400, as
    // 2000 is.
    const Case cases[] = {
        {XMP_DateTime{}, "it has no date"},
        {Date(10000, 1, 1), "the year is not between 0 and 9999"},
        {Date(-1, 1, 1), "the year is not between 0 and 9999"},
        {Date(2026, 13, 1), "the month is not between 1 and 12"},
        {Date(2026, 4, 31), "the month has no such day"},
        {Date(2026, 2, 29), "the month has no such day"},
        {Date(1900, 2, 29), "the month has no such day"},
        {Date(2026, 0, 5), "a day is given without a month"},
        {timeWithoutDay, "a time is given without a whole date"},
        {DateTime(2026, 12, 31, 24, 0, 0), "the time of day is out of range"},
        {DateTime(2026, 12, 31, 6, 60, 0), "the time of day is out of range"},
        {DateTime(2026, 12, 31, 6, 0, -1), "the time of day is out of range"},
        {badNanos, "the nanoseconds are not between 0 and 999999999"},
        {badSign, "the time-zone sign is not -1, 0 or +1"},
        {DateTime(2026, 12, 31, 6, 0, 0, kXMP_TimeEastOfUTC, 24, 0),
         "the time-zone offset is out of range"},
        {DateTime(2026, 12, 31, 6, 0, 0, kXMP_TimeIsUTC, 2, 0),
         "a time-zone offset is given for UTC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Caught by hand because both the id and the message are compared. ADD_FAILURE is reached
        // only if the call returns without throwing.
        try {
            FormatEventDate(c.date);
            ADD_FAILURE() << "no error";
        } catch (const XMP_Error& error) {
            EXPECT_EQ(error.GetID(), kXMPErr_BadParam);
            EXPECT_EQ(std::string(error.GetErrMsg()),
                      std::string("Bad date of a history event: ") + c.reason);
        }
    }
}

// regex_match must match the whole text, so a fraction of a second or a numeric offset would fail.
TEST(DocOpsDate, NowIsUtcToTheSecond) {
    EXPECT_TRUE(
        std::regex_match(CurrentEventDate(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
}

} // namespace
} // namespace orvtemporalxmp::detail
