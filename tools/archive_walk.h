// The files of the folders an index covers, met one by one as the walk goes.
#ifndef TEMPORAL_XMP_ARCHIVE_WALK_H
#define TEMPORAL_XMP_ARCHIVE_WALK_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace temporal_xmp {

struct FoundFile {
    std::string path; // absolute, without "." or ".." steps
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
};

struct WalkOutcome {
    std::size_t symbolicLinks = 0;     // skipped, whatever they point at
    std::vector<std::string> problems; // "<path>: <reason>" for what could not be listed
};

// The folders as absolute roots without a trailing separator, checked before anything is
// walked (or any index created): a name that is not a folder is a FileProblem naming it.
std::vector<std::string> ArchiveRoots(const std::vector<std::string>& folders);

// Hands each regular file below `roots` to `found` as soon as its folder is listed, so that a
// reader can start on the first file while the walk goes on. Below each root the files come in
// path order (each folder's entries sorted, a folder's files before those of the next entry);
// a file below two of the roots comes once for each. No symbolic link is followed (neither to
// a folder nor to a file, so nothing outside the folders is read), the files in `excluded`
// (the index itself and its journal) are left out, and the walk stops early once `found`
// returns false.
WalkOutcome WalkFolders(const std::vector<std::string>& roots,
                        const std::vector<std::string>& excluded,
                        const std::function<bool(FoundFile&&)>& found);

// Whether `path` lies below one of `roots` (as ArchiveRoots gives them).
bool IsBelowRoots(const std::string& path, const std::vector<std::string>& roots);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_ARCHIVE_WALK_H
