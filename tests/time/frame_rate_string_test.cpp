/*
 * Checks the text form of a frame rate, "f", a numerator and an optional "s" with a denominator,
 * in both directions. Reading is tried on malformed text too, and each written string is read back
 * to the same two numbers.
 */
#include "time/frame_rate_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvtemporalxmp::detail {
namespace {

// Exactly one "f" selects the text after it, so "xf25" gives 25/1, while "ff24" has two and gives
// 0/1. An "s" with nothing behind it gives denominator 0, not the default 1.
TEST(FrameRateString, ReadsRateAfterTheOneF) {
    struct Case {
        const char* text;
        std::int64_t numerator;
        std::int64_t denominator;
    };
    const Case cases[] = {
        {"f24", 24, 1},       {"f30000s1001", 30000, 1001},
        {"24", 24, 1},        {"30000s1001", 30000, 1}, // no "f": the whole text is the numerator
        {"xf25", 25, 1},      {"", 0, 1},
        {"f", 0, 1},          {"ff24", 0, 1},
        {"f24s", 24, 0},      {"f24s1s2", 24, 1}, // two "s": the whole rate part is the numerator
        {"f-24s-1", -24, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 77, so an output left unwritten shows up.
        std::int64_t numerator = 77;
        std::int64_t denominator = 77;
        ReadFrameRateString(c.text, &numerator, &denominator);
        EXPECT_EQ(numerator, c.numerator);
        EXPECT_EQ(denominator, c.denominator);
    }
}

// A denominator of 1 is left out; others are written, even 0 or a negative one.
TEST(FrameRateString, WritesFormThatReadsBack) {
    struct Case {
        std::int64_t numerator;
        std::int64_t denominator;
        const char* expected;
    };
    const Case cases[] = {
        {24, 1, "f24"},       {30000, 1001, "f30000s1001"},
        {1, 1, "f1"},         {0, 0, "f0s0"},
        {-24, -1, "f-24s-1"}, {INT64_MIN, INT64_MAX, "f-9223372036854775808s9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The old text must vanish, since the writer replaces and does not append.
        std::string out = "replaced";
        WriteFrameRateString(&out, c.numerator, c.denominator);
        EXPECT_EQ(out, c.expected);
        std::int64_t numerator = 0;
        std::int64_t denominator = 0;
        ReadFrameRateString(out, &numerator, &denominator);
        EXPECT_EQ(numerator, c.numerator);
        EXPECT_EQ(denominator, c.denominator);
    }
}

TEST(FrameRateString, SkipsNullOutputs) {
    std::int64_t denominator = 0;
    ReadFrameRateString("f30000s1001", nullptr, &denominator);
    EXPECT_EQ(denominator, 1001);
    // The calls without an expectation pass by returning.
    ReadFrameRateString("f24", nullptr, nullptr);
    WriteFrameRateString(nullptr, 24, 1);
}

} // namespace
} // namespace orvtemporalxmp::detail
