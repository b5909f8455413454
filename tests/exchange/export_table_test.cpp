// Aligned columns for a terminal: exact text, the 80-column fit and its elision rule.
#include "exchange/export_fixture.h"
#include "exchange/table_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::MarkerSpec;
using test::Ms;

// Checks the terminal table at two levels: whole tables from test::Export, and the detail
// functions that elide text, tidy cells and share out widths, called directly. Step and AtRate
// help to build the markers. Lines, CodePoints and Join take the output apart again, so that a
// column can be cut out of a row that holds multi-byte characters.
XMPIngredientStep Step(const std::string& instanceID, const std::string& filePath) {
    XMPIngredientStep step;
    step.instanceID = instanceID;
    step.filePath = filePath;
    return step;
}

// Takes the spec by value, so callers can pass a braced list and a named spec stays unchanged. The
// rate is a fraction, such as 30000/1001 for NTSC.
MarkerSpec AtRate(MarkerSpec desc, std::int64_t numerator, std::int64_t denominator) {
    desc.rateNumerator = numerator;
    desc.rateDenominator = denominator;
    return desc;
}

// The line break that ends the text adds no empty line, so the count is headings plus rows.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The code points of a line, so that columns can be counted as a terminal shows them.
std::vector<std::string> CodePoints(const std::string& line) {
    std::vector<std::string> points;
    for (const char c : line) {
        // UTF-8 continuation bytes have the form 10xxxxxx and join the character before them. The
        // ellipsis, three bytes long, thus becomes one element and counts as one column.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !points.empty()) {
            points.back() += c;
        } else {
            points.emplace_back(1, c);
        }
    }
    return points;
}

// Joins the half-open range from up to to. It stops at the last point, so to may be too large.
std::string Join(const std::vector<std::string>& points, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < points.size(); ++i) {
        text += points[i];
    }
    return text;
}

TEST(ExportTable, WritesAlignedColumns) {
    MarkerSpec ownType = AtRate({"Intro", 0, Ms(5000), "Chapter"}, 25, 1);
    // This marker has no type of its own, so its TYPE cell can only come from effectiveType, set
    // below.
    XMPProvenanceRecord typedByTrack = Marker(AtRate({"Tab\there", Ms(1000), 0}, 1, 1));
    typedByTrack.effectiveType = "Comment";
    const XMPProvenanceCollection collection = {
        test::Document(0, TIME_UNSPECIFIED),
        Marker(ownType),
        typedByTrack,
        Marker(AtRate({"Back", Ms(62500), -Ms(1500), "Cue", "", "", {Step("iid:b", "b.mov")}},
                      30000, 1001)),
        Marker({"", Ms(7000), TIME_UNSPECIFIED, "", "", "", {Step("iid:c", "")}}),
    };
    // Rows keep the collection's order, with 62.500 before 7.000. At 30000/1001, 62.5 s is 1873.1
    // frames, shown as 1873: 62 times 30 plus 13, or 00:01:02:13. The 1.5 s duration is 44.96
    // frames, shown as 44, or 01:14. The other columns and the gaps take 68 of the 80 columns,
    // which leaves 12 for the name, ellipsis included. An ingredient without a file path shows its
    // instance ID.
    EXPECT_EQ(
        " START     TIMECODE     DUR     TIMECODE DEPTH TYPE    TRACK SOURCE NAME\n"
        " 0.000 00:00:00.000 maximum      maximum     0 -       -     -      Base Docume\u2026\n"
        " 0.000  00:00:00:00   5.000  00:00:05:00     0 Chapter Track -      Intro\n"
        " 1.000 00:00:01.000   0.000 00:00:00.000     0 Comment Track -      Tab here\n"
        "62.500  00:01:02:13  -1.500 -00:00:01:14     1 Cue     Track b.mov  Back\n"
        " 7.000 00:00:07.000 maximum      maximum     1 -       Track iid:c  -\n",
        test::Export(collection, XMPExportFormat::Table).text);
}

TEST(ExportTable, AnEmptyCollectionGivesTheHeadings) {
    EXPECT_EQ("START TIMECODE DUR TIMECODE DEPTH TYPE TRACK SOURCE NAME\n",
              test::Export({}, XMPExportFormat::Table).text);
}

