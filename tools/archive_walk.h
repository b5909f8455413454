// The files of the folders an index covers.
#ifndef TEMPORAL_XMP_ARCHIVE_WALK_H
#define TEMPORAL_XMP_ARCHIVE_WALK_H

#include <cstdint>
#include <string>
#include <vector>

namespace temporal_xmp {

struct FoundFile {
    std::string path; // absolute, without "." or ".." steps
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
};

struct ArchiveWalk {
    std::vector<FoundFile> files;      // in path order
    std::vector<std::string> roots;    // the folders as absolute paths
    std::size_t symbolicLinks = 0;     // skipped, whatever they point at
    std::vector<std::string> problems; // "<path>: <reason>" for what could not be listed
};

// Lists the regular files below `folders`, following no symbolic link (neither to a folder nor
// to a file, so nothing outside the folders is read) and leaving out the files in `excluded`
// (the index itself and its journal). A name that is not a folder: FileProblem naming it.
ArchiveWalk WalkFolders(const std::vector<std::string>& folders,
                        const std::vector<std::string>& excluded);

// Whether `path` lies below one of `roots` (absolute, as WalkFolders gives them).
bool IsBelowRoots(const std::string& path, const std::vector<std::string>& roots);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_ARCHIVE_WALK_H
