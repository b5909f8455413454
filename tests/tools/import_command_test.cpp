// import: captions and a transcript into a document's tracks, read back as they went in, an
// existing track refused or replaced, and bad files refused before the target is touched.
#include "support/external_tool.h"
#include "tools/tool_fixture.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// Runs the import command through RunTool and judges it by exit status, stderr and the document
// left on disk. The runs share only the files in the temporary folder, so what one import stored
// is read back by a later collect or tracks run. Status 1 goes with a file or track that cannot be
// used, and status 2 with arguments that are wrong. A refused import has to leave the document as
// it was, which the tests check by comparing its full text.
constexpr const char* kCaptions = "WEBVTT\n\n"
                                  "00:00:01.000 --> 00:00:02.500\n<v Ann>Hello there\n\n"
                                  "00:00:03.000 --> 00:00:04.000\n<v Bob>Hi\n";

TEST(ImportCommand, CaptionsGoInAndComeBackOut) {
    TempDir dir;
    const std::string target = dir.Write("doc.xmp", kNestedSidecar);
    const std::string captions = dir.Write("talk.vtt", kCaptions);
    const ToolRun run =
        RunTool({"import", target, "--from", captions, "--track", "Talk"}, dir.Path());
    // An assertion, not an expectation, because the steps below build on the track this run
    // stored.
    ASSERT_EQ(run.status, 0) << run.err;
    const ToolRun out =
        RunTool({"collect", target, "--format", "webvtt", "--flags", "base-markers"}, dir.Path());
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_NE(out.out.find("00:00:01.000 --> 00:00:02.500\n<v Ann>Hello there"), std::string::npos)
        << out.out;
    EXPECT_NE(out.out.find("<v Bob>Hi"), std::string::npos) << out.out;

    // Again: the track is there now.
    const std::string before = dir.Read("doc.xmp");
    // The arguments are the same as in the first run, so the only thing that can cause the refusal
    // is the track already in the document. The message has to name the option that would allow
    // it.
    const ToolRun again =
        RunTool({"import", target, "--from", captions, "--track", "Talk"}, dir.Path());
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("--replace"), std::string::npos) << again.err;
    EXPECT_EQ(dir.Read("doc.xmp"), before);

    // One cue with different words, so that the result tells replacing from appending: "Only this"
    // must be there and "Hello there" must be gone.
    dir.Write("short.vtt", "WEBVTT\n\n00:00:05.000 --> 00:00:06.000\nOnly this\n");
    const ToolRun replaced = RunTool(
        {"import", target, "--from", dir.Path() + "/short.vtt", "--track", "Talk", "--replace"},
        dir.Path());
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    const ToolRun tracks = RunTool({"tracks", target}, dir.Path());
    EXPECT_NE(tracks.out.find("Talk"), std::string::npos) << tracks.out;
    const ToolRun after =
        RunTool({"collect", target, "--format", "webvtt", "--flags", "base-markers"}, dir.Path());
    EXPECT_NE(after.out.find("Only this"), std::string::npos) << after.out;
    EXPECT_EQ(after.out.find("Hello there"), std::string::npos) << after.out;
}

TEST(ImportCommand, ATranscriptGivesSegmentAndWordTracks) {
    TempDir dir;
    const std::string target = dir.Write("doc.xmp", kNestedSidecar);
    // The words carry no speaker of their own and the second one has no probability, so both have
    // to be optional in a transcript.
    const std::string words =
        dir.Write("words.json", R"({"segments": [{"start": 0.5, "end": 1.25, "text": " Hello world",
            "speaker": "Ann", "words": [{"start": 0.5, "end": 0.9, "word": "Hello",
            "probability": 0.93}, {"start": 0.9, "end": 1.25, "word": "world"}]}]})");
    const ToolRun run = RunTool(
        {"import", target, "--from", words, "--format", "transcript", "--track", "Interview"},
        dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const ToolRun tracks = RunTool({"tracks", target}, dir.Path());
    // The word track takes the name given with --track followed by " words", here "Interview
    // words".
    EXPECT_NE(tracks.out.find("Interview words"), std::string::npos) << tracks.out;
    const ToolRun srt =
        RunTool({"collect", target, "--format", "srt", "--flags", "base-markers"}, dir.Path());
    // The end time shows that this cue is the word and not its segment, which would end at
    // 00:00:01,250. "Ann" can only have come from the segment.
    EXPECT_NE(srt.out.find("00:00:00,500 --> 00:00:00,900\nAnn: Hello"), std::string::npos)
        << srt.out;
}

TEST(ImportCommand, BadInputIsRefusedBeforeTheTargetIsTouched) {
    TempDir dir;
    const std::string target = dir.Write("doc.xmp", kNestedSidecar);
    // The text is 14 characters long and stops inside the array, so the error expected below is at
    // 1:15, just past the end.
    dir.Write("broken.json", "{\"segments\": [");
    dir.Write("noend.srt", "1\n00:00:01,000 -->\nText\n");
    dir.Write("plain.txt", "words\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    // The .srt file needs no --format, while .txt does not settle one and gives status 2. The
    // --rate case uses the broken noend.srt too, yet expects 2 and not 1, so the wrong argument
    // has to win over the bad file.
    const std::vector<Case> cases = {
        // The file is named once, then where in it, then what is wrong.
        {{"--from", dir.Path() + "/broken.json", "--format", "transcript"},
         1,
         "temporal-xmp: " + dir.Path() + "/broken.json: 1:15: malformed JSON: "},
        {{"--from", dir.Path() + "/noend.srt"}, 1, "/noend.srt: 2:"},
        {{"--from", dir.Path() + "/plain.txt"}, 2, "--format"},
        {{"--from", dir.Path() + "/plain.txt", "--format", "docx"}, 2, "--format"},
        {{"--from", dir.Path() + "/noend.srt", "--rate", "29.97"}, 2, "--rate"},
        {{"--from", dir.Path() + "/missing.vtt"}, 1, "missing.vtt"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"import", target};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Element 1 is the path after --from, so a new case has to keep --from and its path first
        // for the trace to name the file.
        SCOPED_TRACE(c.arguments[1]);
        const ToolRun run = RunTool(arguments, dir.Path());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
        // The cases share one target that is not written again between them, so a change made by
        // one case would fail the later ones as well.
        EXPECT_EQ(dir.Read("doc.xmp"), kNestedSidecar);
    }
}

} // namespace
} // namespace orvtemporalxmp::test
