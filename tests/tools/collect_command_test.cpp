// collect: the window, the flags and the format as the command line gives them, the output
// file, standard input, and the exporter's notes on standard error.
#include "support/external_tool.h"
#include "tools/tool_fixture.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// Taking head by value means the tail is appended to a copy and the caller's list stays as it was.
// An empty tail returns head unchanged, which the default-window case below relies on.
std::vector<std::string> Arguments(std::vector<std::string> head,
                                   const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(CollectCommand, ReadsTheWindowInEveryTimeNotation) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    // Each selects 4 s to 14 s: only "body" lies inside.
    const std::vector<std::vector<std::string>> windows = {
        {"--start", "4", "--duration", "10"},
        {"--start", "4.000000", "--duration", "10.0"},
        {"--start", "00:00:04", "--duration", "00:00:10.000"},
        {"--start", "00:00:04:00", "--duration", "00:00:10:00", "--rate", "25"},
        {"--start", "00:00:04:00", "--duration", "00:00:10:00", "--rate", "100/10"},
        {"--start", "100f25", "--duration", "250f25"},
        {"--start", "1016064000000t", "--duration", "2540160000000t"},
    };
    // The frame and tick notations come to the same window: 100f25 is 100 / 25 = 4 s, 250f25 is 10
    // s, and 1016064000000t at 254016000000 ticks a second is 4 s. The two timecodes end in frame
    // 00, so the rates 25 and 100/10 give the same seconds.
    for (const std::vector<std::string>& window : windows) {
        // Indexes 1 and 3 are the values of --start and --duration, so a new row must keep those
        // two options first.
        SCOPED_TRACE(window[1] + " " + window[3]);
        const ToolRun run =
            RunTool(Arguments({"collect", file, "--format", "srt"}, window), dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        // The cue keeps its time in the document: a window starting at 4 s does not move it to
        // zero.
        EXPECT_EQ(run.out, "1\n00:00:04,000 --> 00:00:14,000\nbody\n");
    }
    // The default window is all of time; "maximum" says the same.
    for (const std::vector<std::string>& window :
         std::vector<std::vector<std::string>>{{}, {"--start", "0", "--duration", "maximum"}}) {
        // No trace by index here: the first of these windows is empty, so window[1] would read
        // past its end.
        const ToolRun run =
            RunTool(Arguments({"collect", file, "--format", "srt"}, window), dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, kNestedSrt);
    }
}

TEST(CollectCommand, FlagsByNameChooseWhatIsCollected) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    const ToolRun top =
        RunTool({"collect", file, "--format", "srt", "--flags", "base-markers"}, dir.Path());
    EXPECT_EQ(top.status, 0) << top.err;
    EXPECT_EQ(top.out, "1\n00:00:00,000 --> 00:00:02,000\nintro\n\n"
                       "2\n00:00:04,000 --> 00:00:14,000\nbody\n");
    const ToolRun nested = RunTool(
        {"collect", file, "--format", "webvtt", "--flags", "ingredient-markers"}, dir.Path());
    EXPECT_EQ(nested.status, 0) << nested.err;
    // The cue is numbered 1 although it is the last in the document, because numbering counts only
    // what was collected. The speaker goes into a voice tag here, where SRT would put "Ann: "
    // before the text.
    EXPECT_EQ(nested.out, "WEBVTT\n\n1\n00:00:21.000 --> 00:00:22.000\n<v Ann>hello there</v>\n");
}

TEST(CollectCommand, WritesChaptersAndSaysWhatTheFormatCouldNotHold) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    const ToolRun run =
        RunTool({"collect", file, "--format", "webvtt", "--kind", "chapters"}, dir.Path());
    // Leaving markers out is reported but is not a failure, so the status stays 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "WEBVTT\n\n1\n00:00:00.000 --> 00:00:02.000\nintro\n\n"
                       "2\n00:00:04.000 --> 00:00:14.000\nbody\n");
    // The speech marker is no chapter: the note names the file and says it was left out.
    EXPECT_EQ(run.err, "temporal-xmp: " + file + ": 1 markers that are not chapters left out\n");
}

