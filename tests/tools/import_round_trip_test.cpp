// import, then collect in the same format: every cue, text, speaker and time to the millisecond
// comes back from the document's XMP as it went in, and FFmpeg reads what comes out where it
// owns the format.
#include "support/external_tool.h"
#include "support/media_programs.h"
#include "tools/tool_runner.h"

#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// Sends files through import and collect and compares what comes out with what went in. Caption
// and chapter formats are compared as whole text, and where a case lists cues or chapters FFmpeg
// has to read the same times from the export. Transcripts and timelines come back in another
// shape, so those tests reduce both sides to plain records of names and milliseconds and compare
// these. Each import starts from a sidecar without tracks, so everything collected stems from that
// import.
constexpr const char* kEmptySidecar = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
// The transcript test also takes remainders by this value, to show that stored times are whole
// milliseconds.
constexpr std::int64_t kTicksPerMs = kTicksPerSecond / 1000;

// `text` imported as `format` into a new sidecar, and the sidecar collected as `exportFormat`.
// The collection must be whole: nothing adjusted, nothing left out.
std::string ImportedAndCollected(const TempDir& dir, const std::string& fileName,
                                 const std::string& format, const std::string& text,
                                 const std::string& exportFormat) {
    // Writing the document anew here means that the import finds no track of the same name to
    // refuse.
    const std::string target = dir.Write("doc.xmp", kEmptySidecar);
    const ToolRun imported = RunTool(
        {"import", target, "--from", dir.Write(fileName, text), "--format", format}, dir.Path());
    // Expectations are used because GoogleTest's ASSERT macros return without a value and so do
    // not compile in a function that returns a string. After a failure the caller still gets
    // whatever collect printed.
    EXPECT_EQ(imported.status, 0) << imported.err;
    const ToolRun collected = RunTool({"collect", target, "--format", exportFormat}, dir.Path());
    EXPECT_EQ(collected.status, 0) << collected.err;
    // Status 0 alone is not enough: a note on stderr fails the test even when the export
    // succeeded.
    EXPECT_EQ(collected.err, "");
    return collected.out;
}

