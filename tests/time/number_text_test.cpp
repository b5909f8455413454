/*
 * Checks the lowest layer of the time strings: reading and writing signed decimal numbers, and
 * cutting text at a separator character. Reading never reports failure in these cases; unreadable
 * text gives 0, which a caller cannot tell from a written "0".
 */
#include "time/number_text.h"
#include "time/piece_split.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvtemporalxmp::detail {
namespace {

// White space may come before the sign but not after it, so " - 3" is 0. Reading stops at the
// first character that is no digit, which makes "0x10" 0 and "12abc" 12.
TEST(NumberText, ReadsLeadingSignedDecimal) {
    struct Case {
        const char* text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"12abc", 12},
        {" 7", 7},
        {"\t\n\v\f\r 7", 7},
        {"+5", 5},
        {"-12", -12},
        {"0x10", 0},
        {"007", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {" - 3", 0},
        {"9223372036854775807", 9223372036854775807},
        {"-9223372036854775808", INT64_MIN},
        // Numbers that do not fit read as 0, not as the nearest end.
        {"9223372036854775808", 0},
        {"-9223372036854775809", 0},
        {"99999999999999999999", 0},
        {"18446744073709551616", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadNumberText(c.text), c.expected);
    }
}

TEST(NumberText, WritesPlainDecimal) {
    const std::int64_t values[] = {0, 1, -1, 1800, INT64_MAX, INT64_MIN};
    const char* expected[] = {
        "0", "1", "-1", "1800", "9223372036854775807", "-9223372036854775808"};
    // The two arrays run in parallel, and the bound 6 must follow their length.
    for (int i = 0; i < 6; ++i) {
        // The prefix has to survive, since this writer appends.
        std::string out = "keep:";
        AppendNumberText(&out, values[i]);
        EXPECT_EQ(out, std::string("keep:") + expected[i]);
        EXPECT_EQ(ReadNumberText(expected[i]), values[i]);
    }
}

TEST(NumberText, NullTextViewsAsEmpty) {
    EXPECT_TRUE(ViewOf(nullptr).empty());
    EXPECT_EQ(ViewOf("ab"), "ab");
}

// Text with n separators gives n + 1 pieces, but empty text gives none at all.
TEST(PieceSplit, KeepsEmptyPieces) {
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(SplitPieces("", 'f'), Pieces{});
    EXPECT_EQ(SplitPieces("90f24", 'f'), (Pieces{"90", "24"}));
    EXPECT_EQ(SplitPieces("f24", 'f'), (Pieces{"", "24"}));
    EXPECT_EQ(SplitPieces("f", 'f'), (Pieces{"", ""}));
    EXPECT_EQ(SplitPieces("1f2f3", 'f'), (Pieces{"1", "2", "3"}));
    EXPECT_EQ(SplitPieces("abc", 'f'), Pieces{"abc"});

    std::string_view first;
    std::string_view second;
    EXPECT_TRUE(SplitInTwo("f24", 'f', &first, &second));
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "24");
    // Splitting in two needs exactly one separator; here there are two, and in the next cases
    // none.
    EXPECT_FALSE(SplitInTwo("1f2f3", 'f', &first, &second));
    EXPECT_FALSE(SplitInTwo("24", 'f', &first, &second));
    EXPECT_FALSE(SplitInTwo("", 'f', &first, &second));
}

} // namespace
} // namespace orvtemporalxmp::detail