TEST(ExportTable, ElidesLongTextToStayWithinEightyColumns) {
    const std::string longName = "A chapter whose title goes on for far longer than any column";
    const std::string path = "projects/2026/interviews/raw footage/camera-b/clip-0042.mov";
    const XMPProvenanceCollection collection = {
        Marker(AtRate({longName, Ms(12000), Ms(3000), "Chapter", "", "", {Step("iid:b", path)}}, 25,
                      1)),
        Marker(AtRate({"Short", Ms(1000), Ms(1000), "Chapter"}, 25, 1)),
    };
    const std::vector<std::string> lines =
        Lines(test::Export(collection, XMPExportFormat::Table).text);
    ASSERT_EQ(3u, lines.size());
    for (const std::string& line : lines) {
        EXPECT_LE(detail::TextWidth(line), 80u) << line;
    }
    // The name keeps its beginning, the path its end (the file name).
    const std::size_t nameAt = lines[0].find("NAME");
    // The heading line is plain ASCII, so a byte offset in it is also a column number.
    const std::size_t sourceAt = lines[0].find("SOURCE");
    const std::vector<std::string> row = CodePoints(lines[1]);
    const std::string name = Join(row, nameAt, row.size());
    // The ellipsis takes one column, so the name keeps one character less than its width.
    EXPECT_EQ(longName.substr(0, detail::TextWidth(name) - 1) + "\u2026", name);
    // Stopping at nameAt - 1 leaves out the space between the two columns. The padding is trimmed
    // next.
    std::string source = Join(row, sourceAt, nameAt - 1);
    source.erase(source.find_last_not_of(' ') + 1);
    ASSERT_EQ(0u, source.find("\u2026"));
    // The ellipsis is three bytes in UTF-8, so source.size() - 3 is the number of path bytes kept.
    EXPECT_EQ(path.substr(path.size() - (source.size() - 3)), source.substr(3));
    EXPECT_LT(12u, source.size());
    EXPECT_EQ("Short", Join(CodePoints(lines[2]), nameAt, lines[2].size()));
}

TEST(TableLayout, ElidesWholeCodePoints) {
    struct Case {
        const char* text;
        std::size_t width;
        bool keepEnd;
        const char* expected;
    };
    // Width counts code points and includes the ellipsis: "abcdef" at 4 keeps three letters. At 1
    // only the ellipsis is left, at 0 nothing, and text that fits is unchanged.
    const Case cases[] = {
        {"abcdef", 6, false, "abcdef"},
        {"abcdef", 4, false, "abc\u2026"},
        {"abcdef", 4, true, "\u2026def"},
        {"abcdef", 1, false, "\u2026"},
        {"abcdef", 0, false, ""},
        {"\u00e9t\u00e9 \u00e0 Z\u00fcrich", 6, false, "\u00e9t\u00e9 \u00e0\u2026"},
        {"\u00e9t\u00e9 \u00e0 Z\u00fcrich", 4, true, "\u2026ich"},
        {"\u65e5\u672c\u8a9e", 3, false, "\u65e5\u672c\u8a9e"},
        {"\u65e5\u672c\u8a9e\u306e", 3, true, "\u2026\u8a9e\u306e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, detail::Elide(c.text, c.width, c.keepEnd));
    }
    // Each control character becomes one space, so "\r\t" gives two. The literal is split because
    // d is a hex digit and would otherwise be read as part of the \x7f escape.
    EXPECT_EQ("a b  c d", detail::CellText("a\nb\r\tc\x7f"
                                           "d"));
}

TEST(TableLayout, SharesTheRoomFairly) {
    struct Case {
        std::vector<std::size_t> natural;
        std::size_t room;
        std::vector<std::size_t> expected;
        const char* note;
    };
    // Columns narrower than an equal share keep their width and the rest split what is left: with
    // 5, 20 and 30 in 30, the 25 left give 13 and 12.
    const Case cases[] = {
        {{5, 7, 9}, 30, {5, 7, 9}, "everything fits"},
        {{5, 20, 30}, 30, {5, 13, 12}, "the narrow column keeps its width"},
        {{4, 4, 40, 40}, 30, {4, 4, 11, 11}, "two cut to equal shares"},
        {{20, 20, 20}, 31, {11, 10, 10}, "the first cut column takes the odd column"},
        {{3, 30, 30}, 10, {3, 6, 6}, "no column below the floor"},
        {{}, 10, {}, "no columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The last argument is the floor for columns that are cut. With 3, 30 and 30 in 10, the
        // shares of 3 are raised to 6, so the total of 15 exceeds the room, while the column that
        // needs only 3 stays at 3.
        EXPECT_EQ(c.expected, detail::ShareWidths(c.natural, c.room, 6));
    }
}

} // namespace
} // namespace orvtemporalxmp
