// Media files made and read by programs nobody here wrote: FFmpeg makes a container from a
// generated source, ExifTool writes a track of markers into it and reads the markers back, and
// FFmpeg reads the captions and chapters our writers make.
//
// Commands are built only from fixed program names, fixed arguments of the tests and paths of
// files the test made in its own temporary directory.
#ifndef ORVTEMPORALXMP_TESTS_SUPPORT_MEDIA_PROGRAMS_H
#define ORVTEMPORALXMP_TESTS_SUPPORT_MEDIA_PROGRAMS_H

#include "support/external_tool.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::test {

// ExifTool's tag assignment for a chapter track at 25 fps of `count` markers a second apart,
// the even ones a second long and the odd ones without a duration; `nameLength` pads the names
// so that a packet can be made as large as a test needs.
std::string ExifToolTracksAssignment(int count, std::size_t nameLength = 0);

// Makes `name` in `dir` with FFmpeg from `ffmpegArguments` and answers its path.
std::string MakeWithFFmpeg(const TempDir& dir, const std::string& name,
                           const std::string& ffmpegArguments);

// Writes the `assignment` into the file at `path` with ExifTool (`options` before it), through
// an argument file in `dir`, since a large track does not fit a command line.
void WriteWithExifTool(const TempDir& dir, const std::string& path, const std::string& assignment,
                       const std::string& options = "");

// A marker as ExifTool reads it: each field as ExifTool prints it (a number as its digits),
// a missing duration as "".
struct ExifToolMarker {
    std::string name;
    std::string startTime;
    std::string duration;
    bool operator==(const ExifToolMarker& other) const {
        return name == other.name && startTime == other.startTime && duration == other.duration;
    }
};
std::ostream& operator<<(std::ostream& out, const ExifToolMarker& marker);

struct ExifToolTrack {
    std::string type;
    std::vector<ExifToolMarker> markers;
};

// The first track of the file at `path`, as ExifTool reads it.
ExifToolTrack ReadFirstTrackWithExifTool(const std::string& path);

// FFmpeg reads `text`, written as the file `name` (whose extension names the format), without a
// word on standard error, and ffprobe finds one packet per cue at the times of `cuesMs`
// ([start, end) in milliseconds). Skips the test when ffprobe is not installed.
void ExpectFFmpegReadsCues(const std::string& name, const std::string& text,
                           const std::vector<std::pair<std::int64_t, std::int64_t>>& cuesMs);

struct FFmpegChapter {
    std::string title;
    std::int64_t startMs;
    std::int64_t endMs;
};

// FFmpeg muxes the chapters of the metadata file `text` into a clip it makes, without a
// warning, and ffprobe reads back from the clip the titles and times of `expected`. Skips the
// test when FFmpeg is not installed.
void ExpectFFmpegMuxesChapters(const std::string& text, const std::vector<FFmpegChapter>& expected);

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_SUPPORT_MEDIA_PROGRAMS_H
