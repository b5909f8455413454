#include "time/time_string.h"

#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvtemporalxmp::detail {
namespace {

constexpr std::int64_t kTb = kTicksPerSecond;

struct ReadCase {
    const char* text;
    std::int64_t defaultNumerator;
    std::int64_t defaultDenominator;
    std::int64_t ticks;
    // The rate the pointer form leaves behind.
    std::int64_t rateNumerator;
    std::int64_t rateDenominator;
};

void CheckReads(const ReadCase* begin, const ReadCase* end) {
    for (const ReadCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string("\"") + c->text + "\" at " + std::to_string(c->defaultNumerator) +
                     "/" + std::to_string(c->defaultDenominator));
        EXPECT_EQ(
            ExternalTimeStringToTicks(c->text, c->defaultNumerator, c->defaultDenominator, kTb),
            c->ticks);
        std::int64_t numerator = c->defaultNumerator;
        std::int64_t denominator = c->defaultDenominator;
        EXPECT_EQ(ExternalTimeStringToTicksAndRate(c->text, &numerator, &denominator, kTb),
                  c->ticks);
        EXPECT_EQ(numerator, c->rateNumerator);
        EXPECT_EQ(denominator, c->rateDenominator);
    }
}

TEST(TimeString, ReadsCountsAtTheirRate) {
    const ReadCase cases[] = {
        {"1", 1, 1, 254016000000, 1, 1},
        {"30", 30000, 1001, 254270016000, 30000, 1001},
        {"90", 25, 1, 914457600000, 25, 1},
        // A stated rate wins over the default and is written back.
        {"90f24", 30000, 1001, 952560000000, 24, 1},
        {"90f24", 1, 1, 952560000000, 24, 1},
        {"1001f30000s1001", 1, 1, 8484142867200, 30000, 1001},
        {"100f24", 30000, 1001, 1058400000000, 24, 1},
        // 7 divides the time base, 11 does not (rounded), 8192 gives an exact half tick
        // (rounded away from zero).
        {"1f7", 1, 1, 36288000000, 7, 1},
        {"1f11", 1, 1, 23092363636, 11, 1},
        {"1f8192", 1, 1, 31007813, 8192, 1},
        {"-1f8192", 1, 1, -31007813, 8192, 1},
        // Number text.
        {"-12", 1, 1, -3048192000000, 1, 1},
        {"12abc", 1, 1, 3048192000000, 1, 1},
        {"abc", 1, 1, 0, 1, 1},
        {"", 1, 1, 0, 1, 1},
        {"f24", 1, 1, 0, 24, 1},
        // Two separators: the whole text is the count, at the default rate.
        {"1f2f3", 25, 1, 10160640000, 25, 1},
        // The sentinel, exactly as written; the rate is left alone.
        {"maximum", 24, 1, TIME_UNSPECIFIED, 24, 1},
        {"maximum", 30000, 1001, TIME_UNSPECIFIED, 30000, 1001},
        {"Maximum", 1, 1, 0, 1, 1},
        {" maximum", 1, 1, 0, 1, 1},
    };
    CheckReads(std::begin(cases), std::end(cases));
}

