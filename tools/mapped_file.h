// A file's bytes in memory, read-only. A large media file whose XMP is a few kilobytes is
// mapped, so that it costs address space, not memory, and never a copy. A small one is read
// into a buffer: mapping and unmapping take the process's lock on its address space and make
// every other core that runs one of its threads flush its translations, which is most of what
// reading a small file costs when many threads read at once.
#ifndef TEMPORAL_XMP_MAPPED_FILE_H
#define TEMPORAL_XMP_MAPPED_FILE_H

#include <cstddef>
#include <memory>
#include <string>

namespace temporal_xmp {

// Files larger than this are mapped; smaller ones are read, where the copy costs less than the
// mapping.
constexpr std::size_t kMapAboveBytes = std::size_t{1} << 20;

class MappedFile {
public:
    // Maps `path`; a file that cannot be opened or mapped: FileProblem naming it. A mapped file
    // that is cut short while it is read ends the process with one line naming it.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::unique_ptr<unsigned char[]> m_read; // the bytes of a small file, else empty
    int m_guard = -1;                        // the mapping's report if it is cut short
};

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_MAPPED_FILE_H
