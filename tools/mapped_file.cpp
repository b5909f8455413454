#include "mapped_file.h"

#include "tool_errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace temporal_xmp {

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
    if (m_size > 0) {
        void* mapped = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            const int error = errno;
            ::close(fd);
            throw FileProblem(path, std::string("cannot map the file: ") + std::strerror(error));
        }
        m_data = static_cast<const unsigned char*>(mapped);
    }
    ::close(fd); // the mapping stays valid without the descriptor
}

MappedFile::~MappedFile() {
    if (m_data != nullptr) {
        ::munmap(const_cast<unsigned char*>(m_data), m_size);
    }
}

} // namespace temporal_xmp
