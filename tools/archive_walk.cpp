#include "archive_walk.h"

#include "tool_errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace temporal_xmp {

namespace fs = std::filesystem;

namespace {

std::string Absolute(const std::string& path) {
    return fs::absolute(fs::path(path)).lexically_normal().string();
}

// Size and modification time as the system keeps them (nanoseconds since the Unix epoch), so
// that every writer of an index, whatever its language, records the same values.
bool StatFile(const std::string& path, FoundFile* file, std::string* problem) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        *problem = path + ": " + std::strerror(errno);
        return false;
    }
    file->size = static_cast<std::int64_t>(info.st_size);
    file->modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                       static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return true;
}

} // namespace

ArchiveWalk WalkFolders(const std::vector<std::string>& folders,
                        const std::vector<std::string>& excluded) {
    ArchiveWalk walk;
    std::vector<std::string> skip;
    for (const std::string& path : excluded) {
        skip.push_back(Absolute(path));
    }
    for (const std::string& folder : folders) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            throw FileProblem(folder, error ? error.message() : "not a folder");
        }
        std::string root = Absolute(folder);
        while (root.size() > 1 && root.back() == '/') {
            root.pop_back();
        }
        walk.roots.push_back(root);
        fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
        if (error) {
            walk.problems.push_back(root + ": " + error.message());
            continue;
        }
        for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (error) {
                walk.problems.push_back(it->path().string() + ": " + error.message());
                error.clear();
                continue;
            }
            const fs::directory_entry& entry = *it;
            if (entry.is_symlink(error)) {
                ++walk.symbolicLinks;
                continue;
            }
            if (!entry.is_regular_file(error)) {
                continue;
            }
            FoundFile file;
            // The root is normal, and each step below it adds one name that is neither "." nor
            // ".." and holds no separator: the path is normal as it comes (normalising it again
            // took half of the walk's instructions).
            file.path = entry.path().string();
            if (std::find(skip.begin(), skip.end(), file.path) != skip.end()) {
                continue;
            }
            std::string problem;
            if (!StatFile(file.path, &file, &problem)) {
                walk.problems.push_back(problem);
                continue;
            }
            walk.files.push_back(std::move(file));
        }
    }
    std::sort(walk.files.begin(), walk.files.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.path < b.path; });
    walk.files.erase(
        std::unique(walk.files.begin(), walk.files.end(),
                    [](const FoundFile& a, const FoundFile& b) { return a.path == b.path; }),
        walk.files.end());
    return walk;
}

bool IsBelowRoots(const std::string& path, const std::vector<std::string>& roots) {
    for (const std::string& root : roots) {
        const std::string prefix = root == "/" ? root : root + "/";
        if (path.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace temporal_xmp