TEST(ImportCommandRoundTrip, CaptionAndChapterFilesComeBackAsTheyWere) {
    using Cues = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // The two lists choose the FFmpeg checks for a case. When both are empty, as for
    // podcast-chapters, only the text is compared.
    struct Case {
        const char* format;
        const char* fileName;
        std::string text;
        Cues cuesMs;                         // as ffprobe must read them; empty: not a cue file
        std::vector<FFmpegChapter> chapters; // as FFmpeg must mux them into a clip
    };
    // Each text has to be written just as the export writes it, with numbered cues, closing voice
    // tags and the same JSON indentation, because the comparison is exact. The times probe the
    // edges: cues that overlap (the second starts at 1500 while the first ends at 1999), cues one
    // millisecond long, and hours, where 02:00:00.001 is 7200001.
    const Case cases[] = {
        {"webvtt",
         "talk.vtt",
         "WEBVTT\n\n1\n00:00:00.040 --> 00:00:01.999\n<v Ann Lee>Welcome &amp; hello\nall of "
         "you</v>\n\n2\n00:00:01.500 --> 00:00:03.000\n<v Bob>&lt;coughs&gt;</v>\n\n3\n"
         "00:00:03.000 --> 00:00:03.001\nNo voice, one millisecond\n\n4\n02:00:00.001 --> "
         "02:00:10.000\n<v Ann Lee>Late</v>\n",
         {{40, 1999}, {1500, 3000}, {3000, 3001}, {7200001, 7210000}},
         {}},
        {"webvtt-chapters",
         "chapters.vtt",
         "WEBVTT\n\n1\n00:00:00.000 --> 00:02:10.500\nCold open\n\n2\n00:02:10.500 --> "
         "00:45:00.001\nQuestions &amp; answers\n",
         {{0, 130500}, {130500, 2700001}},
         {}},
        {"srt",
         "talk.srt",
         "1\n00:00:00,040 --> 00:00:01,999\nFirst line\nsecond line\n\n2\n00:00:01,500 --> "
         "00:00:03,000\nBob: over it\n\n3\n02:00:00,001 --> 02:00:00,002\n<i>tiny</i>\n",
         {{40, 1999}, {1500, 3000}, {7200001, 7200002}},
         {}},
        {"ffmetadata",
         "chapters.txt",
         ";FFMETADATA1\n\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1250\ntitle=Opening\\; a \\= "
         "b\n\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1250\nEND=3999\ntitle=Main part\n",
         {},
         {{"Opening; a = b", 0, 1250}, {"Main part", 1250, 3999}}},
        {"podcast-chapters",
         "chapters.json",
         "{\n  \"version\": \"1.2.0\",\n  \"chapters\": [\n    {\n      \"startTime\": 0,\n"
         "      \"endTime\": 61.5,\n      \"title\": \"Opening\"\n    },\n    {\n"
         "      \"startTime\": 61.5,\n      \"endTime\": 3600.001,\n      \"title\": \"Q & A\"\n"
         "    }\n  ]\n}\n",
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // A new folder for each case, so that no document or input of an earlier format is within
        // reach.
        const TempDir dir;
        const std::string exported =
            ImportedAndCollected(dir, c.fileName, c.format, c.text, c.format);
        EXPECT_EQ(exported, c.text);
        if (!c.cuesMs.empty()) {
            ExpectFFmpegReadsCues(c.fileName, exported, c.cuesMs);
        }
        // This also checks escaping by an outside reader: the title stored as "Opening\; a \= b"
        // has to reach FFmpeg as "Opening; a = b".
        if (!c.chapters.empty()) {
            ExpectFFmpegMuxesChapters(exported, c.chapters);
        }
    }
}

// (track, text, speaker, probability, start ms, end ms)
using Spoken =
    std::tuple<std::string, std::string, std::string, std::string, std::int64_t, std::int64_t>;

// Seconds as a recogniser writes them, in milliseconds.
std::int64_t Ms(const nlohmann::json& seconds) {
    // Rounds instead of truncating, since a decimal such as 3.001 has no exact binary form and its
    // product with 1000 may fall just below 3001.
    return std::llround(seconds.get<double>() * 1000);
}

TEST(ImportCommandRoundTrip, ATranscriptComesBackWordForWord) {
    // The sample mixes the shapes a transcript may take: words under "word" or "text", with and
    // without a leading space, a word without probability, and one with a speaker other than its
    // segment's. The second segment starts at 1.25, before the first ends at 1.52, so overlapping
    // speech has to survive too.
    const nlohmann::json transcript = nlohmann::json::parse(R"({"segments": [
        {"start": 0.0, "end": 1.52, "text": " Hello there.", "speaker": "Ann",
         "words": [{"word": " Hello", "start": 0.0, "end": 0.48, "probability": 0.98},
                   {"word": " there.", "start": 0.5, "end": 1.52, "probability": 0.9}]},
        {"start": 1.25, "end": 3.001, "text": " Yes, sure?", "speaker": "Bob",
         "words": [{"text": "Yes,", "start": 1.25, "end": 2.0, "probability": 0.5},
                   {"text": "sure?", "start": 2.0, "end": 3.001, "speaker": "Cy"}]}]})");
    // What the recogniser said, read from its own file.
    std::vector<Spoken> said;
    for (const nlohmann::json& segment : transcript.at("segments")) {
        // Dropping the first character without a test relies on both segment texts starting with a
        // space. A segment added without one would lose a letter here.
        const std::string text = segment.at("text");
        said.emplace_back("Interview", text.substr(1), segment.at("speaker"), "",
                          Ms(segment.at("start")), Ms(segment.at("end")));
        for (const nlohmann::json& word : segment.at("words")) {
            const std::string wordText = word.contains("word") ? word.at("word") : word.at("text");
            // Only a leading space is dropped, so " Hello" becomes "Hello" and "Yes," stays whole.
            // The speaker falls back to the segment's, which leaves "Cy" for "sure?" alone. The
            // probability is kept as text, since the report is read as a string below, and a
            // missing one is empty on both sides.
            said.emplace_back("Interview words", wordText.substr(wordText.front() == ' ' ? 1 : 0),
                              word.value("speaker", segment.at("speaker").get<std::string>()),
                              word.contains("probability") ? word.at("probability").dump() : "",
                              Ms(word.at("start")), Ms(word.at("end")));
        }
    }
    // Both lists are sorted before they are compared, so the order of the reports does not matter,
    // but a lost or doubled entry still fails.
    std::sort(said.begin(), said.end());

    const TempDir dir;
    const std::string target = dir.Write("doc.xmp", kEmptySidecar);
    const ToolRun imported =
        RunTool({"import", target, "--from", dir.Write("words.json", transcript.dump()), "--format",
                 "transcript", "--track", "Interview"},
                dir.Path());
    ASSERT_EQ(imported.status, 0) << imported.err;
    const ToolRun collected = RunTool({"collect", target, "--format", "json"}, dir.Path());
    ASSERT_EQ(collected.status, 0) << collected.err;
    const nlohmann::json file = nlohmann::json::parse(collected.out);
    std::vector<Spoken> stored;
    for (const nlohmann::json& report : file.at("reports")) {
        if (report.at("form").get<std::string>() != "marker") {
            continue;
        }
        EXPECT_EQ(report.at("type"), "Speech");
        const std::int64_t start = report.at("startTime").at("ticks");
        const std::int64_t duration = report.at("duration").at("ticks");
        // The remainders are checked before the division below, which would otherwise cut off a
        // stray part of a millisecond unseen.
        EXPECT_EQ(start % kTicksPerMs, 0);
        EXPECT_EQ(duration % kTicksPerMs, 0);
        // The report holds a duration, so the end is computed: "sure?" starts at 2000 and lasts
        // 1001, which gives 3001 as in the transcript.
        stored.emplace_back(report.at("provenance").at("trackName"), report.at("name"),
                            report.value("speaker", ""), report.value("probability", ""),
                            start / kTicksPerMs, (start + duration) / kTicksPerMs);
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, said) << collected.out;
}

