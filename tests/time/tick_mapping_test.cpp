#include "time/tick_mapping.h"

#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orvtemporalxmp::detail {
namespace {

constexpr std::int64_t kU = TIME_UNSPECIFIED;

TEST(TickMapping, MapsThroughScale) {
    struct Case {
        std::int64_t t;
        std::int64_t s;
        std::int64_t d;
        double k;
        std::int64_t expected;
    };
    const Case cases[] = {
        {3, 0, 100, 0.5, 101},
        {3, 0, 100, -0.5, 99},
        {15, 10, 100, 2.0, 110},
        {15, 30, 100, -2.0, 130},
        {16, 30, 100, -2.0, 128},
        // Exact integer arithmetic at scale 1, even where a double would lose digits.
        {kU - 1, 0, 0, 1.0, kU - 1},
        {9007199254740993, 0, 0, 1.0, 9007199254740993},
        // Times mapped past either end of the range land on that end, at any scale, instead
        // of wrapping round to the far side of the timeline.
        {kInt64Max - 1, kInt64Min, 0, 1.0, kInt64Max},
        {kInt64Max - 1, kInt64Min, 0, 2.0, kInt64Max},
        {kInt64Max - 2, 0, 5, 1.0, kInt64Max},
        {kInt64Min + 2, 0, -5, 1.0, kInt64Min},
        {kInt64Max - 1, 0, 0, 2.0, kInt64Max},
        {kInt64Min, 0, 0, 2.0, kInt64Min},
        {0, 1, 0, std::numeric_limits<double>::infinity(), kInt64Min},
        // Adding the landing point stops at the range's ends too: an infinite scale sends a
        // later time to the far end, never round to the start of the timeline.
        {2, 1, 5, std::numeric_limits<double>::infinity(), kInt64Max},
        {kInt64Max - 1, 0, 10, 2.0, kInt64Max},
        {kInt64Min, 0, -10, 2.0, kInt64Min},
        {1, 1, 7, std::numeric_limits<double>::quiet_NaN(), 7},
        // A difference t - s beyond the range does not decide the result: from a window that
        // opens at the far past, a time lands where it belongs.
        {254016000000, kInt64Min, kInt64Min, 1.0, 254016000000},
        {5, kInt64Min, kInt64Min + 10, 1.0, 15},
        {kInt64Max - 1, kInt64Min, kInt64Min, 1.0, kInt64Max - 1},
        {-5, kInt64Max - 1, kInt64Max - 1, 1.0, -5},
        {std::int64_t{1} << 62, kInt64Min, kInt64Min, 0.5, -(std::int64_t{1} << 61)},
        {std::int64_t{1} << 62, kInt64Min, kInt64Min, 0.75, std::int64_t{1} << 60},
        {0, kInt64Min, 3, std::numeric_limits<double>::quiet_NaN(), 3},
        // The open end stays open whatever the mapping.
        {kU, 0, 0, 1.0, kU},
        {kU, 5, -100, -0.25, kU},
        {kU, kInt64Min, kInt64Max, 0.0, kU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.t << " from " << c.s << " onto " << c.d << " x" << c.k);
        EXPECT_EQ(MapTicks(c.t, c.s, c.d, c.k), c.expected);
    }
}

TEST(TickMapping, UnmapsWhatWasMapped) {
    EXPECT_EQ(UnmapTicks(MapTicks(15, 10, 100, 2.0), 10, 100, 2.0), 15);
    EXPECT_EQ(UnmapTicks(130, 30, 100, -2.0), 15);
    EXPECT_EQ(UnmapTicks(kU, 1, 2, 3.0), kU);
    // A difference beyond the range does not decide the result.
    EXPECT_EQ(UnmapTicks(kInt64Min, 200, 100, 1.0), kInt64Min + 100);
    EXPECT_EQ(UnmapTicks(std::int64_t{1} << 61, kInt64Min, kInt64Min, 2.0),
              -(std::int64_t{1} << 60) * 3);
    // Scale 0 divides to infinity or NaN, both total.
    EXPECT_EQ(UnmapTicks(5, 1, 5, 0.0), 1);
    EXPECT_EQ(UnmapTicks(6, 0, 5, 0.0), kInt64Max);
}

TEST(TickMapping, SpansAreHalfOpenAndNeverReversed) {
    struct Case {
        std::int64_t a;
        std::int64_t b;
        std::int64_t lo;
        std::int64_t hi;
    };
    const Case cases[] = {
        {0, 10, 0, 10},
        {10, 0, 0, 10},
        {3, 3, 3, 4}, // a zero-length pair covers one tick
        {kInt64Min, kInt64Min, kInt64Min, kInt64Min + 1},
        {0, kU, 0, kU},
        {kU, kU, kU, kU}, // the one tick would pass the range: empty, overlapping nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        const TickSpan span = SpanOf(c.a, c.b);
        EXPECT_EQ(span.lo, c.lo);
        EXPECT_EQ(span.hi, c.hi);
    }
}

TEST(TickMapping, OverlapNeedsSharedTicks) {
    const TickSpan window{0, 10};
    EXPECT_TRUE(Overlaps(SpanOf(0, 0), window));
    EXPECT_FALSE(Overlaps(SpanOf(10, 10), window));
    EXPECT_FALSE(Overlaps(SpanOf(-5, 0), window));
    EXPECT_TRUE(Overlaps(SpanOf(-5, 5), window));
    EXPECT_TRUE(Overlaps(SpanOf(9, 20), window));
    EXPECT_TRUE(Overlaps(SpanOf(0, kU), window));
    EXPECT_FALSE(Overlaps(SpanOf(kU, kU), TickSpan{0, kU}));
}

} // namespace
} // namespace orvtemporalxmp::detail
