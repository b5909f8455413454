// FFmpeg's metadata file: exact text, FFmpeg reading it, and the chapters it puts in a clip.
#include "exchange/export_fixture.h"

#include <orvtemporalxmp/time_text.h>

#include <gtest/gtest.h>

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
    test::ExpectFFmpegMuxesChapters(test::Export(Chapters(), XMPExportFormat::FFMetadata).text,
                                    {{"Intro = start; #1 \\ one\nnext", 0, 1250},
                                     {"Middle", 1250, 3250},
                                     {"Back", 3250, 3500}});
}

} // namespace
} // namespace orvtemporalxmp
