// Speech-recognition JSON: a segment track and a word track of "Speech" markers.
#include "exchange/import_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

using test::Imported;
using test::kMs;

// Feeds speech-recognition JSON to the importer and checks the tracks, markers and notes it gives,
// or the error it refuses with. Good input goes through test::Import, which takes text and a
// format, except where options are needed and ImportTracks is called directly. Markers are
// compared as Imported rows of start and duration in ticks, text, speaker, type and probability.
// Refusals are a table of inputs, each with its error code and its full message.
constexpr const char* kTranscript = R"({
  "text": " Hello there. Yes?",
  "language": "en",
  "segments": [
    {"id": 0, "start": 0.0, "end": 1.5, "text": " Hello there.", "speaker": "SPEAKER_00",
     "words": [{"word": " Hello", "start": 0.0, "end": 0.48, "probability": 0.98},
               {"word": " there.", "start": 0.5, "end": 1.5, "probability": 0.875,
                "speaker": "SPEAKER_02"}]},
    {"id": 1, "start": 1.25, "end": 2.0, "text": "Yes?", "tokens": [1, 2],
     "words": [{"text": "Yes?", "start": 1.25, "end": 2}]}
  ]
})";

// The sample varies what the importer must cope with. One word names a speaker of its own, the
// second segment names none, its word uses "text" instead of "word" and has no probability, and
// one end is the integer 2. Keys such as "id" and "tokens" leave no trace in the markers.
TEST(ImportTranscript, GivesASegmentTrackAndAWordTrack) {
    const XMPImportResult result = test::Import(kTranscript, XMPImportFormat::Transcript);
    // An assertion, because both tracks are indexed below. The order is fixed too: segments first,
    // words second.
    ASSERT_EQ(result.tracks.size(), 2u);
    std::string name;
    std::string type;
    result.tracks[0].GetTrackName(&name);
    result.tracks[0].GetTrackType(&type);
    EXPECT_EQ(name, "Transcript");
    EXPECT_EQ(type, "Speech");
    result.tracks[1].GetTrackName(&name);
    EXPECT_EQ(name, "Transcript words");
    // With no rate in the options the track counts 1000 frames a second, so a frame is a
    // millisecond and 0.48 s is exactly frame 480.
    EXPECT_EQ(result.tracks[0].GetFrameRateNumerator(), 1000);
    EXPECT_EQ(result.tracks[0].GetFrameRateDenominator(), 1);

    // Segments overlap (1.25 s before 1.5 s) and are kept; texts are trimmed.
    const std::vector<Imported> segments = {
        {0, 1500 * kMs, "Hello there.", "SPEAKER_00", "Speech", "", ""},
        {1250 * kMs, 750 * kMs, "Yes?", "", "Speech", "", ""},
    };
    // Markers store a duration, not an end. The second segment runs from 1.25 s to 2 s and so
    // becomes 1250 ms with 750 ms.
    EXPECT_EQ(test::MarkersOf(result.tracks[0]), segments);
    // A word's speaker is its own, else its segment's; its probability as it was written.
    const std::vector<Imported> words = {
        {0, 480 * kMs, "Hello", "SPEAKER_00", "Speech", "0.98", ""},
        {500 * kMs, 1000 * kMs, "there.", "SPEAKER_02", "Speech", "0.875", ""},
        {1250 * kMs, 750 * kMs, "Yes?", "", "Speech", "", ""},
    };
    EXPECT_EQ(test::MarkersOf(result.tracks[1]), words);
    // Nothing had to be rounded at a millisecond a frame, and keys the importer does not use are
    // passed over without a note.
    EXPECT_TRUE(result.notes.empty());
}

TEST(ImportTranscript, RoundsToTheFramesOfTheRateGivenAndSaysSo) {
    // At 25 fps a frame is 40 ms: 0.48 s is frame 12; 0.5 s and 1.5 s are half frames and go up,
    // to 13 and 38.
    XMPImportOptions options;
    options.rate = XMPFrameRate{25, 1};
    // Replaces "Transcript" as the base name; the word track still gets " words" added to it.
    options.trackName = "Interview";
    const std::string text =
        R"({"segments": [{"start": 0.5, "end": 1.5e0, "text": "a",
             "words": [{"word": "a", "start": 0, "end": 0.48}]}]})";
    // Called directly because the options have to be passed. The format is given by its name here,
    // not as an XMPImportFormat.
    const XMPImportResult result = ImportTracks(text.data(), text.size(), "transcript", options);
    ASSERT_EQ(result.tracks.size(), 2u);
    std::string name;
    result.tracks[1].GetTrackName(&name);
    EXPECT_EQ(name, "Interview words");
    // 0.5 s is 12.5 frames, which becomes frame 13, and 13 times 40 ms is 520 ms.
    EXPECT_EQ(result.tracks[0].GetMarkers().begin()->first, 520 * kMs);
    // The end, 1.5 s, is 37.5 frames and becomes frame 38 at 1520 ms. From the start at 520 ms
    // that leaves 1000 ms.
    EXPECT_EQ(result.tracks[0].GetMarkers().begin()->second.GetDuration(), 1000 * kMs);
    EXPECT_EQ(result.tracks[1].GetMarkers().begin()->second.GetDuration(), 480 * kMs);
    // The two times are the segment's start and end. The word's 0 s and 0.48 s fall on frames 0
    // and 12 exactly and are not counted.
    EXPECT_EQ(result.notes,
              std::vector<std::string>{"2 times rounded to the nearest frame at 25/1"});
}

