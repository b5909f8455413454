// A file's bytes mapped into memory read-only, so that a large media file whose XMP is a few
// kilobytes costs address space, not memory, and never a copy.
#ifndef TEMPORAL_XMP_MAPPED_FILE_H
#define TEMPORAL_XMP_MAPPED_FILE_H

#include <cstddef>
#include <string>

namespace temporal_xmp {

class MappedFile {
public:
    // Maps `path`; a file that cannot be opened or mapped: FileProblem naming it.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_MAPPED_FILE_H