TEST(TimeString, ReadsLargeCountsWithinRange) {
    const ReadCase cases[] = {
        // 36310201 seconds is the last count whose product with the unreduced time base fits;
        // one more gives up the exact fraction 1/11 for a whole number of ticks per frame.
        {"36310201", 11, 1, 838488365201454545, 11, 1},
        {"36310202", 11, 1, 838488388280614472, 11, 1},
        {"36310201", 1, 1, 9223372017216000000, 1, 1},
        // A product with the denominator beyond 64 bits that divides back into range is exact.
        {"10000000f11s10", 1, 1, 2309236363636363636, 11, 10},
        // The largest frame counts at 30000/1001 that stay in range, then the first that do not:
        // those read as the nearer end of the range.
        {"1088000000", 30000, 1001, 9221525913600000000, 30000, 1001},
        {"-1088000000", 30000, 1001, -9221525913600000000, 30000, 1001},
        {"1089000000", 30000, 1001, INT64_MAX, 30000, 1001},
        {"-1089000000", 30000, 1001, INT64_MIN, 30000, 1001},
        {"36310202", 1, 1, INT64_MAX, 1, 1},
        // The extreme counts at the tick rate are exact, INT64_MIN included.
        {"9223372036854775807f254016000000", 1, 1, INT64_MAX, kTb, 1},
        {"-9223372036854775808f254016000000", 1, 1, INT64_MIN, kTb, 1},
        {"-9223372036854775808", 1, 1, INT64_MIN, 1, 1},
        // Plain counts up to 18 digits are read at once, longer ones digit by digit with the
        // range checked; both agree where they meet.
        {"000000000000000007", 25, 1, 71124480000, 25, 1},
        {"0000000000000000007", 25, 1, 71124480000, 25, 1},
        {"999999999999999999", 1, 1, INT64_MAX, 1, 1},
        {"9223372036854775807", 1, 1, INT64_MAX, 1, 1},
        {"9223372036854775808", 1, 1, 0, 1, 1},
        // Numerators above the time base: a frame is shorter than a tick, and large counts
        // stay exact instead of rounding the ticks per frame to 1.
        {"1f9223372036854775807", 1, 1, 0, INT64_MAX, 1},
        {"1000000000f508032000000", 1, 1, 500000000, 508032000000, 1},
        {"507524476f508032000000s1001", 1, 1, 254016000238, 508032000000, 1001},
    };
    CheckReads(std::begin(cases), std::end(cases));
}

TEST(TimeString, ReadsRatesThatCannotDivideAsZeroTicks) {
    const ReadCase cases[] = {
        {"5", 0, 1, 0, 0, 1},       {"5", -25, 1, 0, -25, 1}, {"5", 25, 0, 0, 25, 0},
        {"5", 25, -1, 0, 25, -1},   {"5f0", 1, 1, 0, 0, 1},   {"5f24s", 1, 1, 0, 24, 0},
        {"5f-24", 1, 1, 0, -24, 1},
    };
    CheckReads(std::begin(cases), std::end(cases));
    EXPECT_EQ(ExternalTimeStringToTicks("5", 1, 1, 0), 0);
    EXPECT_EQ(ExternalTimeStringToTicks("5", 1, 1, -1), 0);
    EXPECT_EQ(ExternalTimeStringToTicks("maximum", 0, 0, 0), TIME_UNSPECIFIED);
}

TEST(TimeString, NullRatePointersStandForOne) {
    EXPECT_EQ(ExternalTimeStringToTicksAndRate("2", nullptr, nullptr, kTb), 2 * kTb);
    std::int64_t numerator = 25;
    EXPECT_EQ(ExternalTimeStringToTicksAndRate("25", &numerator, nullptr, kTb), kTb);
    EXPECT_EQ(ExternalTimeStringToTicksAndRate("48f24", nullptr, &numerator, kTb), 2 * kTb);
    EXPECT_EQ(numerator, 1); // the denominator of the stated rate
}

struct WriteCase {
    std::int64_t ticks;
    std::int64_t numerator;
    std::int64_t denominator;
    bool appendRate;
    const char* expected;
};

void CheckWrites(const WriteCase* begin, const WriteCase* end) {
    for (const WriteCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::to_string(c->ticks) + " at " + std::to_string(c->numerator) + "/" +
                     std::to_string(c->denominator));
        std::string out = "replaced";
        WriteExternalTimeString(&out, c->ticks, c->numerator, c->denominator, kTb, c->appendRate);
        EXPECT_EQ(out, c->expected);
    }
}

