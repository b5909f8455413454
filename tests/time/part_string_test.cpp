/*
 * Checks the strings that name a part of a document: an optional path, then a last segment "time:"
 * with a start and either "d" and a duration or "r" and an end. Each time may carry its own frame
 * rate. The reader tests go through Parse and the writer tests mostly through Write, and a round
 * trip joins the two. Times are in ticks, 254016000000 to the second, and rates are numerator and
 * denominator pairs.
 */
#include "time/part_string.h"

#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvtemporalxmp::detail {
namespace {

constexpr std::int64_t kSecond = kTicksPerSecond;
constexpr std::int64_t kU = TIME_UNSPECIFIED;

// The rates are inputs as well as outputs: a time without a stated rate is read at the preset,
// here 1/1, so plain numbers mean seconds. Path, start and duration begin with values the reader
// must overwrite.
struct Parsed {
    std::string path = "stale";
    std::int64_t start = -1;
    std::int64_t duration = -1;
    std::int64_t startNumerator = 1;
    std::int64_t startDenominator = 1;
    std::int64_t durationNumerator = 1;
    std::int64_t durationDenominator = 1;
};

Parsed Parse(const char* part, std::int64_t durationForStartOnly = kU) {
    Parsed p;
    ReadPartString(part, &p.start, &p.startNumerator, &p.startDenominator, &p.duration,
                   &p.durationNumerator, &p.durationDenominator, durationForStartOnly, &p.path);
    return p;
}

// Only the last segment can hold a range, so "/time:1d2/x" is all path. After "r" the number is an
// end, and the duration is end minus start: "time:1r2" gives 1 s, and "time:2r", whose end reads
// as 0, gives -2 s. A repeated "d" or "r" spoils the whole range, leaving start 0 and an open
// duration, yet the path is still split off.
TEST(PartString, ReadsPathAndRange) {
    struct Case {
        const char* part;
        const char* path;
        std::int64_t start;
        std::int64_t duration;
    };
    const Case cases[] = {
        {"", "", 0, kU},
        {"abc def", "abc def", 0, kU},
        {"/", "/", 0, kU},
        {"time:1d2", "", kSecond, 2 * kSecond},
        {"time:1r2", "", kSecond, kSecond},
        {"/time:1d2", "", kSecond, 2 * kSecond},
        {"/path", "/path", 0, kU},
        {"/path/more", "/path/more", 0, kU},
        {"/path/more/another", "/path/more/another", 0, kU},
        {"/path/more/time:1d2", "/path/more", kSecond, 2 * kSecond},
        {"path/more/time:1d2", "path/more", kSecond, 2 * kSecond},
        {"/path/more/junk:abcdef", "/path/more/junk:abcdef", 0, kU},
        {"time:5", "", 5 * kSecond, kU},
        {"time:1dmaximum", "", kSecond, kU},
        {"time:10rmaximum", "", 10 * kSecond, kU},
        {"time:1d2d3", "", 0, kU},
        {"time:1r2r3", "", 0, kU},
        {"time:", "", 0, kU},
        {"time", "time", 0, kU},
        {"a:b", "a:b", 0, kU},
        {":1d2", ":1d2", 0, kU},
        {"/time:1d2/x", "/time:1d2/x", 0, kU},
        {"/path/", "/path/", 0, kU},
        {"//", "//", 0, kU},
        // Every ":" piece before the range is "time".
        {"time:time:1d2", "", kSecond, 2 * kSecond},
        {"time:x:1d2", "time:x:1d2", 0, kU},
        // "d" is looked for before "r"; the start "1r2" then reads as the number 1.
        {"time:1r2d3", "", kSecond, 3 * kSecond},
        // Unreadable numbers count as 0.
        {"time:xdy", "", 0, 0},
        {"time:2r", "", 2 * kSecond, -2 * kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const Parsed p = Parse(c.part);
        EXPECT_EQ(p.path, c.path);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.duration, c.duration);
        // No case states a rate, so the presets must come back unchanged.
        EXPECT_EQ(p.startNumerator, 1);
        EXPECT_EQ(p.durationDenominator, 1);
    }
}

TEST(PartString, StatedRatesOverwriteThePresets) {
    Parsed p = Parse("/x/time:10f24d48f24");
    EXPECT_EQ(p.path, "/x");
    // One frame at 24/1 is 10584000000 ticks; the start is 10 of them and the duration 48, which
    // is 2 s.
    EXPECT_EQ(p.start, 105840000000);
    EXPECT_EQ(p.duration, 508032000000);
    EXPECT_EQ(p.startNumerator, 24);
    EXPECT_EQ(p.startDenominator, 1);
    EXPECT_EQ(p.durationNumerator, 24);
    EXPECT_EQ(p.durationDenominator, 1);

    // The end is read at the duration's rate, and only that rate changes.
    p = Parse("time:1r2f30");
    EXPECT_EQ(p.start, kSecond);
    // Two frames at 30/1 are 16934400000 ticks, less the start of 254016000000.
    EXPECT_EQ(p.duration, -237081600000);
    EXPECT_EQ(p.startNumerator, 1);
    EXPECT_EQ(p.durationNumerator, 30);

    p = Parse("time:1001f30000s1001dmaximum");
    // A frame at 30000/1001 is 8475667200 ticks, and this is 1001 of them.
    EXPECT_EQ(p.start, 8484142867200);
    EXPECT_EQ(p.startNumerator, 30000);
    EXPECT_EQ(p.startDenominator, 1001);
    EXPECT_EQ(p.duration, kU);
    EXPECT_EQ(p.durationNumerator, 1);
}

TEST(PartString, PresetRatesApplyToTimesWithoutOne) {
    Parsed p;
    p.startNumerator = 25;
    p.durationNumerator = 30000;
    p.durationDenominator = 1001;
    ReadPartString("time:25d30", &p.start, &p.startNumerator, &p.startDenominator, &p.duration,
                   &p.durationNumerator, &p.durationDenominator, kU, &p.path);
    EXPECT_EQ(p.start, kSecond);
    // 30 frames of 8475667200 ticks at the preset 30000/1001, slightly more than a second.
    EXPECT_EQ(p.duration, 254270016000);
    EXPECT_EQ(p.startNumerator, 25);
    EXPECT_EQ(p.durationNumerator, 30000);
}

TEST(PartString, StartOnlyRangeTakesCallersDuration) {
    // The caller's duration fills in for a time segment that states none; a stated duration wins
    // over it.
    EXPECT_EQ(Parse("time:5", 7).duration, 7);
    EXPECT_EQ(Parse("time:5d1", 7).duration, kSecond);
    EXPECT_EQ(Parse("/p", 7).duration, kU); // no time segment at all
}

TEST(PartString, RangeEndWrapsInsteadOfOverflowing) {
    const Parsed p =
        Parse("time:-9223372036854775808f254016000000r9223372036854775806f254016000000");
    EXPECT_EQ(p.start, INT64_MIN);
    EXPECT_EQ(p.duration, -2); // (2^63 - 2) - (-2^63), wrapped
    // An end that reads as the open end keeps the duration open.
    EXPECT_EQ(Parse("time:1r99999999999").duration, kU);
}

TEST(PartString, SkipsNullOutputsAndMayReadFromItsOwnPath) {
    ReadPartString("/p/time:1d2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kU,
                   nullptr);
    std::int64_t start = 0;
    std::string path = "/p/time:1f24d2";
    // The path is input and output at once, so the reader must be done with the text before it
    // replaces it. The rate "f24" still applies to the start although its outputs are null.
    ReadPartString(path, &start, nullptr, nullptr, nullptr, nullptr, nullptr, kU, &path);
    EXPECT_EQ(path, "/p");
    EXPECT_EQ(start, 10584000000);
}

struct WriteCase {
    std::int64_t start;
    std::int64_t startNumerator;
    std::int64_t startDenominator;
    std::int64_t duration;
    std::int64_t durationNumerator;
    std::int64_t durationDenominator;
    const char* path;
    const char* expected;
};

// The open end doubles as the no-duration value here, so an open duration is left out of the text.
std::string Write(const WriteCase& c) {
    std::string out = "replaced";
    WritePartString(&out, c.start, c.startNumerator, c.startDenominator, c.duration,
                    c.durationNumerator, c.durationDenominator, kU, c.path);
    return out;
}

// A rate of 1/1, or one with a zero term, writes plain seconds, and a time that is not a whole
// count at a denominator of 1 is written in ticks instead. So 5292000000 ticks, half a frame at
// 24/1, keep their exact value. At 30000/1001 times are rounded to frames: 1 tick becomes 0 and
// one second, about 29.97 frames, becomes 30.
TEST(PartString, WritesRangeInItsRates) {
    const WriteCase cases[] = {
        {kSecond, 1, 1, 2 * kSecond, 1, 1, "", "time:1d2"},
        {kSecond, 1, 1, 2 * kSecond, 1, 1, "/path/more", "/path/more/time:1d2"},
        {0, 0, 0, kU, 0, 0, "", "time:0"},
        {1, 0, 0, kU, 0, 0, "", "time:1f254016000000"},
        {10584000000, 24, 1, 5292000000, 24, 1, "", "time:1f24d5292000000f254016000000"},
        {1, 30000, 1001, kSecond, 30000, 1001, "", "time:0f30000s1001d30f30000s1001"},
        {0, 0, 0, 10 * kSecond, 0, 0, "xmp.iid:abc", "xmp.iid:abc/time:0d10"},
        {kSecond, 1, 1, -kSecond, 1, 1, "", "time:1d-1"},
        {kSecond, 24, 1, kU, 24, 1, "", "time:24f24"},
        {0, 1, 1, kU, 1, 1, "", "time:0"},
        {kSecond, 1, 1, kU, 1, 1, "", "time:1"},
        // One zero term is enough for 1/1.
        {2 * kSecond, 24, 0, kU, 1, 1, "", "time:2"},
        {2 * kSecond, 0, 24, kU, 1, 1, "", "time:2"},
        // Not a whole number of frames at 24/1.
        {0, 1, 1, kU - 1, 24, 1, "", "time:0d9223372036854775806f254016000000"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Write(c), c.expected);
    }
    // The open end is written "maximum" when it is not the no-duration value.
    std::string out;
    WritePartString(&out, 0, 24, 1, kU, 24, 1, 0, "/p");
    EXPECT_EQ(out, "/p/time:0dmaximum");
    // With 0 as the no-duration value, a duration of 0 is the one left out.
    WritePartString(&out, kSecond, 1, 1, 0, 1, 1, 0, "");
    EXPECT_EQ(out, "time:1");
}

// Falling back to the tick rate keeps the exact time at the price of the requested rate. The last
// case stays at its own rate: 508032000000 / 1001 is about 507524475.5, written as 507524476.
TEST(PartString, WritesInTicksWhereTheRateCannotHoldTheTime) {
    const WriteCase cases[] = {
        // A frame shorter than a tick.
        {kSecond, 254016000001, 1, kU, 1, 1, "", "time:254016000000f254016000000"},
        {kSecond, INT64_MAX, 1, kU, 1, 1, "", "time:254016000000f254016000000"},
        // The tick rate itself holds every time.
        {7, 254016000000, 1, kU, 1, 1, "", "time:7f254016000000"},
        // Negative rates cannot count frames.
        {kSecond, -24, 1, kU, 1, 1, "", "time:254016000000f254016000000"},
        {kSecond, 24, -1, kU, 1, 1, "", "time:254016000000f254016000000"},
        {kSecond, -1, -1, -kSecond, INT64_MIN, 1, "",
         "time:254016000000f254016000000d-254016000000f254016000000"},
        // Extreme tick values stay exact.
        {INT64_MIN, 24, 1, kU, 1, 1, "", "time:-9223372036854775808f254016000000"},
        {INT64_MIN, 1, 1, kU, 1, 1, "", "time:-9223372036854775808f254016000000"},
        // Rates over other denominators round to the nearest frame, even above the time base.
        {kSecond, 508032000000, 1001, kU, 1, 1, "", "time:507524476f508032000000s1001"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Write(c), c.expected);
    }
}

// Times must survive exactly, so the case at 30000/1001 uses whole frames, one and three, where
// rounding changes nothing. The extreme duration stops one short of the maximum, which would mean
// open.
TEST(PartString, WrittenStringsReadBack) {
    struct Case {
        std::int64_t start;
        std::int64_t rateNumerator;
        std::int64_t rateDenominator;
        std::int64_t duration;
        const char* path;
    };
    const Case cases[] = {
        {0, 0, 0, kU, ""},
        {kSecond, 1, 1, 2 * kSecond, "/path/more"},
        {1, 1, 1, 3, "xmp.iid:abc"},
        {-5 * kSecond, 24, 1, 10584000000, "/"},
        {8475667200, 30000, 1001, 3 * 8475667200, "/p"},
        {INT64_MIN, 1, 1, INT64_MAX - 1, "/extreme"},
        {123456789, -3, 1, -987654321, "/negative rate"},
        // Two frames at 11/1 are not a whole number of ticks; twice the rounded-down frame
        // length is not two frames.
        {2 * (kSecond / 11), 11, 1, 3 * (kSecond / 11), "/rate not dividing the time base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string written;
        WritePartString(&written, c.start, c.rateNumerator, c.rateDenominator, c.duration,
                        c.rateNumerator, c.rateDenominator, kU, c.path);
        // Parse presets 1/1, which the writer counts on when it leaves that rate out. Rates are
        // not compared, since a time written in ticks comes back with the tick rate.
        const Parsed p = Parse(written.c_str());
        // The path "/" is a hard case: "/time:1d2" reads as an empty path, so the writer has to
        // keep that slash apart from the separator.
        EXPECT_EQ(p.path, c.path);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.duration, c.duration);
    }
}

TEST(PartString, MayWriteOverItsOwnPath) {
    std::string text = "/p";
    // The output is also the path argument, so clearing it before the path is copied would lose
    // "/p".
    WritePartString(&text, kSecond, 1, 1, kU, 1, 1, kU, text);
    EXPECT_EQ(text, "/p/time:1");
    WritePartString(nullptr, 0, 1, 1, kU, 1, 1, kU, "/p");
}

} // namespace
} // namespace orvtemporalxmp::detail
