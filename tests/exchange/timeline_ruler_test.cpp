// The time ruler of the timeline picture: tick spacing for spans from frames to days, the ticks
// of a view up to the ends of the 64-bit range, and labels that tell neighbouring ticks apart.
#include "exchange/timeline_ruler.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {
namespace {

constexpr std::int64_t kSecond = kTicksPerSecond;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kFrame25 = kSecond / 25;
constexpr std::int64_t kFrameNtsc = kSecond * 1001 / 30000;

TEST(TimelineRuler, StepIsTheFirstSensibleSpacingThatFits) {
    struct Case {
        double span;
        int maxTicks;
        std::int64_t frameTicks;
        std::int64_t step;
    };
    const Case cases[] = {
        {60.0 * kSecond, 10, 0, 10 * kSecond},
        {60.0 * kSecond, 12, 0, 5 * kSecond},
        {60.0 * kSecond, 3, 0, 30 * kSecond},
        {50.0 * kSecond, 3, 0, 30 * kSecond}, // 15 s would give four
        {3600.0 * kSecond, 10, 0, 10 * kMinute},
        {3600.0 * kSecond, 4, 0, 15 * kMinute},
        {20.0 * kHour, 4, 0, 6 * kHour},
        {10.0 * kDay, 10, 0, kDay},
        {100.0 * kDay, 10, 0, 10 * kDay},
        {1.0 * kSecond, 10, 0, kSecond / 10},
        {0.01 * kSecond, 10, 0, kSecond / 1000},
        {0, 10, 0, 1},
        // With a frame rate, below a second: whole frames, never less than one.
        {1.0 * kSecond, 10, kFrame25, 5 * kFrame25},
        {1.0 * kSecond, 30, kFrame25, 1 * kFrame25},
        {0.1 * kSecond, 30, kFrame25, kFrame25},
        {3.0 * kSecond, 10, kFrame25, 10 * kFrame25},
        {4.5 * kSecond, 10, kFrame25, kSecond / 2},
        {1.0 * kSecond, 40, kFrameNtsc, kFrameNtsc},
        {60.0 * kSecond, 10, kFrame25, 10 * kSecond}, // above a second the rate plays no part
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseRulerStep(c.span, c.maxTicks, c.frameTicks), c.step)
            << "span " << c.span << " in " << c.maxTicks << " ticks, frame " << c.frameTicks;
    }
}

TEST(TimelineRuler, StepForTheWhole64BitRangeIsPositiveAndFits) {
    const double span = 2.0 * static_cast<double>(kInt64Max);
    const std::int64_t step = ChooseRulerStep(span, 10, 0);
    EXPECT_GT(step, 0);
    EXPECT_LE(span / static_cast<double>(step), 10.0);
}

TEST(TimelineRuler, TicksAreTheMultiplesOfTheStepInTheView) {
    struct Case {
        std::int64_t start;
        std::int64_t end;
        std::int64_t step;
        std::vector<std::int64_t> ticks;
    };
    const Case cases[] = {
        {0, 10 * kSecond, 5 * kSecond, {0, 5 * kSecond, 10 * kSecond}},
        {-3 * kSecond, 7 * kSecond, 5 * kSecond, {0, 5 * kSecond}},
        {-12 * kSecond, -1 * kSecond, 5 * kSecond, {-10 * kSecond, -5 * kSecond}},
        {1, 4, 5, {}},
        {10, 5, 1, {}},  // an empty view
        {0, 10, 0, {}},  // no step
        {0, 10, -2, {}}, // nor a negative one
        {kInt64Max - 10, kInt64Max, 4, {kInt64Max - 7, kInt64Max - 3}},
        {kInt64Min, kInt64Min + 5, 4, {kInt64Min, kInt64Min + 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RulerTicks(c.start, c.end, c.step), c.ticks)
            << c.start << " to " << c.end << " by " << c.step;
    }
}

TEST(TimelineRuler, LabelsCarryTheDigitsTheStepNeeds) {
    struct Case {
        std::int64_t ticks;
        std::int64_t step;
        bool hours;
        const char* label;
    };
    const Case cases[] = {
        {90 * kSecond, 10 * kSecond, false, "1:30"},
        {0, kMinute, false, "0:00"},
        {3 * kSecond / 2, kSecond / 2, false, "0:01.5"},
        {2 * kFrame25, kFrame25, false, "0:00.08"},
        {kSecond / 1000, kSecond / 1000, false, "0:00.001"},
        {2 * kFrameNtsc, kFrameNtsc, false, "0:00.066"},
        {kHour + kMinute + kSecond, kSecond, true, "1:01:01"},
        {kHour + kMinute + kSecond, kSecond, false, "61:01"},
        {-kSecond / 2, kSecond / 2, false, "-0:00.5"},
        {-kSecond, kSecond, false, "-0:01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatRulerLabel(c.ticks, c.step, c.hours), c.label) << c.ticks;
    }
    // The extremes of the range format without overflow.
    EXPECT_EQ(FormatRulerLabel(kInt64Min, kDay, true).substr(0, 1), "-");
    EXPECT_FALSE(FormatRulerLabel(kInt64Max, 1, true).empty());
}

} // namespace
} // namespace orvtemporalxmp::detail
