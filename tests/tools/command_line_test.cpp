// The command line itself: exit statuses, --version, --help and the messages for a command
// line that names no subcommand or one that does not exist.
#include "support/external_tool.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

TEST(CommandLine, VersionPrintsTheProgramAndItsVersion) {
    TempDir dir;
    const ToolRun run = RunTool({"--version"}, dir.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("temporal-xmp ") + TEMPORAL_XMP_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(CommandLine, BadCommandLinesExitWithStatusTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> arguments;
        std::string saying; // a piece of the message on standard error
    };
    const Case cases[] = {
        {{}, "A subcommand is required"},
        {{"frobnicate"}, "'frobnicate' is not a subcommand"},
        // A file named without a subcommand: the message says what to type.
        {{"movie.mp4"}, "temporal-xmp collect movie.mp4"},
        {{"self-check", "--bogus"}, "--bogus"},
        {{"--bogus"}, "--bogus"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.arguments, dir.Path());
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_NE(run.err.find(c.saying), std::string::npos) << shown << ": " << run.err;
        EXPECT_EQ(run.out, "") << shown;
    }
}

TEST(CommandLine, HelpShowsAnExampleForEverySubcommand) {
    TempDir dir;
    const ToolRun top = RunTool({"--help"}, dir.Path());
    EXPECT_EQ(top.status, 0);
    for (const std::string subcommand : {"collect", "tracks", "ingredients", "pantry", "info",
                                         "timeline", "view", "example", "self-check"}) {
        EXPECT_NE(top.out.find(subcommand), std::string::npos) << subcommand;
        const ToolRun help = RunTool({subcommand, "--help"}, dir.Path());
        EXPECT_EQ(help.status, 0) << subcommand;
        EXPECT_NE(help.out.find("Example:\n  temporal-xmp " + subcommand), std::string::npos)
            << help.out;
    }
}

} // namespace
} // namespace orvtemporalxmp::test
