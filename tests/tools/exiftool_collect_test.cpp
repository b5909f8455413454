// temporal-xmp against a program nobody here wrote: ExifTool writes markers into media files
// that FFmpeg made, and `collect --format json` gives the markers ExifTool reads back, at the
// same times, with the track's type as their effective type.
#include "support/external_tool.h"
#include "support/media_programs.h"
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

// ExifTool's markers in ticks, from its frame counts at the track's 25 fps.
std::vector<Marker> ExifToolMarkers(const std::string& path) {
    constexpr std::int64_t kTicksPerFrame = kTicksPerSecond / 25;
    const ExifToolTrack track = ReadFirstTrackWithExifTool(path);
    std::vector<Marker> markers;
    for (const ExifToolMarker& marker : track.markers) {
        markers.emplace_back(
            marker.name, std::stoll(marker.startTime) * kTicksPerFrame,
            marker.duration.empty() ? 0 : std::stoll(marker.duration) * kTicksPerFrame, track.type);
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
        return MakeWithFFmpeg(m_dir, name, ffmpegArguments);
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
        WriteWithExifTool(m_dir, path, ExifToolTracksAssignment(5));
        ExpectSameMarkers(path, 5);
    }
}

TEST_F(CollectExifTool, JpegAndJpegWithExtendedXmp) {
    const std::string small = Make("clip.jpg", "-f lavfi -i color=c=red:s=16x16 -frames:v 1");
    WriteWithExifTool(m_dir, small, ExifToolTracksAssignment(3));
    ExpectSameMarkers(small, 3);
    // ExifTool moves what does not fit one segment into extended XMP.
    const std::string large = Make("large.jpg", "-f lavfi -i color=c=red:s=16x16 -frames:v 1");
    WriteWithExifTool(m_dir, large, ExifToolTracksAssignment(900, 100));
    ExpectSameMarkers(large, 900);
}

} // namespace
} // namespace orvtemporalxmp::test
