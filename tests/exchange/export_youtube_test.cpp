// Chapter lines for a video description and the rules video sites set for them.
#include "exchange/export_fixture.h"

#include <gtest/gtest.h>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::MarkerSpec;
using test::Ms;

// Turns chapter markers into description lines of a time and a title, and checks the text together
// with the notes about what video sites would refuse. The first test covers the time format on
// input that raises no note. The second runs a table of cases through the same export, where a
// chapter may be added, moved or joined to another, or merely reported and still written.
TEST(ExportYouTube, WritesMinutesAndHours) {
    const XMPProvenanceCollection collection = {
        Marker({"Start", 0, 0, "Chapter"}),
        Marker({"Second\nline", Ms(65999), 0, "Chapter"}),
        Marker({"Late", Ms(3723000), Ms(60000), "Chapter"}),
    };
    const XMPExportResult result = test::Export(collection, XMPExportFormat::YouTube);
    // Times are cut down to the whole second, not rounded: 65999 ms gives 01:05. The hour appears
    // only when needed and without a leading zero, so 3723 s gives 1:02:03.
    EXPECT_EQ("00:00 Start\n01:05 Second line\n1:02:03 Late\n", result.text);
    EXPECT_TRUE(result.notes.empty());
}

TEST(ExportYouTube, MakesTheFirstChapterStartAtZeroAndSaysWhatSitesRefuse) {
    // The note labels a failing case in the trace; the markers go in, and the text and notes must
    // come out exactly.
    struct Case {
        const char* note;
        std::vector<MarkerSpec> markers;
        const char* expectedText;
        std::vector<std::string> expectedNotes;
    };
    // The first two cases sit on either side of the limit: a start at 10000 ms leaves room for a
    // 10 s intro, one at 9999 ms does not. A chapter lasts until the next one starts and the last
    // uses its own duration, so in the third case "A" lasts 5 s and "B" 3 s. Starts of 20200 and
    // 20700 ms both cut down to 00:20, which is why "B" and "C" share a line.
    const Case cases[] = {
        {"a first chapter from 10 s gets an intro before it",
         {{"A", Ms(10000), 0, "Chapter"},
          {"B", Ms(30000), 0, "Chapter"},
          {"C", Ms(50000), Ms(20000), "Chapter"}},
         "00:00 Intro\n00:10 A\n00:30 B\n00:50 C\n",
         {"no chapter at 00:00; added \"Intro\" there"}},
        {"a first chapter before 10 s is moved to 00:00",
         {{"A", Ms(9999), 0, "Chapter"},
          {"B", Ms(30000), 0, "Chapter"},
          {"C", Ms(50000), Ms(20000), "Chapter"}},
         "00:00 A\n00:30 B\n00:50 C\n",
         {"chapter \"A\" moved from 00:09 to 00:00"}},
        {"too few and too short",
         {{"A", 0, 0, "Chapter"}, {"B", Ms(5000), Ms(3000), "Chapter"}},
         "00:00 A\n00:05 B\n",
         {"only 2 chapters; video sites want at least 3",
          "chapters shorter than 10 s, which video sites refuse: \"A\" (00:00), \"B\" (00:05)"}},
        {"chapters in the same second share a line",
         {{"A", 0, 0, "Chapter"},
          {"B", Ms(20200), 0, "Chapter"},
          {"C", Ms(20700), 0, "Chapter"},
          {"D", Ms(40000), Ms(10000), "Chapter"}},
         "00:00 A\n00:20 B / C\n00:40 D\n",
         {"chapter \"C\" falls in the same second as \"B\" (00:20); joined into one line"}},
        {"no chapters", {}, "", {"no chapters to write"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // A fresh collection for each case keeps markers of the previous one out of its text and
        // notes.
        XMPProvenanceCollection collection;
        for (const MarkerSpec& desc : c.markers) {
            collection.push_back(Marker(desc));
        }
        const XMPExportResult result = test::Export(collection, XMPExportFormat::YouTube);
        EXPECT_EQ(c.expectedText, result.text);
        EXPECT_EQ(c.expectedNotes, result.notes);
    }
}

} // namespace
} // namespace orvtemporalxmp
