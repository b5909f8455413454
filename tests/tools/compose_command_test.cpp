// compose: sources placed as ingredients of a new document, each nested marker collected where
// the placement puts it (forwards, reversed, masked), the pantry clipped on request, and bad
// placements refused with every file left as it was.
#include "support/external_tool.h"
#include "support/media_programs.h"
#include "tools/tool_fixture.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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

// The source's nested A (its "hello there" over the source's 21..22 s) read backwards, under a
// mask and clipped by the span taken, two levels down; then ExifTool reads what compose wrote,
// and FFmpeg the captions and chapters collected from it.
TEST(ComposeCommand, NestedMarkersLandWhereTheMappingPutsThem) {
    TempDir dir;
    const std::string source = dir.Write("nested.xmp", kNestedSidecar);
    const std::string out = dir.Path() + "/edit.xmp";
    // 18..24 s backwards at 100 s: A's 21..22 s lands on 102..103 s, the chapters not at all.
    // All of it masked at 200 s. 10..22 s at 300 s with the pantry clipped: "body" (4..14 s)
    // clipped to 300..304 s, A at 311..312 s and so kept in the pantry.
    const ToolRun run =
        RunTool({"compose",    out,     "--add", source, "--to",   "100",    "--from", "18+6",
                 "--reversed", "--add", source,  "--to", "200+24", "--from", "0",      "--mask",
                 "--add",      source,  "--to",  "300",  "--from", "10+12",  "--clip"},
                dir.Path());
    ASSERT_EQ(0, run.status) << run.err;
    const std::string reversed = "1\n00:01:42,000 --> 00:01:43,000\nAnn: hello there\n\n";
    const std::string clipped = "00:05:00,000 --> 00:05:04,000\nbody\n\n";
    const std::string clippedNested = "00:05:11,000 --> 00:05:12,000\nAnn: hello there\n";
    const struct {
        const char* flags;
        std::string srt;
    } collections[] = {
        {"base-markers,ingredient-markers", reversed + "2\n" + clipped + "3\n" + clippedNested},
        {"base-markers,ingredient-markers,ignore-mask",
         reversed + "2\n00:03:20,000 --> 00:03:22,000\nintro\n\n" +
             "3\n00:03:24,000 --> 00:03:34,000\nbody\n\n" +
             "4\n00:03:41,000 --> 00:03:42,000\nAnn: hello there\n\n5\n" + clipped + "6\n" +
             clippedNested},
    };
    for (const auto& collection : collections) {
        SCOPED_TRACE(collection.flags);
        const ToolRun srt =
            RunTool({"collect", out, "--format", "srt", "--flags", collection.flags}, dir.Path());
        ASSERT_EQ(0, srt.status) << srt.err;
        EXPECT_EQ(collection.srt, srt.out);
        EXPECT_EQ("temporal-xmp: " + out +
                      ": marker \"hello there\" at 103 s: reversed span written forwards from "
                      "102 s\n",
                  srt.err);
    }

    // ExifTool reads the placements, the masks and the pantry that holds both levels.
    ASSERT_TRUE(ToolAvailable("exiftool")) << "exiftool is not installed";
    std::string output;
    ASSERT_EQ(0,
              RunCapturingOutput(
                  "exiftool -j -struct -XMP:Ingredients -XMP:Pantry " + ShellQuoted(out), &output));
    const nlohmann::json read = nlohmann::json::parse(output).at(0);
    std::vector<std::vector<std::string>> ingredients;
    for (const nlohmann::json& ingredient : read.at("Ingredients")) {
        ingredients.push_back({ingredient.at("InstanceID"), ingredient.at("FromPart"),
                               ingredient.at("ToPart"), ingredient.at("PartMapping"),
                               ingredient.at("MaskMarkers")});
    }
    const std::vector<std::vector<std::string>> placed = {
        {"T", "time:18d6", "time:100d6", "linear-reversed", "None"},
        {"T", "time:0d24", "time:200d24", "linear", "All"},
        {"T", "time:10d12", "time:300d12", "linear", "None"},
    };
    EXPECT_EQ(placed, ingredients) << output;
    std::vector<std::string> pantry;
    for (const nlohmann::json& item : read.at("Pantry")) {
        pantry.push_back(item.at("InstanceID"));
        if (item.at("InstanceID") == "A") {
            const nlohmann::json& marker = item.at("XMP-xmpDM:Tracks").at(0).at("Markers").at(0);
            EXPECT_EQ("hello there", marker.at("Name"));
            EXPECT_EQ("Ann", marker.at("Speaker"));
            EXPECT_EQ(25, marker.at("StartTime"));
        }
    }
    std::sort(pantry.begin(), pantry.end());
    EXPECT_EQ((std::vector<std::string>{"A", "T"}), pantry) << output;

    // FFmpeg reads the captions and muxes the chapters collected from the composition.
    const ToolRun vtt = RunTool({"collect", out, "--format", "webvtt"}, dir.Path());
    ASSERT_EQ(0, vtt.status) << vtt.err;
    ExpectFFmpegReadsCues("edit.vtt", vtt.out,
                          {{102000, 103000}, {300000, 304000}, {311000, 312000}});
    const ToolRun chapters = RunTool(
        {"collect", out, "--format", "ffmetadata", "--flags", "ingredient-markers,ignore-mask"},
        dir.Path());
    ASSERT_EQ(0, chapters.status) << chapters.err;
    ExpectFFmpegMuxesChapters(
        chapters.out,
        {{"intro", 200000, 202000}, {"body", 204000, 214000}, {"body", 300000, 304000}});
}

// Media files as sources: their own packets go into the pantry. ExifTool writes no instance ID,
// so each placement is given one of its own, and the same clip placed twice is found twice.
TEST(ComposeCommand, MediaFilesOthersMadeAreSourcesToo) {
    for (const char* program : {"ffmpeg", "exiftool"}) {
        ASSERT_TRUE(ToolAvailable(program)) << program << " is not installed";
    }
    TempDir dir;
    const std::string video = "-f lavfi -i testsrc=d=1:s=32x32 -c:v mpeg4";
    const std::string clip = MakeWithFFmpeg(dir, "clip.mp4", video);
    WriteWithExifTool(dir, clip, ExifToolTracksAssignment(2)); // 0..1 s, and a point at 1 s
    // (a point is shown as a caption of a second)
    const std::string still =
        MakeWithFFmpeg(dir, "still.jpg", "-f lavfi -i color=c=red:s=16x16 -frames:v 1");
    WriteWithExifTool(dir, still, ExifToolTracksAssignment(1));
    const std::string out = dir.Path() + "/edit.xmp";
    const ToolRun run = RunTool({"compose", out,     "--add", clip,   "--to",   "10",     "--from",
                                 "0+2",     "--add", still,   "--to", "20+5",   "--from", "0",
                                 "--add",   clip,    "--to",  "30",   "--from", "1+1"},
                                dir.Path());
    ASSERT_EQ(0, run.status) << run.err;
    const ToolRun srt = RunTool({"collect", out, "--format", "srt"}, dir.Path());
    ASSERT_EQ(0, srt.status) << srt.err;
    EXPECT_EQ("1\n00:00:10,000 --> 00:00:11,000\nMarker 0\n\n"
              "2\n00:00:11,000 --> 00:00:12,000\nMarker 1\n\n"
              "3\n00:00:20,000 --> 00:00:21,000\nMarker 0\n\n"
              "4\n00:00:30,000 --> 00:00:31,000\nMarker 1\n",
              srt.out);
    EXPECT_EQ(4u, LinesOf(RunTool({"pantry", out}, dir.Path()).out).size());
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
