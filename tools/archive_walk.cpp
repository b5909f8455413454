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

// An entry of a listed folder. A folder sorts by its name and a separator: everything below it
// starts so, which makes a walk of sorted entries meet the files in the order of their paths.
struct Entry {
    std::string key;
    std::string path;
    bool folder = false;
};

// One folder's entries, sorted, and how far the walk has gone through them. The walk keeps
// these on a stack of its own rather than recursing, so that however deep the folders nest it
// needs no more than memory for their names.
struct Level {
    std::vector<Entry> entries;
    std::size_t next = 0;
};

Level List(const std::string& folder, WalkOutcome* outcome) {
    Level level;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::none, error);
    if (error) {
        outcome->problems.push_back(folder + ": " + error.message());
        return level;
    }
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            outcome->problems.push_back(folder + ": " + error.message());
            break;
        }
        const fs::directory_entry& entry = *it;
        if (entry.is_symlink(error)) {
            ++outcome->symbolicLinks;
            continue;
        }
        Entry item;
        item.folder = entry.is_directory(error);
        if (!item.folder && !entry.is_regular_file(error)) {
            continue;
        }
        // The folder is normal, and each step below it adds one name that is neither "." nor
        // ".." and holds no separator: the path is normal as it comes (normalising it again
        // took half of the walk's instructions).
        item.path = entry.path().string();
        item.key = entry.path().filename().string();
        if (item.folder) {
            item.key += '/';
        }
        level.entries.push_back(std::move(item));
    }
    std::sort(level.entries.begin(), level.entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return level;
}

} // namespace

std::vector<std::string> ArchiveRoots(const std::vector<std::string>& folders) {
    std::vector<std::string> roots;
    for (const std::string& folder : folders) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            throw FileProblem(folder, error ? error.message() : "not a folder");
        }
        std::string root = Absolute(folder);
        while (root.size() > 1 && root.back() == '/') {
            root.pop_back();
        }
        roots.push_back(root);
    }
    return roots;
}

WalkOutcome WalkFolders(const std::vector<std::string>& roots,
                        const std::vector<std::string>& excluded,
                        const std::function<bool(FoundFile&&)>& found) {
    WalkOutcome outcome;
    std::vector<std::string> skip;
    for (const std::string& path : excluded) {
        skip.push_back(Absolute(path));
    }
    for (const std::string& root : roots) {
        std::vector<Level> stack;
        stack.push_back(List(root, &outcome));
        while (!stack.empty()) {
            Level& level = stack.back();
            if (level.next == level.entries.size()) {
                stack.pop_back();
                continue;
            }
            Entry& entry = level.entries[level.next++];
            if (entry.folder) {
                Level below = List(entry.path, &outcome);
                stack.push_back(std::move(below));
                continue;
            }
            if (std::find(skip.begin(), skip.end(), entry.path) != skip.end()) {
                continue;
            }
            FoundFile file;
            std::string problem;
            if (!StatFile(entry.path, &file, &problem)) {
                outcome.problems.push_back(problem);
                continue;
            }
            file.path = std::move(entry.path);
            if (!found(std::move(file))) {
                return outcome;
            }
        }
    }
    return outcome;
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
