// tracks, ingredients, pantry and info on a file and on standard input.
#include "support/external_tool.h"
#include "tools/tool_fixture.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp::test {
namespace {

TEST(SummaryCommands, PrintTheListingsOfTheDocument) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    struct Case {
        const char* subcommand;
        std::string out;
    };
    // Each column is as wide as its widest cell plus two spaces, and the last is not padded:
    // "Chapters" has 8 letters, so TYPE starts after 10. Only T's own track is listed under
    // tracks. The track and marker of A are counted in the pantry row instead.
    const Case cases[] = {
        {"tracks", "NAME      TYPE     RATE  MARKERS\nChapters  Chapter  25    2\n"},
        {"ingredients",
         "INSTANCE ID  FROM PART  TO PART    MAPPING  MASKED  IN PANTRY  FILE\n"
         "A            time:0d4   time:20d4  (none)   no      yes        clips/a.mov\n"},
        {"pantry", "INSTANCE ID  DOCUMENT ID  TRACKS  MARKERS  INGREDIENTS\n"
                   "A            (none)       1       1        0\n"},
    };
    for (const Case& c : cases) {
        // Names the subcommand in a failure, as the three cases share the same checks.
        SCOPED_TRACE(c.subcommand);
        const ToolRun run = RunTool({c.subcommand, file}, dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST(SummaryCommands, InfoSaysWhereThePacketWasFoundAndCounts) {
    TempDir dir;
    const std::string file = dir.Write("nested.xmp", kNestedSidecar);
    // The "-" argument makes the tool read standard input, which RunTool redirects from the file
    // given last.
    const ToolRun run = RunTool({"info", "-"}, dir.Path(), file);
    EXPECT_EQ(run.status, 0) << run.err;
    // The sidecar has no packet wrapper, so the packet is the whole text and its size is the
    // string's length. The 2 markers are intro and body; "hello there" belongs to A and is left
    // out.
    EXPECT_EQ(run.out, "container:      XMP sidecar\n"
                       "packet:         XMP document without a packet wrapper, from byte 0 to "
                       "the end\n"
                       "packet size:    " +
                           std::to_string(std::string(kNestedSidecar).size()) +
                           " bytes\n"
                           "packets found:  1\n"
                           "document ID:    xmp.did:T\n"
                           "instance ID:    T\n"
                           "tracks:         1\n"
                           "markers:        2\n"
                           "ingredients:    1\n"
                           "pantry items:   1\n"
                           "nesting depth:  1\n");
}

} // namespace
} // namespace orvtemporalxmp::test
