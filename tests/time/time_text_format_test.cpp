/*
 * Fixes the text that tick counts turn into: short seconds, clock text and timecode, plus the
 * rounding to milliseconds. Expected values are mostly built from T, the ticks in one second, so
 * that a tick more or less tests a rounding edge. Seconds and clock text round to their last
 * digit, while timecode drops the unfinished frame.
 */
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orvtemporalxmp {
namespace {

constexpr std::int64_t T = kTicksPerSecond;
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHalfMillisecond = T / 2000;

TEST(TimeTextFormatTest, SecondsAreShortAndRoundedToNineDigits) {
    EXPECT_EQ(FormatSecondsText(0), "0");
    EXPECT_EQ(FormatSecondsText(3 * T), "3");
    EXPECT_EQ(FormatSecondsText(12 * T + T / 2), "12.5");
    EXPECT_EQ(FormatSecondsText(-(T / 2)), "-0.5");
    EXPECT_EQ(FormatSecondsText(8475667200), "0.033366667"); // one frame at 30000/1001
    EXPECT_EQ(FormatSecondsText(254), "0.000000001");        // a nanosecond, zeros leading
    // A tick is about 0.004 ns, so it rounds to nothing, and the negative one must not come out as
    // "-0".
    EXPECT_EQ(FormatSecondsText(1), "0");
    EXPECT_EQ(FormatSecondsText(-1), "0");
    EXPECT_EQ(FormatSecondsText(TIME_UNSPECIFIED), "maximum");
    EXPECT_EQ(FormatSecondsText(kMin), "-36310201.077313145");
    // 15876 ticks are 62.5 ns exactly: the half rounds up, in either direction of time.
    EXPECT_EQ(FormatSecondsText(15876), "0.000000063");
    EXPECT_EQ(FormatSecondsText(-15876), "-0.000000063");
    EXPECT_EQ(FormatSecondsText(15875), "0.000000062");
    // A nanosecond rounded up to the next whole second carries into it.
    EXPECT_EQ(FormatSecondsText(3 * T - 1), "3");
    EXPECT_EQ(FormatSecondsText(-(3 * T - 1)), "-3");
}

TEST(TimeTextFormatTest, MillisecondsRoundHalvesAwayFromZero) {
    EXPECT_EQ(TicksToMilliseconds(kHalfMillisecond), 1);
    EXPECT_EQ(TicksToMilliseconds(kHalfMillisecond - 1), 0);
    EXPECT_EQ(TicksToMilliseconds(-kHalfMillisecond), -1);
    EXPECT_EQ(TicksToMilliseconds(-(kHalfMillisecond - 1)), 0);
    // The sentinel is treated as a plain number here, unlike in the seconds text.
    EXPECT_EQ(TicksToMilliseconds(TIME_UNSPECIFIED), 36310201077);
    EXPECT_EQ(TicksToMilliseconds(kMin), -36310201077);
}

TEST(TimeTextFormatTest, ClockAndTimecodeText) {
    EXPECT_EQ(FormatClockText(62 * T + T / 2, ','), "00:01:02,500");
    EXPECT_EQ(FormatClockText(62 * T + T / 2, '.'), "00:01:02.500");
    EXPECT_EQ(FormatClockText(360000 * T, '.'), "100:00:00.000");
    EXPECT_EQ(FormatClockText(-(T + T / 2), '.'), "-00:00:01.500");
    EXPECT_EQ(FormatClockText(T - 1, '.'), "00:00:01.000");
    EXPECT_EQ(FormatClockText(kMin, '.'), "-10086:10:01.077");

    EXPECT_EQ(FormatTimecodeText(T + T / 2, XMPFrameRate{24, 1}), "00:00:01:12");
    EXPECT_EQ(FormatTimecodeText(T + T / 2 - 1, XMPFrameRate{24, 1}), "00:00:01:11");
    // One frame is 1001 * 8467200 ticks. The fields count 30 frames to the second, so 108000
    // frames read as one hour although they last 3603.6 seconds.
    EXPECT_EQ(FormatTimecodeText(108000LL * 1001 * (T / 30000), XMPFrameRate{30000, 1001}),
              "01:00:00:00");
    // Frame numbers up to 999 widen the last field to three digits.
    EXPECT_EQ(FormatTimecodeText(T / 2, XMPFrameRate{1000, 1}), "00:00:00:500");
    // Without a usable rate the result is the clock form with milliseconds.
    EXPECT_EQ(FormatTimecodeText(T / 2, XMPFrameRate{}), "00:00:00.500");
    EXPECT_EQ(FormatTimecodeText(T / 2, XMPFrameRate{0, 1}), "00:00:00.500");
    EXPECT_EQ(FormatTimecodeText(kMin, XMPFrameRate{1, 1}), "-10086:10:01:00");
    EXPECT_EQ(FormatTimecodeText(TIME_UNSPECIFIED, XMPFrameRate{30000, 1001}), "10076:05:27:04");
}

} // namespace
} // namespace orvtemporalxmp