TEST(TimeString, WritesNearestWholeFrame) {
    const WriteCase cases[] = {
        {254016000000, 30000, 1001, true, "30f30000s1001"},
        {254270016000, 30000, 1001, true, "30f30000s1001"},
        {952560000000, 24, 1, true, "90f24"},
        {254016000000, 7, 1, true, "7f7"},
        // Rounding at half a frame (5292000000 ticks at 24/1), away from zero.
        {1, 24, 1, true, "0f24"},
        {5292000000, 24, 1, true, "1f24"},
        {5291999999, 24, 1, true, "0f24"},
        {-5292000000, 24, 1, true, "-1f24"},
        {-254016000000, 1, 1, false, "-1"},
        {-254016000000, 1, 1, true, "-1f1"},
        {381024000000, 1, 1, false, "2"},
        // The suffix carries the rate as given, not as reduced.
        {254016000000, 254016000000, 1, true, "254016000000f254016000000"},
        // Neither 0 nor the sentinel gets a suffix.
        {0, 24, 1, true, "0"},
        {TIME_UNSPECIFIED, 24, 1, true, "maximum"},
        {TIME_UNSPECIFIED, 0, 0, true, "maximum"},
    };
    CheckWrites(std::begin(cases), std::end(cases));
}

TEST(TimeString, WritesExtremeTicksWithoutOverflow) {
    const WriteCase cases[] = {
        // No room to add half a frame: the count is truncated.
        {INT64_MIN, 1, 1, false, "-36310201"},
        {INT64_MAX - 1, 1, 1, false, "36310201"},
        {INT64_MIN, 24, 1, true, "-871444825f24"},
        {INT64_MAX - 1, 24, 1, true, "871444825f24"},
        {INT64_MIN, kTb, 1, false, "-9223372036854775808"},
        // More frames than ticks per second: half a frame is no tick, so counts are truncated,
        // and large tick counts are divided exactly (rounding the ticks per frame would give 0
        // or 1).
        {5, 1000000000000, 1, false, "19"},
        {10000000, 1000000000000, 1, false, "39367598"},
        {254016000000, 508032000000, 1001, true, "507524476f508032000000s1001"},
        // Half a frame beyond the range of ticks.
        {1000, 24, INT64_MAX, true, "0f24s9223372036854775807"},
    };
    CheckWrites(std::begin(cases), std::end(cases));
}

TEST(TimeString, WritesCountZeroAtRatesThatCannotDivide) {
    const WriteCase cases[] = {
        {100, 0, 1, true, "0f0"},     {100, -24, 1, true, "0f-24"},
        {100, 24, 0, true, "0f24s0"}, {100, 24, -1, true, "0f24s-1"},
        {100, 0, 0, false, "0"},      {INT64_MIN, -1, -1, false, "0"},
    };
    CheckWrites(std::begin(cases), std::end(cases));
    std::string out;
    WriteExternalTimeString(&out, 100, 1, 1, 0, false);
    EXPECT_EQ(out, "0");
    WriteExternalTimeString(nullptr, 100, 1, 1, kTb, true); // skipped, no crash
}

TEST(TimeString, WrittenFramesReadBack) {
    const std::int64_t rates[][2] = {{1, 1}, {24, 1}, {25, 1}, {30000, 1001}, {7, 1}, {11, 1}};
    const std::int64_t counts[] = {1, -1, 90, 1800, -123456, 36310201};
    for (const auto& rate : rates) {
        for (std::int64_t count : counts) {
            SCOPED_TRACE(std::to_string(count) + " frames at " + std::to_string(rate[0]) + "/" +
                         std::to_string(rate[1]));
            const std::int64_t ticks = FrameCountToTicks(count, rate[0], rate[1], kTb);
            EXPECT_EQ(TicksToFrameCount(ticks, rate[0], rate[1], kTb), count);
        }
    }
}

TEST(TimeString, ConvertsTicksToSeconds) {
    EXPECT_DOUBLE_EQ(TicksToSeconds(254016000000), 1.0);
    EXPECT_DOUBLE_EQ(TicksToSeconds(-127008000000), -0.5);
    EXPECT_DOUBLE_EQ(TicksToSeconds(0), 0.0);
    EXPECT_NEAR(TicksToSeconds(TIME_UNSPECIFIED), 36310201.077, 0.001);
}

} // namespace
} // namespace orvtemporalxmp::detail
