// FFmpeg's metadata file: exact text, FFmpeg reading it, and the chapters it puts in a clip.
#include "exchange/export_fixture.h"

#include <orvtemporalxmp/time_text.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::Ms;

XMPProvenanceCollection Chapters() {
    return {
        test::Document(0, Ms(4000)),
        Marker({"Intro = start; #1 \\ one\nnext", 0, 0, "Chapter"}),
        Marker({"Middle", Ms(1250), Ms(2000), "Chapter"}),
        Marker({"Back", Ms(3500), -Ms(250), "Chapter"}),
        Marker({"words", Ms(100), Ms(100), "Speech"}),
    };
}

TEST(ExportFFMetadata, WritesChapterBlocksInMilliseconds) {
    const XMPExportResult result = test::Export(Chapters(), XMPExportFormat::FFMetadata);
    EXPECT_EQ(R"(;FFMETADATA1

[CHAPTER]
TIMEBASE=1/1000
START=0
END=1250
title=Intro \= start\; \#1 \\ one\
next

[CHAPTER]
TIMEBASE=1/1000
START=1250
END=3250
title=Middle

[CHAPTER]
TIMEBASE=1/1000
START=3250
END=3500
title=Back
reversed=1
)",
              result.text);
    const std::vector<std::string> expectedNotes = {
        "marker \"Back\" at 3.5 s: reversed span written forwards from 3.25 s",
        "1 markers that are not chapters left out",
    };
    EXPECT_EQ(expectedNotes, result.notes);
}

// FFmpeg reads the file without a warning while it muxes the chapters into a clip it made, and
// reads back the same titles and times.
TEST(ExportFFMetadata, FFmpegMuxesTheChaptersIntoAClip) {
    if (!test::ToolAvailable("ffmpeg") || !test::ToolAvailable("ffprobe")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const test::TempDir dir;
    const std::string metadata =
        dir.Write("chapters.txt", test::Export(Chapters(), XMPExportFormat::FFMetadata).text);
    const std::string clip = dir.Path() + "/clip.mkv";
    std::string output;
    std::string errors;
    ASSERT_EQ(0, test::RunTool(dir,
                               "ffmpeg -hide_banner -nostdin -v warning -f lavfi -i "
                               "testsrc=duration=4:size=32x24:rate=10 -i " +
                                   test::ShellQuoted(metadata) +
                                   " -map 0 -map_chapters 1 -c:v ffv1 -threads 1 " +
                                   test::ShellQuoted(clip),
                               &output, &errors));
    EXPECT_EQ("", errors);
    ASSERT_EQ(0, test::RunTool(
                     dir, "ffprobe -v warning -show_chapters -of json " + test::ShellQuoted(clip),
                     &output, &errors));
    EXPECT_EQ("", errors);
    const nlohmann::json chapters = nlohmann::json::parse(output).at("chapters");
    const struct {
        const char* title;
        std::int64_t startMs;
        std::int64_t endMs;
    } expected[] = {
        {"Intro = start; #1 \\ one\nnext", 0, 1250}, {"Middle", 1250, 3250}, {"Back", 3250, 3500}};
    ASSERT_EQ(std::size(expected), chapters.size()) << output;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(expected[i].title, chapters[i].at("tags").at("title").get<std::string>());
        EXPECT_EQ(expected[i].startMs,
                  std::llround(std::stod(chapters[i].at("start_time").get<std::string>()) * 1000));
        EXPECT_EQ(expected[i].endMs,
                  std::llround(std::stod(chapters[i].at("end_time").get<std::string>()) * 1000));
    }
}

} // namespace
} // namespace orvtemporalxmp
