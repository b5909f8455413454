#include "tool_io.h"

#include "tool_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace temporal_xmp {

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Reads `fd` to its end; `sizeHint` sizes the string up front when the size is known, and the
// bytes are read straight into it rather than through a buffer, so a large file is copied once.
std::string ReadAll(int fd, const std::string& name, std::size_t sizeHint) {
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::string content;
    std::size_t used = 0;
    // One byte past the hint, so that a file read whole is seen to end without growing.
    content.resize(sizeHint + 1 > kPiece ? sizeHint + 1 : kPiece);
    for (;;) {
        if (content.size() == used) {
            content.resize(used + (used / 2 > kPiece ? used / 2 : kPiece));
        }
        const ssize_t got = ::read(fd, content.data() + used, content.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileProblem(name, "cannot be read: " + ErrnoText(errno));
        }
        if (got == 0) {
            content.resize(used);
            return content;
        }
        used += static_cast<std::size_t>(got);
    }
}

// Closes the descriptor however the reading ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

bool SameFile(const std::string& a, const std::string& b) {
    struct stat left {};
    struct stat right {};
    return ::stat(a.c_str(), &left) == 0 && ::stat(b.c_str(), &right) == 0 &&
           left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

void WriteAll(int fd, const char* data, std::size_t length, const std::string& name) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t wrote = ::write(fd, data + done, length - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileProblem(name, "cannot be written: " + ErrnoText(errno));
        }
        done += static_cast<std::size_t>(wrote);
    }
}

// Starts writing a large output to disk while the rest of it is still being made, so that the
// flush before it takes its name waits for its last stretch only, not for all of it: a
// collect of a 50 MB packet writes 180 MB, and waiting for all of it at the end was a quarter
// of the command's time. Asking the system to begin is all it does; the flush still decides.
class OutputWriteback {
public:
    explicit OutputWriteback(int fd) : m_fd(fd) {}

    void Wrote(std::size_t length) {
        m_written += length;
#if defined(__linux__)
        if (m_written - m_started >= kStretch) {
            // Advice: where it fails, the flush at the end writes the stretch all the same.
            ::sync_file_range(m_fd, static_cast<off_t>(m_started),
                              static_cast<off_t>(m_written - m_started), SYNC_FILE_RANGE_WRITE);
            m_started = m_written;
        }
#endif
    }

private:
    static constexpr std::size_t kStretch = std::size_t{8} << 20;

    int m_fd;
    std::size_t m_written = 0;
    std::size_t m_started = 0; // where the stretch not yet handed to the disk begins
};

// A device, a pipe or a socket named as the output takes the pieces as they come, as standard
// output does: a temporary file renamed over it would replace the device node or the pipe with a
// regular file (and, run as root, take /dev/null away from every other program).
void WriteToStream(const std::string& path,
                   const std::function<void(const OutputPieces&)>& produce) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw FileProblem(path, "cannot be opened for writing: " + ErrnoText(errno));
    }
    const int out = fd.get();
    produce(
        [out, &path](const char* data, std::size_t length) { WriteAll(out, data, length, path); });
    if (::close(fd.release()) != 0) {
        throw FileProblem(path, "cannot be written: " + ErrnoText(errno));
    }
}

} // namespace

std::size_t RegularFileSize(const std::string& path) {
    struct stat info {};
    if (path == kStandardStream || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<std::size_t>(info.st_size);
}

std::string DisplayName(const std::string& path) {
    return path == kStandardStream ? "standard input" : path;
}

std::string ReadInputFile(const std::string& path) {
    const std::string name = DisplayName(path);
    if (path == kStandardStream) {
        std::string content = ReadAll(STDIN_FILENO, name, 0);
        if (content.empty()) {
            throw FileProblem(name, "is empty");
        }
        return content;
    }
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        throw FileProblem(name, error == ENOENT ? std::string("no such file")
                                                : "cannot be opened: " + ErrnoText(error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        throw FileProblem(name, "cannot be read: " + ErrnoText(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        throw FileProblem(name, "is a directory, not a file");
    }
    const std::size_t hint = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    std::string content = ReadAll(fd.get(), name, hint);
    if (content.empty()) {
        throw FileProblem(name, "is empty");
    }
    return content;
}

std::string WriteTarget(const std::string& path) {
    // As many links as the system itself follows before it gives up on a path.
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::error_code error;
        const std::filesystem::path named = std::filesystem::read_symlink(current, error);
        if (error) {
            throw FileProblem(path, "is a symbolic link that cannot be read: " + error.message());
        }
        current = named.is_absolute()
                      ? named.string()
                      : (std::filesystem::path(current).parent_path() / named).string();
    }
    throw FileProblem(path, "is a chain of more than 40 symbolic links");
}

void WriteOutputFile(const std::string& path, const std::string& text,
                     const std::vector<std::string>& inputs) {
    WriteOutputInPieces(path, inputs,
                        [&text](const OutputPieces& put) { put(text.data(), text.size()); });
}

void WriteOutputInPieces(const std::string& path, const std::vector<std::string>& inputs,
                         const std::function<void(const OutputPieces&)>& produce) {
    if (path.empty() || path == kStandardStream) {
        produce([](const char* data, std::size_t length) {
            if (std::fwrite(data, 1, length, stdout) != length) {
                throw FileProblem("standard output", "cannot be written: " + ErrnoText(errno));
            }
        });
        if (std::fflush(stdout) != 0) {
            throw FileProblem("standard output", "cannot be written: " + ErrnoText(errno));
        }
        return;
    }
    for (const std::string& input : inputs) {
        if (input != kStandardStream && (input == path || SameFile(input, path))) {
            throw FileProblem(path, "is an input of this command; it is never overwritten");
        }
    }
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            throw FileProblem(path, "is a directory, not a file");
        }
        if (!S_ISREG(existing.st_mode)) {
            WriteToStream(path, produce);
            return;
        }
    }
    const std::string target = WriteTarget(path);
    std::string temporary = target + ".XXXXXX";
    Descriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) {
        throw FileProblem(path, "cannot be created: " + ErrnoText(errno));
    }
    try {
        // mkstemp makes the file private; give it the mode a new file would have.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd.get(), 0666 & ~mask);
        const int out = fd.get();
        OutputWriteback writeback(out);
        produce([out, &path, &writeback](const char* data, std::size_t length) {
            WriteAll(out, data, length, path);
            writeback.Wrote(length);
        });
        // Flushed before it takes the name: after a crash or on a full disk, the name holds
        // the old file or the whole new one, never a file that looks whole but is not.
        if (::fsync(out) != 0) {
            throw FileProblem(path, "cannot be written: " + ErrnoText(errno));
        }
        if (::close(fd.release()) != 0) {
            throw FileProblem(path, "cannot be written: " + ErrnoText(errno));
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            throw FileProblem(path, "cannot be replaced: " + ErrnoText(errno));
        }
    } catch (...) {
        fd.reset();
        ::unlink(temporary.c_str());
        throw;
    }
}

} // namespace temporal_xmp