struct TimelineMarker {
    std::string name;
    std::int64_t startMs;
    std::int64_t durationMs;
    // Comparing two vectors of markers needs this operator, and the stream operator below lets
    // GoogleTest print the markers that differ.
    bool operator==(const TimelineMarker& other) const {
        return name == other.name && startMs == other.startMs && durationMs == other.durationMs;
    }
};

std::ostream& operator<<(std::ostream& out, const TimelineMarker& marker) {
    // Gives, for example, "track marker @4000+3000".
    return out << marker.name << " @" << marker.startMs << "+" << marker.durationMs;
}

// An OpenTimelineIO RationalTime in milliseconds.
std::int64_t RationalMs(const nlohmann::json& time) {
    // Value over rate is seconds, so 30 frames at 30000/1001 make 1001 ms. Rounding takes up the
    // error of a rate that is not a whole number.
    return std::llround(time.at("value").get<double>() / time.at("rate").get<double>() * 1000);
}

// The markers of the timeline's top stack, where the export puts them all, in time order.
std::vector<TimelineMarker> StackMarkers(const nlohmann::json& timeline) {
    EXPECT_EQ(timeline.at("OTIO_SCHEMA"), "Timeline.1");
    std::vector<TimelineMarker> markers;
    // Only the stack's own markers are gathered, so one left on a track or a clip would be missing
    // from the result. They are not sorted here, which makes their order part of the comparison.
    for (const nlohmann::json& marker : timeline.at("tracks").at("markers")) {
        EXPECT_EQ(marker.at("OTIO_SCHEMA"), "Marker.2");
        const nlohmann::json& range = marker.at("marked_range");
        markers.push_back({marker.at("name"), RationalMs(range.at("start_time")),
                           RationalMs(range.at("duration"))});
    }
    return markers;
}

TEST(ImportCommandRoundTrip, OpenTimelineIOMarkersComeBackAtTheirTimelineTimes) {
    // A timeline OpenTimelineIO itself wrote: markers on a 25 fps clip, on the track and on a
    // 30000/1001 clip after a gap, each at its time on the timeline once imported.
    std::ifstream in(std::string(ORVTEMPORALXMP_TEST_DATA_DIR) +
                     "/otio/a_track_clips_gap_markers.otio");
    std::stringstream sample;
    // Copies the file as it is, line breaks included, so that the import sees the very text of the
    // sample.
    sample << in.rdbuf();
    const TempDir dir;
    const std::string exported =
        ImportedAndCollected(dir, "edit.otio", "otio", sample.str(), "otio");
    // Name, start and duration are compared, not the exported text, so the clips and the gap need
    // not come back. The markers come from three places in the sample, yet all are expected at
    // timeline times in one list. The last one, at 7001 for 1001, shows that times off the whole
    // second are kept to the millisecond.
    const std::vector<TimelineMarker> expected = {
        {"clip1 marker", 1000, 0},
        {"track marker", 4000, 3000},
        {"clip2 marker", 7001, 1001},
    };
    EXPECT_EQ(StackMarkers(nlohmann::json::parse(exported)), expected) << exported;
}

} // namespace
} // namespace orvtemporalxmp::test
