// The example, timeline and view subcommands run as a user runs them: what they write is whole
// and read by the programs that own its format, and bad input gives one line, exit status 1
// (2 for a bad option) and no output file at all.
#include "support/external_tool.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// True for a folder as well as a file. A stat that fails for whatever reason counts as absent.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

TEST(TimelineCommands, ExampleWritesTheSidecarsAndAMovieCarryingTheComposition) {
    TempDir dir;
    // The test makes neither "example" nor "new", so the command has to create both levels.
    const std::string folder = dir.Path() + "/example/new";
    const ToolRun run = RunTool({"example", "-o", folder}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"composition.xmp", "interview.xmp", "answer-take2.xmp", "outtake.xmp",
                             "broll.xmp", "drone.xmp", "music.xmp"}) {
        EXPECT_TRUE(Exists(folder + "/" + name)) << name;
        // The newline is part of the search, so the path has to end its line and not merely begin
        // a longer name.
        EXPECT_NE(run.out.find(folder + "/" + name + "\n"), std::string::npos) << name;
    }
    // Without FFmpeg the command still succeeds and has written the sidecars, which are checked
    // above. Its message about the movie is checked before the rest is skipped.
    if (!ToolAvailable("ffmpeg") || !ToolAvailable("ffprobe")) {
        EXPECT_NE(run.err.find("ffmpeg is not installed"), std::string::npos) << run.err;
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    EXPECT_EQ(run.err, "");
    const std::string movie = folder + "/composition.mp4";
    std::string chapters;
    // With csv=p=0 each chapter comes out as a bare "start,title" line, so the whole output can be
    // compared at once.
    ASSERT_EQ(RunCapturingOutput("ffprobe -v error -show_entries chapter=start_time:chapter_tags="
                                 "title -of csv=p=0 " +
                                     ShellQuoted(movie),
                                 &chapters),
              0);
    EXPECT_EQ(chapters, "0.000000,Opening\n12.000000,Interview\n40.000000,Harbour at dawn\n"
                        "52.000000,Closing\n");
    // The movie carries the composition itself: its picture shows every marker.
    const ToolRun picture = RunTool({"timeline", movie}, dir.Path());
    EXPECT_EQ(picture.status, 0) << picture.err;
    EXPECT_NE(picture.out.find(">16 markers, 5 nested documents"), std::string::npos);
    // Nothing but the named files is left in the folder.
    std::string listing;
    // The -A flag lists dot files too, so a hidden temporary file left behind would be counted.
    // Seven sidecars and composition.mp4 make 8.
    RunCapturingOutput("ls -A " + ShellQuoted(folder), &listing);
    EXPECT_EQ(LinesOf(listing).size(), 8u) << listing;
}

TEST(TimelineCommands, TimelineAndViewWriteThePictureAndThePage) {
    TempDir dir;
    ASSERT_EQ(RunTool({"example", "-o", dir.Path()}, dir.Path()).status, 0);
    const std::string composition = dir.Path() + "/composition.xmp";
    // The start is given as a clock time and the duration as plain seconds, so both spellings are
    // accepted; together they ask for 10 s to 30 s.
    const ToolRun picture = RunTool({"timeline", composition, "-o", dir.Path() + "/t.svg",
                                     "--start", "00:00:10", "--duration", "20"},
                                    dir.Path());
    EXPECT_EQ(picture.status, 0) << picture.err;
    EXPECT_EQ(picture.out, "");
    const std::string svg = dir.Read("t.svg");
    EXPECT_NE(svg.find("class=\"window\""), std::string::npos);
    EXPECT_NE(svg.find(">composition.xmp</text>"), std::string::npos);
    // An XML parser other than the tool's own has to accept the picture. Its errors go to standard
    // output here so that a failure shows them.
    if (ToolAvailable("xmllint")) {
        std::string output;
        EXPECT_EQ(RunCapturingOutput("xmllint --noout --nonet " +
                                         ShellQuoted(dir.Path() + "/t.svg") + " 2>&1",
                                     &output),
                  0)
            << output;
    }
    const ToolRun page =
        RunTool({"view", composition, "-o", dir.Path() + "/page.html"}, dir.Path());
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_NE(dir.Read("page.html").find("<table id=\"markers\">"), std::string::npos);
}