TEST(CollectCommand, WritesTheOutputFileWholeAndNeverAnInput) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    const std::string out = dir.Path() + "/out.srt";
    const ToolRun run = RunTool({"collect", file, "--format", "srt", "-o", out}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Read("out.srt"), kNestedSrt);

    const ToolRun over = RunTool({"collect", file, "--format", "srt", "-o", file}, dir.Path());
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err,
              "temporal-xmp: " + file + ": is an input of this command; it is never overwritten\n");
    // Status and message alone would not show a file that was truncated before the refusal, so the
    // content is compared too.
    EXPECT_EQ(dir.Read("nested.xmp"), kNestedSidecar);
}

// A temporary file renamed over a pipe or a device would put a regular file in its place (as
// root, over /dev/null for every program), so those take the output straight.
TEST(CollectCommand, APipeOrADeviceAsTheOutputTakesItAndStaysWhatItWas) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    const std::string pipe = dir.Path() + "/out.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opened for reading and writing, so that neither end waits for the other; the output is
    // far smaller than the pipe's buffer.
    const int end = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(end, 0);
    const ToolRun run = RunTool({"collect", file, "--format", "srt", "-o", pipe}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    // One read is enough, since the tool has finished and its output waits in the pipe. This end
    // also counts as a writer, so an empty pipe would never report end of file; O_NONBLOCK makes
    // the read fail instead of hanging.
    std::string got(4096, '\0');
    const ssize_t length = ::read(end, got.data(), got.size());
    ::close(end);
    // A failed read returns -1, which would become a huge size if cast; it turns into an empty
    // string and fails the comparison below.
    got.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    EXPECT_EQ(got, kNestedSrt);
    struct stat info {};
    ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // On Linux /dev/full opens normally and fails each write with ENOSPC, so this reaches the
    // error path of the write and not that of the open.
    const ToolRun full =
        RunTool({"collect", file, "--format", "srt", "-o", "/dev/full"}, dir.Path());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "temporal-xmp: /dev/full: cannot be written: No space left on device\n");
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(CollectCommand, ReadsStandardInputAndSaysWhereThePacketWasWithVerbose) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    // The last argument is the file fed to the tool as standard input, which "-" names on the
    // command line.
    const ToolRun run = RunTool({"collect", "-", "--format", "srt", "--verbose"}, dir.Path(), file);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kNestedSrt);
    // rfind from position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(run.err.rfind("temporal-xmp: standard input: XMP document without a packet "
                            "wrapper",
                            0),
              0u)
        << run.err;
    EXPECT_NE(run.err.find("; 5 reports\n"), std::string::npos) << run.err;
}

TEST(CollectCommand, SeveralFilesGiveOneResultEach) {
    TempDir dir;
    const std::string first = dir.Write("first.xmp", kNestedSidecar);
    const std::string second = dir.Write("second.xmp", kNestedSidecar);

    // The second document arrives through standard input, so its source is that name and not its
    // path. Results follow the order of the command line.
    const ToolRun json = RunTool(
        {"collect", first, "-", "--format", "json", "--flags", "base-markers"}, dir.Path(), second);
    EXPECT_EQ(json.status, 0) << json.err;
    const nlohmann::json files = nlohmann::json::parse(json.out);
    // The sizes are asserted, not merely expected, because the lines after them index into the
    // arrays.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].at("source"), first);
    EXPECT_EQ(files[1].at("source"), "standard input");
    for (const nlohmann::json& file : files) {
        ASSERT_EQ(file.at("reports").size(), 2u);
        EXPECT_EQ(file.at("reports")[1].at("name"), "body");
        EXPECT_EQ(file.at("reports")[1].at("type"), "Chapter");
    }

    const ToolRun lines = RunTool(
        {"collect", first, second, "--format", "jsonl", "--flags", "base-markers"}, dir.Path());
    EXPECT_EQ(lines.status, 0) << lines.err;
    const std::vector<std::string> records = LinesOf(lines.out);
    // Two files with two base markers each give four lines. With no enclosing object per file,
    // each record checked carries its own source: the first line belongs to the first file, the
    // last to the second.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(records[0]).at("source"), first);
    EXPECT_EQ(nlohmann::json::parse(records[3]).at("source"), second);

    const ToolRun table = RunTool({"collect", first, second}, dir.Path());
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out.rfind("==> " + first + " <==\n", 0), 0u) << table.out;
    // The two newlines before the heading end the first table's last row and leave one blank line
    // between the tables.
    EXPECT_NE(table.out.find("\n\n==> " + second + " <==\n"), std::string::npos) << table.out;
}

} // namespace
} // namespace orvtemporalxmp::test
