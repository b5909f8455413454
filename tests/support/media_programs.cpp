/*
 * Builds shell commands for FFmpeg, ffprobe and ExifTool and turns bad exit statuses or unexpected
 * readings into gtest failures. One group of functions makes a container, writes markers into it
 * and parses them back from JSON. The other hands caption or chapter text to FFmpeg in a TempDir
 * of its own and compares what ffprobe reports, in milliseconds. A failed ASSERT or a skip there
 * leaves only that function, so the caller's later lines still run.
 */
#include "support/media_programs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace orvtemporalxmp::test {

namespace {

// ExifTool prints a field that reads as a number as a JSON number.
std::string JsonText(const nlohmann::json& value) {
    // dump() on a string would keep the JSON quotes; on a number it gives the digits, 25 becoming
    // "25".
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Runs `command` with its standard error kept in `dir`: its exit status, with both outputs.
int RunKeepingErrors(const TempDir& dir, const std::string& command, std::string* output,
                     std::string* errors) {
    // Each run truncates stderr.txt, so `errors` holds only the latest command's messages.
    const int status =
        RunCapturingOutput(command + " 2>" + ShellQuoted(dir.Path() + "/stderr.txt"), output);
    *errors = dir.Read("stderr.txt");
    return status;
}

// Takes the time as a JSON string, such as "1.005000". Multiplied by 1000 this lands just under
// 1005 in a double, so truncating would give 1004.
std::int64_t Milliseconds(const nlohmann::json& seconds) {
    return std::llround(std::stod(seconds.get<std::string>()) * 1000);
}

} // namespace

std::string ExifToolTracksAssignment(int count, std::size_t nameLength) {
    std::string markers;
    for (int i = 0; i < count; ++i) {
        std::string name = "Marker " + std::to_string(i);
        // Pads but never cuts: with `nameLength` 10, "Marker 3" becomes "Marker 3xx".
        name.resize(std::max(name.size(), nameLength), 'x');
        markers += (i == 0 ? "" : ",") + std::string("{Name=") + name +
                   ",StartTime=" + std::to_string(i * 25) + (i % 2 == 0 ? ",Duration=25" : "") +
                   "}";
    }
    return "-XMP-xmpDM:Tracks=[{TrackName=Chapters,TrackType=Chapter,FrameRate=f25,Markers=[" +
           markers + "]}]";
}

// `ffmpegArguments` goes to the shell unquoted, so it splits into separate arguments. A failed run
// is reported, yet the path is still returned.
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
    // ExifTool takes each line of this file as one argument, without shell parsing, so spaces and
    // braces need no quotes but the assignment must stay on one line. Another call with the same
    // `dir` overwrites the file.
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
        // ExifTool's JSON is an array with one object per file, hence the first at(0). Bad JSON, a
        // missing key or an empty list throws into the catch below, and the track then returns
        // with whatever was read before.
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

void ExpectFFmpegReadsCues(const std::string& name, const std::string& text,
                           const std::vector<std::pair<std::int64_t, std::int64_t>>& cuesMs) {
    if (!ToolAvailable("ffprobe")) {
        GTEST_SKIP() << "ffprobe is not installed";
    }
    const TempDir dir;
    const std::string path = dir.Write(name, text);
    std::string output;
    std::string errors;
    // Copies the streams to the null muxer, so the file is read to its end and no media output is
    // kept.
    ASSERT_EQ(0, RunKeepingErrors(dir,
                                  "ffmpeg -hide_banner -nostdin -v warning -i " +
                                      ShellQuoted(path) + " -map 0 -c copy -f null -",
                                  &output, &errors));
    EXPECT_EQ("", errors);
    ASSERT_EQ(0, RunKeepingErrors(dir,
                                  "ffprobe -v warning -show_entries packet=pts_time,duration_time "
                                  "-of json " +
                                      ShellQuoted(path),
                                  &output, &errors));
    EXPECT_EQ("", errors);
    const nlohmann::json packets = nlohmann::json::parse(output).at("packets");
    // The loop indexes both lists together, so a different count must stop here.
    ASSERT_EQ(cuesMs.size(), packets.size()) << output;
    for (std::size_t i = 0; i < cuesMs.size(); ++i) {
        const double start = std::stod(packets[i].at("pts_time").get<std::string>());
        const double duration = std::stod(packets[i].at("duration_time").get<std::string>());
        EXPECT_EQ(cuesMs[i].first, std::llround(start * 1000)) << i;
        // The end is start plus duration, rounded only after adding: 1.000 and 1.500 give 2500.
        EXPECT_EQ(cuesMs[i].second, std::llround((start + duration) * 1000)) << i;
    }
}

void ExpectFFmpegMuxesChapters(const std::string& text,
                               const std::vector<FFmpegChapter>& expected) {
    if (!ToolAvailable("ffmpeg") || !ToolAvailable("ffprobe")) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    const TempDir dir;
    const std::string metadata = dir.Write("chapters.txt", text);
    const std::string clip = dir.Path() + "/clip.mkv";
    std::string output;
    std::string errors;
    // Input 0 is the generated four-second picture and input 1 the metadata file: -map 0 takes the
    // streams from the first, -map_chapters 1 the chapters from the second.
    ASSERT_EQ(0, RunKeepingErrors(dir,
                                  "ffmpeg -hide_banner -nostdin -v warning -f lavfi -i "
                                  "testsrc=duration=4:size=32x24:rate=10 -i " +
                                      ShellQuoted(metadata) +
                                      " -map 0 -map_chapters 1 -c:v ffv1 -threads 1 " +
                                      ShellQuoted(clip),
                                  &output, &errors));
    EXPECT_EQ("", errors);
    ASSERT_EQ(0, RunKeepingErrors(dir,
                                  "ffprobe -v warning -show_chapters -of json " + ShellQuoted(clip),
                                  &output, &errors));
    EXPECT_EQ("", errors);
    const nlohmann::json chapters = nlohmann::json::parse(output).at("chapters");
    ASSERT_EQ(expected.size(), chapters.size()) << output;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        // A chapter without a title makes at() throw here; it does not compare as an empty one.
        EXPECT_EQ(expected[i].title, chapters[i].at("tags").at("title").get<std::string>());
        EXPECT_EQ(expected[i].startMs, Milliseconds(chapters[i].at("start_time")));
        EXPECT_EQ(expected[i].endMs, Milliseconds(chapters[i].at("end_time")));
    }
}

} // namespace orvtemporalxmp::test
