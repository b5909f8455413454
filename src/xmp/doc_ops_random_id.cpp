/*
 * Makes new IDs from random bytes of the Linux kernel, written as hex digits after a prefix.
 * FillRandom asks getrandom first and falls back to /dev/urandom when the call is unavailable.
 * Both loop until the buffer is full or throw, so no ID is built from a partly filled one.
 */
#include "xmp/doc_ops_random_id.h"

#include <orvtemporalxmp/xmp_types.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace orvtemporalxmp::detail {

namespace {

// 16 bytes give 128 random bits, or 32 hex digits after the prefix.
constexpr std::size_t kIDBytes = 16;

[[noreturn]] void ThrowNoRandom(int error) {
    throw XMP_Error(kXMPErr_InternalFailure,
                    std::string("The system gives no random bytes for a new ID: ") +
                        std::strerror(error));
}

// For kernels older than getrandom(2), or sandboxes that forbid the call.
void ReadDevURandom(unsigned char* bytes, std::size_t count) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ThrowNoRandom(errno);
    }
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::read(fd, bytes + filled, count - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A read of 0 bytes sets no errno, so EIO stands in. The code is saved before close,
            // which may overwrite errno.
            const int error = got < 0 ? errno : EIO;
            ::close(fd);
            ThrowNoRandom(error);
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
}

void FillRandom(unsigned char* bytes, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        // The call may deliver fewer bytes than asked, so the loop requests the rest.
        const ssize_t got = ::getrandom(bytes + filled, count - filled, 0);
        if (got >= 0) {
            filled += static_cast<std::size_t>(got);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == ENOSYS || errno == EPERM) {
            // Only the bytes still missing are read; those already filled are kept.
            ReadDevURandom(bytes + filled, count - filled);
            return;
        }
        ThrowNoRandom(errno);
    }
}

} // namespace

std::string NewRandomID(std::string_view prefix) {
    unsigned char bytes[kIDBytes];
    FillRandom(bytes, kIDBytes);
    constexpr char kHexDigits[] = "0123456789abcdef";
    std::string id(prefix);
    id.reserve(prefix.size() + 2 * kIDBytes);
    for (const unsigned char byte : bytes) {
        // The high half comes first: 0xA7 gives "a7".
        id += kHexDigits[byte >> 4];
        id += kHexDigits[byte & 0x0F];
    }
    return id;
}

} // namespace orvtemporalxmp::detail
