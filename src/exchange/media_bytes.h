// Reading the bytes of a media file without ever stepping outside them.
//
// Every container reader goes through these: a position and a length are checked against the
// input before a byte is touched, and the checks are written so that no addition can wrap
// (`length <= size - offset`, never `offset + length <= size`), because sizes come from the
// file and may be anything.
#ifndef ORVTEMPORALXMP_EXCHANGE_MEDIA_BYTES_H
#define ORVTEMPORALXMP_EXCHANGE_MEDIA_BYTES_H

#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace orvtemporalxmp::detail {

// From this length on, FindText skips rather than stopping at each match of the first byte.
constexpr std::size_t kSkippingSearchLength = 8;

// A read-only window on the input.
struct ByteView {
    const unsigned char* data = nullptr;
    std::size_t size = 0;

    // True when [offset, offset + length) lies inside the input.
    bool Holds(std::size_t offset, std::size_t length) const {
        return offset <= size && length <= size - offset;
    }
    const char* Chars(std::size_t offset) const {
        return reinterpret_cast<const char*>(data) + offset;
    }
    // True when the bytes at `offset` are `text` (without its terminating zero).
    bool HasAt(std::size_t offset, const char* text) const {
        const std::size_t length = std::strlen(text);
        return Holds(offset, length) && std::memcmp(data + offset, text, length) == 0;
    }
    bool HasAt(std::size_t offset, const void* bytes, std::size_t length) const {
        return Holds(offset, length) && std::memcmp(data + offset, bytes, length) == 0;
    }
    std::string Text(std::size_t offset, std::size_t length) const {
        return std::string(Chars(offset), length);
    }
};

// Fixed-width integers; the caller has checked Holds(offset, width).
inline std::uint16_t U16BE(ByteView bytes, std::size_t offset) {
    const unsigned char* p = bytes.data + offset;
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t U32BE(ByteView bytes, std::size_t offset) {
    const unsigned char* p = bytes.data + offset;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
inline std::uint32_t U32LE(ByteView bytes, std::size_t offset) {
    const unsigned char* p = bytes.data + offset;
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           std::uint32_t{p[0]};
}
inline std::uint64_t U64BE(ByteView bytes, std::size_t offset) {
    return (std::uint64_t{U32BE(bytes, offset)} << 32) | U32BE(bytes, offset + 4);
}
inline std::uint64_t U64LE(ByteView bytes, std::size_t offset) {
    return (std::uint64_t{U32LE(bytes, offset + 4)} << 32) | U32LE(bytes, offset);
}

inline bool IsXmlSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether markup holds `c` often: letters, digits, space and the punctuation of tags and
// attributes. A search stops less often at any other byte.
inline bool IsCommonInMarkup(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           IsXmlSpace(c) || std::strchr("<>=/:'\"", c) != nullptr;
}

// The first place in [from, last] where the `length` bytes of `needle` start, found by a scan
// for its byte at `anchor`: the scan reads the input once and stops only where that byte is.
inline std::size_t FindAnchored(ByteView bytes, const unsigned char* needle, std::size_t length,
                                std::size_t anchor, std::size_t from, std::size_t last,
                                std::size_t notFound) {
    for (std::size_t at = from; at <= last;) {
        const void* hit = std::memchr(bytes.data + at + anchor, needle[anchor], last - at + 1);
        if (hit == nullptr) {
            return notFound;
        }
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes.data) - anchor;
        if (std::memcmp(bytes.data + at, needle, length) == 0) {
            return at;
        }
        ++at;
    }
    return notFound;
}

// The first occurrence of `text` in [from, to), or `to` when there is none.
inline std::size_t FindText(ByteView bytes, const char* text, std::size_t from, std::size_t to) {
    const std::size_t length = std::strlen(text);
    if (to > bytes.size || from > to || length == 0 || length > to - from) {
        return to;
    }
    const auto* needle = reinterpret_cast<const unsigned char*>(text);
    // A needle with a byte markup seldom holds (the '?' of a processing instruction) is found
    // by looking for that byte alone, which stops next to nowhere.
    std::size_t anchor = 0;
    while (anchor < length && IsCommonInMarkup(needle[anchor])) {
        ++anchor;
    }
    if (anchor == length) {
        if (length >= kSkippingSearchLength) {
            // The wrapper's texts open with '<', which markup holds every few bytes: stopping
            // at each cost more than the rest of finding a large sidecar's packet. A search
            // that skips on the needle's last byte reads a fraction of the bytes.
            const unsigned char* const end = bytes.data + to;
            const unsigned char* hit =
                std::search(bytes.data + from, end,
                            std::boyer_moore_horspool_searcher(needle, needle + length));
            return hit == end ? to : static_cast<std::size_t>(hit - bytes.data);
        }
        anchor = 0; // a short needle of common bytes: by its first
    }
    return FindAnchored(bytes, needle, length, anchor, from, to - length, to);
}

// The first `byte` in [from, to), or `to` when there is none.
inline std::size_t FindByte(ByteView bytes, unsigned char byte, std::size_t from, std::size_t to) {
    if (to > bytes.size || from >= to) {
        return to;
    }
    const void* hit = std::memchr(bytes.data + from, byte, to - from);
    return hit == nullptr
               ? to
               : static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes.data);
}

// A container is malformed where its XMP should be.
[[noreturn]] inline void ThrowBadFileFormat(const std::string& message) {
    throw XMP_Error(kXMPErr_BadFileFormat, message);
}

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_MEDIA_BYTES_H
