// compose: sources placed as ingredients of a new document, each nested marker collected where
// the placement puts it (forwards, reversed, masked), the pantry clipped on request, and bad
// placements refused with every file left as it was.
#include "support/external_tool.h"
#include "tools/tool_fixture.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

TEST(ComposeCommand, PlacesEachSourceWhereItsGroupSays) {
    TempDir dir;
    const std::string source = dir.Write("nested.xmp", kNestedSidecar);
    const std::string out = dir.Path() + "/edit.xmp";
    // The source's own 0..10 s at 100 s; its intro (0..2 s) at 200 s backwards; and all of it
    // masked at 300 s. The source's nested "hello there" (21..22 s) lies outside every part.
    const ToolRun run =
        RunTool({"compose", out,    "--add",  source,   "--to",   "100+10", "--from",     "0",
                 "--add",   source, "--to",   "200",    "--from", "0+2",    "--reversed", "--add",
                 source,    "--to", "300+30", "--from", "0",      "--mask"},
                dir.Path());
    ASSERT_EQ(0, run.status) << run.err;
    const ToolRun srt = RunTool({"collect", out, "--format", "srt"}, dir.Path());
    ASSERT_EQ(0, srt.status) << srt.err;
    EXPECT_EQ("1\n00:01:40,000 --> 00:01:42,000\nintro\n\n"
              "2\n00:01:44,000 --> 00:01:50,000\nbody\n\n"
              "3\n00:03:20,000 --> 00:03:22,000\nintro\n",
              srt.out);

    // Over 20..24 s of the source the nested A is shown and stays in the pantry; over 0..10 s
    // it is not, and --clip leaves it out.
    const std::string clipped = dir.Path() + "/clipped.xmp";
    ASSERT_EQ(
        0, RunTool({"compose", clipped, "--add", source, "--to", "0+10", "--from", "0", "--clip"},
                   dir.Path())
               .status);
    const std::vector<std::string> pantry = LinesOf(RunTool({"pantry", clipped}, dir.Path()).out);
    ASSERT_EQ(2u, pantry.size());
    EXPECT_EQ(0u, pantry[1].rfind("T ", 0)) << pantry[1];
    const std::string shown = dir.Path() + "/shown.xmp";
    ASSERT_EQ(0,
              RunTool({"compose", shown, "--add", source, "--to", "0+10", "--from", "18", "--clip"},
                      dir.Path())
                  .status);
    EXPECT_EQ(3u, LinesOf(RunTool({"pantry", shown}, dir.Path()).out).size());
}

TEST(ComposeCommand, RefusesBadPlacementsAndExistingOutputs) {
    TempDir dir;
    const std::string source = dir.Write("nested.xmp", kNestedSidecar);
    const std::string existing = dir.Write("existing.xmp", "keep me");
    const std::string out = dir.Path() + "/out.xmp";
    struct Case {
        const char* note;
        std::vector<std::string> arguments;
        int status;
        std::string piece;
    } cases[] = {
        {"no duration",
         {"compose", out, "--add", source, "--to", "0", "--from", "0"},
         2,
         "give a duration"},
        {"before --add",
         {"compose", out, "--to", "0", "--add", source, "--from", "0+1"},
         2,
         "comes before the first --add"},
        {"no --from", {"compose", out, "--add", source, "--to", "0+1"}, 2, "needs --to and --from"},
        {"no group", {"compose", out}, 2, "at least one --add"},
        {"bad time",
         {"compose", out, "--add", source, "--to", "abc", "--from", "0+1"},
         2,
         "--to: "},
        {"unknown word",
         {"compose", out, "--add", source, "--to", "0+1", "--from", "0", "--fast"},
         2,
         "does not take '--fast'"},
        {"missing source",
         {"compose", out, "--add", dir.Path() + "/none.xmp", "--to", "0+1", "--from", "0"},
         1,
         "no such file"},
        {"existing output",
         {"compose", existing, "--add", source, "--to", "0+1", "--from", "0"},
         1,
         "exists already"},
        {"output is a source",
         {"compose", source, "--add", source, "--to", "0+1", "--from", "0", "--force"},
         1,
         "is an input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const ToolRun run = RunTool(c.arguments, dir.Path());
        EXPECT_EQ(c.status, run.status) << run.err;
        EXPECT_EQ(1u, LinesOf(run.err).size()) << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.piece)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(kNestedSidecar, dir.Read("nested.xmp"));
        EXPECT_EQ("keep me", dir.Read("existing.xmp"));
    }
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(dir.Path()),
                               std::filesystem::directory_iterator()));
}

} // namespace
} // namespace orvtemporalxmp::test
