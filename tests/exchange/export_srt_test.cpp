// SubRip subtitles: exact text, and FFmpeg reading them back.
#include "exchange/export_fixture.h"

#include <gtest/gtest.h>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::Ms;

// Pins the exact SubRip text and notes for markers with awkward spans and names, then has FFmpeg
// read back a second export and compares the cue times in milliseconds.
TEST(ExportSrt, WritesNumberedSubtitlesWithSpeakers) {
    const XMPProvenanceCollection collection = {
        test::Document(0, TIME_UNSPECIFIED),
        Marker({"Hello\r\n\r\nthere --> you", Ms(3723004), Ms(1000), "Speech", "Ann"}),
        Marker({"", Ms(500), 0, "Cue", "", ""}),
        Marker({"early", -Ms(250), Ms(500), ""}),
    };
    const XMPExportResult result = test::Export(collection, XMPExportFormat::Srt);
    // Subtitles are ordered by start, so "early" comes first although it is last in the
    // collection. Its span of -250 to 250 ms is cut to 0 to 250. The blank line inside the name is
    // dropped and its arrow broken up, since both have a meaning in SubRip.
    EXPECT_EQ(R"(1
00:00:00,000 --> 00:00:00,250
early

2
00:00:00,500 --> 00:00:01,500
Cue

3
01:02:03,004 --> 01:02:04,004
Ann: Hello
there - -> you
)",
              result.text);
    const std::vector<std::string> expectedNotes = {
        "marker \"early\" at -0.25 s: starts before 0; starts at 0",
        "marker \"\" at 0.5 s: has no duration; shown for 1 s",
        "marker \"\" at 0.5 s: has no name; titled \"Cue\"",
    };
    EXPECT_EQ(expectedNotes, result.notes);
}

TEST(ExportSrt, FFmpegReadsTheSubtitles) {
    const XMPProvenanceCollection collection = {
        Marker({"one", Ms(1000), Ms(1500), "Speech", "Ann"}),
        Marker({"two\nlines", Ms(2000), Ms(1), "Cue"}),
        Marker({"three", Ms(4000), -Ms(1000), "Cue"}),
    };
    // The backwards marker at 4000 ms becomes 3000 to 4000.
    test::ExpectFFmpegReadsCues("subtitles.srt",
                                test::Export(collection, XMPExportFormat::Srt).text,
                                {{1000, 2500}, {2000, 2001}, {3000, 4000}});
}

} // namespace
} // namespace orvtemporalxmp
