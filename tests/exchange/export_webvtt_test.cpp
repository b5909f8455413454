// WebVTT captions and chapters: exact text, and FFmpeg reading them back.
#include "exchange/export_fixture.h"

#include <orvtemporalxmp/time_text.h>

#include <gtest/gtest.h>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::Ms;

// Compares the WebVTT text of a caption export and a chapter export with exact strings, then gives
// FFmpeg the same kinds of text and compares the cue times it reads. The four caption markers
// built here, with a document marker that yields no cue, feed both the text test and the FFmpeg
// test. Changing one of them therefore means changing the expected text, the notes and the cue
// table together.
XMPProvenanceCollection Captions() {
    return {
        test::Document(0, TIME_UNSPECIFIED),
        Marker({"Hello & <welcome> --> all", Ms(1000), Ms(1500), "Speech", "Ann <A&B>"}),
        Marker({"Cue one", Ms(2000), 0, "Cue", "", "first line\n\nsecond line"}),
        Marker({"No speaker", Ms(3000), Ms(250), "Speech"}),
        Marker({"backwards", Ms(5000), -Ms(1000), "Cue"}),
    };
}

TEST(ExportWebVTT, WritesSpeechAsVoiceSpansAndOtherMarkersAsCues) {
    const XMPExportResult result = test::Export(Captions(), XMPExportFormat::WebVTT);
    // A blank line ends a WebVTT cue, so the empty line inside the comment of "Cue one" has to
    // vanish from the text. If it stayed, "second line" would fall outside its cue.
    EXPECT_EQ(R"(WEBVTT

1
00:00:01.000 --> 00:00:02.500
<v Ann &lt;A&amp;B&gt;>Hello &amp; &lt;welcome&gt; --&gt; all</v>

2
00:00:02.000 --> 00:00:03.000
Cue one
first line
second line

3
00:00:03.000 --> 00:00:03.250
No speaker

NOTE the next cue runs backwards in its source

4
00:00:04.000 --> 00:00:05.000
backwards
)",
              result.text);
    // The order of the notes is compared too, and it is not cue order: "backwards" comes first.
    // Its start of 5000 ms and duration of -1000 ms give the cue 4000 to 5000, while "Cue one" at
    // 2000 ms with duration 0 is stretched to 3000.
    const std::vector<std::string> expectedNotes = {
        "marker \"backwards\" at 5 s: reversed span written forwards from 4 s",
        "marker \"Cue one\" at 2 s: has no duration; shown for 1 s",
    };
    EXPECT_EQ(expectedNotes, result.notes);
}

TEST(ExportWebVTT, WritesChapters) {
    const XMPProvenanceCollection collection = {
        Marker({"Intro", 0, 0, "Chapter"}),
        Marker({"Main\npart", Ms(61500), Ms(3000), "Chapter"}),
        Marker({"words", Ms(100), Ms(100), "Speech"}),
    };
    const XMPExportResult result = test::Export(collection, XMPExportFormat::WebVTTChapters);
    // "Intro" has no duration, so it runs to the next chapter's start at 61500 ms, which is
    // 00:01:01.500. The last chapter keeps its own 3000 ms and ends at 64500 ms.
    EXPECT_EQ(R"(WEBVTT

1
00:00:00.000 --> 00:01:01.500
Intro

2
00:01:01.500 --> 00:01:04.500
Main part
)",
              result.text);
    EXPECT_EQ(std::vector<std::string>{"1 markers that are not chapters left out"}, result.notes);
}

TEST(ExportWebVTT, FFmpegReadsCaptionsAndChapters) {
    // The pairs are start and end in milliseconds.
    test::ExpectFFmpegReadsCues("captions.vtt",
                                test::Export(Captions(), XMPExportFormat::WebVTT).text,
                                {{1000, 2500}, {2000, 3000}, {3000, 3250}, {4000, 5000}});
    const XMPProvenanceCollection chapters = {Marker({"A", 0, 0, "Chapter"}),
                                              Marker({"B", Ms(1500), Ms(500), "Chapter"})};
    test::ExpectFFmpegReadsCues("chapters.vtt",
                                test::Export(chapters, XMPExportFormat::WebVTTChapters).text,
                                {{0, 1500}, {1500, 2000}});
}

} // namespace
} // namespace orvtemporalxmp
