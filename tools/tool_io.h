// Reading the files the command is given and writing what it makes. The library reads and
// writes no files; this is the tool's share.
#ifndef TEMPORAL_XMP_TOOL_IO_H
#define TEMPORAL_XMP_TOOL_IO_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace temporal_xmp {

// "-" names standard input (for reading) or standard output (for writing).
constexpr const char* kStandardStream = "-";

// The name a report uses for `path`: "standard input" for "-", else the path as given.
std::string DisplayName(const std::string& path);

// The size of `path` when it names a regular file, else 0 (standard input, a pipe, a folder,
// a file that is not there): how large an input is, for the choices that depend on it.
std::size_t RegularFileSize(const std::string& path);

// The whole content of `path`, or of standard input for "-". A missing file, a directory, a
// file that cannot be read or an empty one: FileProblem naming it.
std::string ReadInputFile(const std::string& path);

// The file that writing to `path` changes: `path` itself, or, when it is a symbolic link, the
// file the link names (through every link of a chain), so that a write through a link changes
// that file and leaves the link as it was, instead of replacing the link by a copy. A chain of
// more than 40 links: FileProblem naming `path`.
std::string WriteTarget(const std::string& path);

// Writes `text` to `path` ("-" or empty: standard output). A file is written whole or not at
// all: into a temporary file beside it, flushed to disk and renamed over `path` (through a
// symbolic link, over the file it names) once complete. A device or a pipe (`/dev/null`, a FIFO)
// takes the text straight, as standard output does, and stays what it is.
// `inputs` are the files the command read; naming one of them as the output is refused, so that
// an input is never overwritten. Failures: FileProblem naming `path`.
void WriteOutputFile(const std::string& path, const std::string& text,
                     const std::vector<std::string>& inputs);

// Takes the pieces of an output in order, writing each where the output goes.
using OutputPieces = std::function<void(const char* data, std::size_t length)>;

// As WriteOutputFile, for an output made piece by piece: `produce` is called once with where
// to put the pieces, so that the whole text is never held. A file is still written whole or not
// at all: when `produce` throws, the temporary file goes and what it threw passes on. Standard
// output takes the pieces as they come.
void WriteOutputInPieces(const std::string& path, const std::vector<std::string>& inputs,
                         const std::function<void(const OutputPieces&)>& produce);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_TOOL_IO_H
