// temporal-xmp against a program nobody here wrote: ExifTool writes markers into media files
// that FFmpeg made, and `collect --format json` gives the markers ExifTool reads back, at the
// same times, with the track's type as their effective type.
#include "support/external_tool.h"
#include "tools/tool_runner.h"

#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// name, start and duration in ticks, effective type.
using Marker = std::tuple<std::string, std::int64_t, std::int64_t, std::string>;

// ExifTool's assignment for a chapter track at 25 fps of `count` markers, every other one
// without a duration; `nameLength` pads the names to make the packet as large as needed.
std::string TracksAssignment(int count, std::size_t nameLength = 0) {
    std::string markers;
    for (int i = 0; i < count; ++i) {
        std::string name = "Marker " + std::to_string(i);
        name.resize(std::max(name.size(), nameLength), 'x');
        markers += (i == 0 ? "" : ",") + std::string("{Name=") + name +
                   ",StartTime=" + std::to_string(i * 25) + (i % 2 == 0 ? ",Duration=12" : "") +
                   "}";
    }
    return "-XMP-xmpDM:Tracks=[{TrackName=Chapters,TrackType=Chapter,FrameRate=f25,Markers=[" +
           markers + "]}]";
}

std::int64_t Frames(const nlohmann::json& value) {
    return (value.is_string() ? std::stoll(value.get<std::string>()) : value.get<std::int64_t>()) *
           (kTicksPerSecond / 25);
}

std::vector<Marker> ExifToolMarkers(const std::string& path) {
    std::string output;
    EXPECT_EQ(0,
              RunCapturingOutput("exiftool -j -struct -XMP:Tracks " + ShellQuoted(path), &output));
    std::vector<Marker> markers;
    const nlohmann::json track = nlohmann::json::parse(output).at(0).at("Tracks").at(0);
    for (const nlohmann::json& marker : track.at("Markers")) {
        const std::string name = marker.at("Name").is_string()
                                     ? marker.at("Name").get<std::string>()
                                     : marker.at("Name").dump();
        markers.emplace_back(name, Frames(marker.at("StartTime")),
                             marker.contains("Duration") ? Frames(marker.at("Duration")) : 0,
                             track.at("TrackType").get<std::string>());
    }
    return markers;
}

std::vector<Marker> CollectedMarkers(const std::string& path, const std::string& workDir) {
    const ToolRun run = RunTool({"collect", path, "--format", "json"}, workDir);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<Marker> markers;
    const nlohmann::json file = nlohmann::json::parse(run.out);
    EXPECT_EQ(file.at("source"), path);
    for (const nlohmann::json& report : file.at("reports")) {
        if (report.at("form") == "marker") {
            markers.emplace_back(
                report.at("name").get<std::string>(),
                report.at("reportedClippedStartTime").at("ticks").get<std::int64_t>(),
                report.at("reportedClippedDuration").at("ticks").get<std::int64_t>(),
                report.at("type").get<std::string>());
        }
    }
    return markers;
}

class CollectExifTool : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"exiftool", "ffmpeg"}) {
            ASSERT_TRUE(ToolAvailable(program))
                << program << " is not installed (scripts/install-deps.sh installs it)";
        }
    }

    std::string Make(const std::string& name, const std::string& ffmpegArguments) {
        const std::string path = m_dir.Path() + "/" + name;
        std::string output;
        EXPECT_EQ(0, RunCapturingOutput("ffmpeg -v error -nostdin " + ffmpegArguments + " " +
                                            ShellQuoted(path),
                                        &output));
        return path;
    }

    // Through an argument file: a large track does not fit a command line.
    void WriteTags(const std::string& path, const std::string& assignment) {
        const std::string arguments = m_dir.Write("arguments.txt", assignment + "\n");
        std::string output;
        ASSERT_EQ(0, RunCapturingOutput("exiftool -q -overwrite_original -@ " +
                                            ShellQuoted(arguments) + " " + ShellQuoted(path),
                                        &output));
    }

    void ExpectSameMarkers(const std::string& path, std::size_t count) {
        const std::vector<Marker> theirs = ExifToolMarkers(path);
        EXPECT_EQ(theirs.size(), count);
        EXPECT_EQ(CollectedMarkers(path, m_dir.Path()), theirs);
    }

    TempDir m_dir;
};

TEST_F(CollectExifTool, Mp4MovAndPng) {
    const std::pair<const char*, const char*> files[] = {
        {"clip.mp4", "-f lavfi -i testsrc=d=0.2:s=32x32 -c:v mpeg4"},
        {"clip.mov", "-f lavfi -i testsrc=d=0.2:s=32x32 -c:v mpeg4"},
        {"frame.png", "-f lavfi -i color=c=red:s=16x16 -frames:v 1"},
    };
    for (const auto& [name, ffmpegArguments] : files) {
        SCOPED_TRACE(name);
        const std::string path = Make(name, ffmpegArguments);
        WriteTags(path, TracksAssignment(5));
        ExpectSameMarkers(path, 5);
    }
}

TEST_F(CollectExifTool, JpegAndJpegWithExtendedXmp) {
    const std::string small = Make("clip.jpg", "-f lavfi -i color=c=red:s=16x16 -frames:v 1");
    WriteTags(small, TracksAssignment(3));
    ExpectSameMarkers(small, 3);
    // ExifTool moves what does not fit one segment into extended XMP.
    const std::string large = Make("large.jpg", "-f lavfi -i color=c=red:s=16x16 -frames:v 1");
    WriteTags(large, TracksAssignment(900, 100));
    ExpectSameMarkers(large, 900);
}

} // namespace
} // namespace orvtemporalxmp::test
