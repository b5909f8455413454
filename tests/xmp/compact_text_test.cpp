#include "xmp/compact_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace orvtemporalxmp {
namespace {

using detail::CompactText;

void ExpectText(const CompactText& text, const std::string& expected) {
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_EQ(std::string(text.view()), expected);
    EXPECT_EQ(text.c_str()[expected.size()], '\0');
    EXPECT_EQ(text.empty(), expected.empty());
}

// Either side of the inline room, each way a value is set and grown, the text held by a
// copy and by a move, and a text taken from its own bytes.
TEST(CompactText, HoldsEveryLengthEachWayItIsSet) {
    for (const std::size_t length : {0u, 1u, 14u, 15u, 16u, 17u, 100u, 5000u}) {
        SCOPED_TRACE(length);
        std::string expected;
        for (std::size_t i = 0; i < length; ++i) {
            expected.push_back(static_cast<char>('a' + i % 26));
        }
        CompactText assigned;
        assigned = expected;
        ExpectText(assigned, expected);

        CompactText appended;
        for (std::size_t i = 0; i < length; i += 7) {
            appended.append(std::string_view(expected).substr(i, 7));
        }
        ExpectText(appended, expected);

        CompactText copy(assigned);
        ExpectText(copy, expected);
        CompactText moved(std::move(copy));
        ExpectText(moved, expected);
        ExpectText(copy, "");
        copy = moved;
        EXPECT_TRUE(copy == moved);

        // The tail of itself, and itself doubled.
        CompactText self(expected);
        self.assign(std::string_view(self).substr(length / 2));
        ExpectText(self, expected.substr(length / 2));
        CompactText twice(expected);
        twice.append(twice);
        ExpectText(twice, expected + expected);

        assigned.clear();
        ExpectText(assigned, "");
        assigned.append("after");
        ExpectText(assigned, "after");
    }
}

// A long value read in many small pieces keeps its bytes where they are between growths and
// reads back whole.
TEST(CompactText, AppendingManyPiecesKeepsEveryByte) {
    CompactText text;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string piece = std::to_string(i) + ";";
        text.append(piece);
        expected += piece;
    }
    ExpectText(text, expected);
    const char* before = text.data();
    text.assign(std::string_view(expected).substr(0, 100));
    EXPECT_EQ(text.data(), before); // shorter: into the room it has
    ExpectText(text, expected.substr(0, 100));
}

} // namespace
} // namespace orvtemporalxmp