// An empty "words" array counts as no words at all: no second, empty track is made.
TEST(ImportTranscript, SegmentsWithoutWordsGiveOneTrack) {
    const XMPImportResult result =
        test::Import(R"({"segments": [{"start": 0, "end": 1, "text": "x", "words": []}]})",
                     XMPImportFormat::Transcript);
    EXPECT_EQ(result.tracks.size(), 1u);
}

// kXMPErr_BadParse stands for input of the wrong shape: broken JSON, a missing member, or a member
// of the wrong type. kXMPErr_BadValue stands for input of the right shape whose value cannot be
// used, such as a negative time or a probability of 1.5. Messages start with the source name, then
// give line and column for a syntax error, or the path of the member, such as
// segments[0].words[0].
TEST(ImportTranscript, RefusesWhatIsNotATranscriptQuotingThePlace) {
    test::ExpectRefusals(
        XMPImportFormat::Transcript,
        {
            {"malformed", "{\"segments\": [\n  {\"start\": 0,}\n]}", kXMPErr_BadParse,
             "in:2:15: malformed JSON: syntax error while parsing object key - unexpected '}'; "
             "expected string literal"},
            {"number past a double",
             "{\"segments\": [{\"start\": 1" + std::string(400, '0') + "}]}", kXMPErr_BadParse,
             "in: malformed JSON: a number too large to read"},
            {"no segments", R"({"text": "x"})", kXMPErr_BadParse, "in:segments: missing an array"},
            {"not an object", "[]", kXMPErr_BadParse,
             "in: a transcript is a JSON object with \"segments\""},
            {"no end", R"({"segments": [{"start": 1, "text": "x"}]})", kXMPErr_BadParse,
             "in:segments[0].end: missing a number of seconds"},
            {"end as text", R"({"segments": [{"start": 1, "end": "2", "text": "x"}]})",
             kXMPErr_BadParse, "in:segments[0].end: should be a number of seconds, not a string"},
            {"negative", R"({"segments": [{"start": -0.5, "end": 1, "text": "x"}]})",
             kXMPErr_BadValue, "in:segments[0]: negative time -0.5 s"},
            {"backwards",
             R"({"segments": [{"start": 0, "end": 1, "text": "x",
                  "words": [{"word": "x", "start": 0.75, "end": 0.5}]}]})",
             kXMPErr_BadValue,
             "in:segments[0].words[0]: ends at 0.5 s, before it starts at 0.75 s"},
            {"word without text",
             R"({"segments": [{"start": 0, "end": 1, "text": "x",
                  "words": [{"start": 0, "end": 1}]}]})",
             kXMPErr_BadParse, "in:segments[0].words[0].text: missing a string"},
            {"probability",
             R"({"segments": [{"start": 0, "end": 1, "text": "x",
                  "words": [{"word": "x", "start": 0, "end": 1, "probability": 1.5}]}]})",
             kXMPErr_BadValue,
             "in:segments[0].words[0].probability: probability 1.5 is not between 0 and 1"},
            {"past the ticks", R"({"segments": [{"start": 0, "end": 1e300, "text": "x"}]})",
             kXMPErr_BadValue, "in:segments[0].end: time \"1e+300\" is past the range of ticks"},
            {"too long",
             R"({"segments": [{"start": 0, "end": 1, "text": ")" + std::string(70000, 'a') +
                 R"("}]})",
             kXMPErr_BadValue,
             "in:segments[0]: segment text of 70000 bytes is longer than a marker field takes "
             "(65536)"},
            {"control character", R"({"segments": [{"start": 0, "end": 1, "text": "a\u0001"}]})",
             kXMPErr_BadValue,
             "in:segments[0]: segment text holds U+0001, which XML cannot carry, at byte 2"},
        });
}

} // namespace
} // namespace orvtemporalxmp
