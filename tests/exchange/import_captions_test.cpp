// WebVTT captions and chapters, and SubRip: cues as markers, voices as speakers.
#include "exchange/import_fixture.h"

#include <gtest/gtest.h>

namespace orvtemporalxmp {
namespace {

using test::BadImport;
using test::Imported;
using test::kMs;

// Feeds small WebVTT and SubRip texts to the importer and compares the markers, the notes on what
// was dropped and the refusals. WebVTT captions are decoded, with markup removed, references
// resolved and voices turned into speakers, whereas SubRip text is kept as it stands. Chapter
// files share the WebVTT syntax but give "Chapter" markers and must not overlap. The refusal
// tables expect the line of the fault at the start of the message.
TEST(ImportWebVTT, CuesBecomeSpeechMarkersWithTheVoiceAsSpeaker) {
    // One text mixes the forms a reader must accept: a byte order mark, CRLF line ends, words
    // after the header, a comment block, a style block, cues with and without an identifier, and
    // times with and without hours.
    const char* text = "\xEF\xBB\xBFWEBVTT - a header\r\nKind: captions\r\n\r\n"
                       "NOTE a comment\r\nover two lines\r\n\r\n"
                       "STYLE\r\n::cue { color: red }\r\n\r\n"
                       "1\r\n00:00:01.000 --> 00:00:02.500\r\n"
                       "<v.loud Ann Lee>Hello &amp; <b>welcome</b>\r\nto all</v>\r\n\r\n"
                       "intro\r\n01:02.000 --> 01:03.000 align:start\r\n"
                       "<v Bob>Hi &lt;3 &#x263A;</v>\r\n<v Ann>Hey</v>\r\n\r\n"
                       "00:01:03.000 --> 00:01:04.000\r\nno voice &copy;\r\n"
                       "00:01:05.000 --> 00:01:05.000\r\n";
    const XMPImportResult result = test::Import(text, XMPImportFormat::WebVTT);
    // This has to stop the test on failure, because the lines below index the first track.
    ASSERT_EQ(result.tracks.size(), 1u);
    std::string name;
    result.tracks[0].GetTrackName(&name);
    EXPECT_EQ(name, "Captions");
    // Durations are end minus start, so 1000 to 2500 ms gives 1500, and 01:02.000 without hours is
    // 62000 ms. The class in "v.loud" is not part of the speaker's name. A cue may end where it
    // starts and have no text: the last one becomes an empty marker of duration 0.
    const std::vector<Imported> expected = {
        {1000 * kMs, 1500 * kMs, "Hello & welcome\nto all", "Ann Lee", "Speech", "", ""},
        // One cue, two voices: a marker per voice at the cue's times.
        {62000 * kMs, 1000 * kMs, "Hi <3 \xE2\x98\xBA", "Bob", "Speech", "", ""},
        {62000 * kMs, 1000 * kMs, "Hey", "Ann", "Speech", "", ""},
        // A line holding the arrow starts the next cue; an unknown reference is text.
        {63000 * kMs, 1000 * kMs, "no voice &copy;", "", "Speech", "", ""},
        {65000 * kMs, 0, "", "", "Speech", "", ""},
    };
    EXPECT_EQ(test::MarkersOf(result.tracks[0]), expected);
    // A kind of loss is noted once however often it occurs: the identifiers "1" and "intro" share
    // one note. The NOTE block is dropped without a note.
    EXPECT_EQ(result.notes, (std::vector<std::string>{"WebVTT styles and regions are not kept",
                                                      "WebVTT cue identifiers are not kept",
                                                      "WebVTT cue settings are not kept"}));
}

TEST(ImportWebVTT, ChaptersFileGivesChapterMarkers) {
    const XMPImportResult result =
        test::Import("WEBVTT\n\n1\n00:00.000 --> 00:10.000\nOpening <i>titles</i>\nand more\n\n"
                     "2\n00:10.000 --> 01:00.000\nMain &amp; end\n",
                     XMPImportFormat::WebVTTChapters);
    // A chapter title is a single line, so the line break becomes a space here, while captions
    // keep theirs. The first chapter ends at 10000 ms exactly where the second starts, and
    // touching is not overlapping.
    const std::vector<Imported> expected = {
        {0, 10000 * kMs, "Opening titles and more", "", "Chapter", "", ""},
        {10000 * kMs, 50000 * kMs, "Main & end", "", "Chapter", "", ""},
    };
    EXPECT_EQ(test::MarkersOf(result.tracks.at(0)), expected);
    // The identifiers "1" and "2" are dropped here without a note, unlike those of captions.
    EXPECT_TRUE(result.notes.empty());
}

TEST(ImportWebVTT, RefusesBrokenFilesQuotingTheLine) {
    test::ExpectRefusals(
        XMPImportFormat::WebVTT,
        {
            {"no header", "00:00.000 --> 00:01.000\nx\n", kXMPErr_BadParse,
             "in:1: not a WebVTT file: the first line is not \"WEBVTT\""},
            {"empty", "", kXMPErr_BadParse,
             "in:1: not a WebVTT file: the first line is not \"WEBVTT\""},
            {"no end", "WEBVTT\n\n00:00.000 -->\nx\n", kXMPErr_BadParse,
             "in:3: cue without an end in \"00:00.000 -->\""},
            {"bad start", "WEBVTT\n\n0:00.000 --> 00:01.000\nx\n", kXMPErr_BadParse,
             "in:3: the cue start is not a time in \"0:00.000 --> 00:01.000\""},
            {"seconds past 59", "WEBVTT\n\n00:00.000 --> 00:60.000\nx\n", kXMPErr_BadParse,
             "in:3: the cue end is not a time in \"00:00.000 --> 00:60.000\""},
            {"comma", "WEBVTT\n\n00:00:00,000 --> 00:00:01,000\nx\n", kXMPErr_BadParse,
             "in:3: the cue start is not a time in \"00:00:00,000 --> 00:00:01,000\""},
            {"backwards", "WEBVTT\n\n00:02.000 --> 00:01.000\nx\n", kXMPErr_BadValue,
             "in:3: ends at 1 s, before it starts at 2 s"},
            {"identifier alone", "WEBVTT\n\nintro\n\n", kXMPErr_BadParse,
             "in:3: cue \"intro\" has no timing line after it"},
            {"not UTF-8", "WEBVTT\n\n00:00.000 --> 00:01.000\ncaf\xE9\n", kXMPErr_BadUnicode,
             "in:3: cue text is not valid UTF-8 at byte 4"},
        });
    // Captions may overlap; chapters may not.
    const std::string overlapping =
        "WEBVTT\n\n00:00.000 --> 00:02.000\na\n\n00:01.000 --> 00:03.000\nb\n";
    EXPECT_EQ(test::Import(overlapping, XMPImportFormat::WebVTT).tracks[0].GetMarkers().size(), 2u);
    test::ExpectRefusals(XMPImportFormat::WebVTTChapters,
                         {{"overlap", overlapping, kXMPErr_BadValue,
                           "in:6: chapter starts at 1 s, before the chapter of 3 ends at 2 s"}});
}

TEST(ImportSrt, SubtitlesKeepTheirTextAsWritten) {
    // The reader has to cope with mixed line ends, an extra blank line between subtitles, a period
    // in place of the comma in a time, and a subtitle that lacks its number.
    const char* text = "1\n00:00:01,000 --> 00:00:02,500\nAnn: <i>Hello</i>\nthere\n\n\n"
                       "2\r\n00:01:00.250 --> 00:01:01,000 X1:10 X2:20\r\nsecond\r\n\r\n"
                       "00:01:02,000 --> 00:01:03,000\nno number\n";
    const XMPImportResult result = test::Import(text, XMPImportFormat::Srt);
    // "Ann:" and the italic tags stay in the name and the speaker stays empty, since no voice is
    // read out of SubRip text. The second subtitle runs from 60250 to 61000 ms, which gives 750.
    const std::vector<Imported> expected = {
        {1000 * kMs, 1500 * kMs, "Ann: <i>Hello</i>\nthere", "", "Speech", "", ""},
        {60250 * kMs, 750 * kMs, "second", "", "Speech", "", ""},
        {62000 * kMs, 1000 * kMs, "no number", "", "Speech", "", ""},
    };
    EXPECT_EQ(test::MarkersOf(result.tracks.at(0)), expected);
    // Dropped coordinates are noted; dropped subtitle numbers are not.
    EXPECT_EQ(result.notes, std::vector<std::string>{"SubRip position settings are not kept"});
}

TEST(ImportSrt, RefusesBrokenFilesQuotingTheLine) {
    test::ExpectRefusals(
        XMPImportFormat::Srt,
        {
            {"no end", "1\n00:00:01,000 --> \nx\n", kXMPErr_BadParse,
             "in:2: cue without an end in \"00:00:01,000 -->\""},
            {"number alone", "1\n\n", kXMPErr_BadParse, "in:1: subtitle 1 has no timing line"},
            {"text instead", "1\nhello\n", kXMPErr_BadParse,
             "in:2: expected a subtitle number or timing line, not \"hello\""},
            {"no hours", "1\n00:01,000 --> 00:02,000\nx\n", kXMPErr_BadParse,
             "in:2: the cue start is not a time in \"00:01,000 --> 00:02,000\""},
            {"two digits of ms", "1\n00:00:01,00 --> 00:00:02,000\nx\n", kXMPErr_BadParse,
             "in:2: the cue start is not a time in \"00:00:01,00 --> 00:00:02,000\""},
            {"backwards", "1\n00:00:03,000 --> 00:00:02,000\nx\n", kXMPErr_BadValue,
             "in:2: ends at 2 s, before it starts at 3 s"},
        });
}

} // namespace
} // namespace orvtemporalxmp