TEST(TimelineCommands, BadInputGivesOneLineAndNoOutputFile) {
    TempDir dir;
    dir.Write("empty.xmp", "");
    // The length is given because the bytes are not plain text: 3 escaped bytes, 15 characters and
    // the literal's closing NUL make 19.
    dir.Write("binary.bin", std::string("\x89\x01\x02 no packet here", 19));
    // The packet opens properly but the text stops inside the rdf:RDF tag, so a packet is there to
    // be found and its XML cannot be parsed.
    dir.Write("broken.xmp", "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta "
                            "xmlns:x='adobe:ns:meta/'><rdf:RDF");
    ::mkdir((dir.Path() + "/folder").c_str(), 0700);
    // Well-formed, though it describes nothing, so in the rows that use it the fault lies in the
    // option or the output path.
    dir.Write("good.xmp", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string saying;
    };
    const std::string d = dir.Path() + "/";
    // Files that cannot be read or written give status 1, unusable option values give 2. The last
    // field is text the error line has to contain, so the user learns which file or value was
    // refused.
    const Case cases[] = {
        {{"timeline", d + "missing.xmp"}, 1, d + "missing.xmp: "},
        {{"timeline", d + "folder"}, 1, d + "folder: "},
        {{"view", d + "empty.xmp"}, 1, d + "empty.xmp: "},
        {{"timeline", d + "binary.bin"}, 1, d + "binary.bin: "},
        {{"view", d + "broken.xmp"}, 1, d + "broken.xmp: "},
        {{"timeline", d + "good.xmp", "--start", "abc"}, 2, "abc"},
        {{"view", d + "good.xmp", "--duration", "1e3"}, 2, "1e3"},
        {{"timeline", d + "good.xmp", "--width", "50"}, 2, "--width: 50"},
        {{"timeline", d + "good.xmp", "--rate", "29.97"}, 2, "29.97"},
        {{"view", d + "good.xmp", "--duration", "-5"}, 2, "negative"},
        {{"timeline", d + "good.xmp", "-o", d + "good.xmp"}, 1, "good.xmp"}, // never over an input
        {{"timeline", d + "good.xmp", "-o", d + "no/such/folder/t.svg"}, 1, "t.svg"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // A row that tests the output path carries its own -o as third argument; the others get
        // out.file added. {"timeline", "missing.xmp"} has two arguments, so the size is checked
        // before the third is read.
        const bool named = arguments.size() > 2 && arguments[2] == "-o";
        if (!named) {
            arguments.insert(arguments.end(), {"-o", d + "out.file"});
        }
        const ToolRun run = RunTool(arguments, dir.Path());
        const std::string shown = c.arguments[0] + " " + c.arguments[1];
        EXPECT_EQ(run.status, c.status) << shown << ": " << run.err;
        // LinesOf gives 0 for silence and 2 or more for a longer report, so 1 rules out both.
        EXPECT_EQ(LinesOf(run.err).size(), 1u) << shown << ": " << run.err;
        EXPECT_NE(run.err.find(c.saying), std::string::npos) << shown << ": " << run.err;
        // This matters for the rows that were given out.file; those with their own -o never name
        // it.
        EXPECT_FALSE(Exists(d + "out.file")) << shown;
    }
    // The row that named good.xmp as both input and output must have left its contents untouched.
    EXPECT_EQ(dir.Read("good.xmp"), "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    // A folder that is a file.
    const ToolRun run = RunTool({"example", "-o", d + "good.xmp"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
}

} // namespace
} // namespace orvtemporalxmp::test
