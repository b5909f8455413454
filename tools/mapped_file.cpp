/*
 * Brings a whole regular file into memory by one of two routes, chosen on its size, and gives both
 * out through the same pointer and length. The constructor checks the opened file, then either
 * fills an owned buffer or maps the file and registers the mapping with the guard. The destructor
 * has only the second route to undo.
 */
#include "mapped_file.h"

#include "mapped_file_guard.h"
#include "tool_errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace temporal_xmp {

namespace {

// Reads `size` bytes of `fd` into `into`; false with errno when it cannot, or when the file is
// shorter than it was a moment ago.
bool ReadWhole(int fd, unsigned char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // read() may return less than asked: with 6 of 10 bytes got, the next call asks for 4 at
        // offset 6.
        const ssize_t got = ::read(fd, into + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got == 0) {
                // End of file sets no errno, so the caller is given EIO to report.
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

MappedFile::MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw FileProblem(path, std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        throw FileProblem(path,
                          S_ISREG(info.st_mode) ? std::strerror(error) : "not a regular file");
    }
    m_size = static_cast<std::size_t>(info.st_size);
    // A file of exactly 1048576 bytes is still read. An empty one takes neither branch, since
    // mmap() refuses a length of 0, and data() stays null.
    if (m_size > 0 && m_size <= kMapAboveBytes) {
        // With nothrow the descriptor can be closed before the exception leaves; nothing else owns
        // it.
        m_read.reset(new (std::nothrow) unsigned char[m_size]);
        if (!m_read) {
            ::close(fd);
            throw std::bad_alloc();
        }
        if (!ReadWhole(fd, m_read.get(), m_size)) {
            const int error = errno;
            ::close(fd);
            throw FileProblem(path, std::string("cannot read the file: ") + std::strerror(error));
        }
        m_data = m_read.get();
    } else if (m_size > 0) {
        void* mapped = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            const int error = errno;
            ::close(fd);
            throw FileProblem(path, std::string("cannot map the file: ") + std::strerror(error));
        }
        m_data = static_cast<const unsigned char*>(mapped);
        m_guard = GuardMapping(mapped, m_size, path);
    }
    ::close(fd); // the mapping stays valid without the descriptor
}

MappedFile::~MappedFile() {
    if (m_data != nullptr && !m_read) {
        // Released first: once unmapped, the range may go to another mapping, and this slot would
        // then name the wrong file.
        ReleaseMapping(m_guard);
        ::munmap(const_cast<unsigned char*>(m_data), m_size);
    }
}

} // namespace temporal_xmp
