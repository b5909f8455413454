#include "support/media_programs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace orvtemporalxmp::test {

namespace {

// ExifTool prints a field that reads as a number as a JSON number.
std::string JsonText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

std::string ExifToolTracksAssignment(int count, std::size_t nameLength) {
    std::string markers;
    for (int i = 0; i < count; ++i) {
        std::string name = "Marker " + std::to_string(i);
        name.resize(std::max(name.size(), nameLength), 'x');
        markers += (i == 0 ? "" : ",") + std::string("{Name=") + name +
                   ",StartTime=" + std::to_string(i * 25) + (i % 2 == 0 ? ",Duration=25" : "") +
                   "}";
    }
    return "-XMP-xmpDM:Tracks=[{TrackName=Chapters,TrackType=Chapter,FrameRate=f25,Markers=[" +
           markers + "]}]";
}

std::string MakeWithFFmpeg(const TempDir& dir, const std::string& name,
                           const std::string& ffmpegArguments) {
    const std::string path = dir.Path() + "/" + name;
    std::string output;
    EXPECT_EQ(0,
              RunCapturingOutput(
                  "ffmpeg -v error -nostdin " + ffmpegArguments + " " + ShellQuoted(path), &output))
        << name;
    return path;
}

void WriteWithExifTool(const TempDir& dir, const std::string& path, const std::string& assignment,
                       const std::string& options) {
    const std::string arguments = dir.Write("arguments.txt", assignment + "\n");
    std::string output;
    EXPECT_EQ(0, RunCapturingOutput("exiftool -q -overwrite_original " + options + " -@ " +
                                        ShellQuoted(arguments) + " " + ShellQuoted(path),
                                    &output))
        << path;
}

std::ostream& operator<<(std::ostream& out, const ExifToolMarker& marker) {
    return out << marker.name << "@" << marker.startTime << "+" << marker.duration;
}

ExifToolTrack ReadFirstTrackWithExifTool(const std::string& path) {
    std::string output;
    EXPECT_EQ(0,
              RunCapturingOutput("exiftool -j -struct -XMP:Tracks " + ShellQuoted(path), &output));
    ExifToolTrack track;
    try {
        const nlohmann::json read = nlohmann::json::parse(output).at(0).at("Tracks").at(0);
        track.type = JsonText(read.at("TrackType"));
        for (const nlohmann::json& marker : read.at("Markers")) {
            track.markers.push_back(
                {JsonText(marker.at("Name")), JsonText(marker.at("StartTime")),
                 marker.contains("Duration") ? JsonText(marker.at("Duration")) : ""});
        }
    } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << path << ": ExifTool's reading has no track: " << error.what() << "\n"
                      << output;
    }
    return track;
}

} // namespace orvtemporalxmp::test
