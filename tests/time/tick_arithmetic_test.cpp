/*
 * Pins down 64-bit tick arithmetic at the ends of its range, where plain signed operations would
 * be undefined behaviour. Three answers to overflow are told apart: the wrapping functions come
 * round to the other end, the checked ones return false, and the conversion from double stops at
 * the nearer end. The tables run in loops under a trace, so a failure names its operands.
 */
#include "time/tick_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orvtemporalxmp::detail {
namespace {

TEST(TickArithmetic, WrapsLikeTwosComplement) {
    struct Case {
        std::int64_t a;
        std::int64_t b;
        std::int64_t sum;
        std::int64_t difference;
        std::int64_t product;
    };
    // Products keep their low 64 bits. kInt64Min squared is 2^126, a multiple of 2^64, hence 0;
    // kInt64Max squared is 2^126 - 2^64 + 1, hence 1; 2^32 times 2^31 is 2^63, which reads as
    // kInt64Min.
    const Case cases[] = {
        {2, 3, 5, -1, 6},
        {-7, 3, -4, -10, -21},
        {kInt64Max, 1, kInt64Min, kInt64Max - 1, kInt64Max},
        {kInt64Min, -1, kInt64Max, kInt64Min + 1, kInt64Min},
        {kInt64Min, kInt64Min, 0, 0, 0},
        {kInt64Max, kInt64Max, -2, 0, 1},
        {kInt64Min, 1, kInt64Min + 1, kInt64Max, kInt64Min},
        {std::int64_t{1} << 32, std::int64_t{1} << 31, (std::int64_t{1} << 32) + (1LL << 31),
         std::int64_t{1} << 31, kInt64Min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(WrapAdd(c.a, c.b), c.sum);
        EXPECT_EQ(WrapSub(c.a, c.b), c.difference);
        EXPECT_EQ(WrapMul(c.a, c.b), c.product);
    }
}

TEST(TickArithmetic, NegatesAndMeasuresInt64Min) {
    EXPECT_EQ(WrapNeg(5), -5);
    EXPECT_EQ(WrapNeg(kInt64Max), kInt64Min + 1);
    // 2^63 has no signed form, so the negation wraps back to kInt64Min; the unsigned magnitude can
    // hold it.
    EXPECT_EQ(WrapNeg(kInt64Min), kInt64Min);
    EXPECT_EQ(UnsignedMagnitude(-5), 5u);
    EXPECT_EQ(UnsignedMagnitude(kInt64Min), std::uint64_t{1} << 63);
    EXPECT_EQ(UnsignedMagnitude(kInt64Max), (std::uint64_t{1} << 63) - 1);
}

TEST(TickArithmetic, CheckedFormsReportOverflow) {
    std::int64_t result = 0;
    EXPECT_TRUE(CheckedAdd(kInt64Max - 1, 1, &result));
    EXPECT_EQ(result, kInt64Max);
    EXPECT_FALSE(CheckedAdd(kInt64Max, 1, &result));
    EXPECT_FALSE(CheckedAdd(kInt64Min, -1, &result));
    // -2^63 is still in range, while 2^63, the next product, is one too many.
    EXPECT_TRUE(CheckedMul(-(std::int64_t{1} << 62), 2, &result));
    EXPECT_EQ(result, kInt64Min);
    EXPECT_FALSE(CheckedMul(std::int64_t{1} << 62, 2, &result));
    EXPECT_FALSE(CheckedMul(kInt64Min, -1, &result));
}

TEST(TickArithmetic, DoubleToTicksIsTotal) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::int64_t expected;
    };
    // Fractions are cut toward zero, and NaN gives 0.
    const Case cases[] = {
        {0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {-0.5, 0},
        {9223372036854775808.0, kInt64Max},           // 2^63, just beyond the range
        {9223372036854774784.0, 9223372036854774784}, // the largest double below 2^63
        {-9223372036854775808.0, kInt64Min},
        {1e300, kInt64Max},
        {-1e300, kInt64Min},
        {kInf, kInt64Max},
        {-kInf, kInt64Min},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DoubleToTicks(c.value), c.expected);
    }
}

} // namespace
} // namespace orvtemporalxmp::detail
