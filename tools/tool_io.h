// Reading the files the command is given and writing what it makes. The library reads and
// writes no files; this is the tool's share.
#ifndef TEMPORAL_XMP_TOOL_IO_H
#define TEMPORAL_XMP_TOOL_IO_H

#include <string>
#include <vector>

namespace temporal_xmp {

// "-" names standard input (for reading) or standard output (for writing).
constexpr const char* kStandardStream = "-";

// The name a report uses for `path`: "standard input" for "-", else the path as given.
std::string DisplayName(const std::string& path);

// The whole content of `path`, or of standard input for "-". A missing file, a directory, a
// file that cannot be read or an empty one: FileProblem naming it.
std::string ReadInputFile(const std::string& path);

// Writes `text` to `path` ("-" or empty: standard output). A file is written whole or not at
// all: into a temporary file beside it, renamed over `path` once complete. `inputs` are the
// files the command read; naming one of them as the output is refused, so that an input is
// never overwritten. Failures: FileProblem naming `path`.
void WriteOutputFile(const std::string& path, const std::string& text,
                     const std::vector<std::string>& inputs);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_TOOL_IO_H
