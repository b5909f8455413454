/*
 * Packs the fixed set of texts of one record into a single heap block: a width byte, a table of
 * offsets, then the texts, each ended by a NUL. The constructor measures the texts, picks the
 * width and fills the block; Get reads the same layout back, and BlockSize goes through Get to
 * learn how much a copy must take. A null block stands for a set whose texts are all empty, so
 * such a record allocates nothing. Copies get a block of their own, while move assignment takes
 * over the other's.
 */
#include <orvtemporalxmp/temporal_metadata_info.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace orvtemporalxmp::detail {

namespace {

// The block opens with a byte that tells how wide the table after it is, then the start of
// each text as an offset from the block's first byte: one byte each where the whole block
// fits in 255 bytes, as nearly every marker's does (its table 13 bytes, not 52), else four.
// No record's texts come near 4 GiB.
enum Width : unsigned char { kNarrow = 1, kWide = 4 };
constexpr std::size_t kNarrowLimit = 255;

// With 13 texts the header takes 14 bytes when narrow and 53 when wide.
std::size_t HeaderBytes(Width width) {
    return 1 + InfoTexts::kCount * width;
}

std::string_view UpToNul(std::string_view text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul == nullptr
               ? text
               : text.substr(0,
                             static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
}

char* NewBlock(std::size_t bytes) {
    return static_cast<char*>(::operator new(bytes));
}

} // namespace

InfoTexts::InfoTexts(const std::string_view (&texts)[kCount]) {
    std::string_view taken[kCount];
    std::size_t textBytes = 0;
    bool any = false;
    for (std::size_t i = 0; i < kCount; ++i) {
        // An empty view may have a null data pointer, which memchr must not be given, so it never
        // reaches UpToNul.
        taken[i] = texts[i].empty() ? std::string_view() : UpToNul(texts[i]);
        any = any || !taken[i].empty();
        textBytes += taken[i].size() + 1;
    }
    if (!any) {
        return;
    }
    // The terminators are counted in textBytes: 241 bytes of text still go narrow (14 + 241 =
    // 255), 242 go wide. The last text has at least its NUL, so a narrow offset is at most 254.
    const Width width = HeaderBytes(kNarrow) + textBytes <= kNarrowLimit ? kNarrow : kWide;
    const std::size_t header = HeaderBytes(width);
    if (textBytes > std::numeric_limits<std::uint32_t>::max() - header) {
        throw std::length_error("the texts of one marker hold 4 GiB or more");
    }
    m_block = NewBlock(header + textBytes);
    m_block[0] = static_cast<char>(width);
    std::size_t at = header;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (width == kNarrow) {
            m_block[1 + i] = static_cast<char>(static_cast<unsigned char>(at));
        } else {
            const auto offset = static_cast<std::uint32_t>(at);
            // The wide table starts at byte 1 and so is unaligned, hence memcpy.
            std::memcpy(m_block + 1 + i * kWide, &offset, kWide);
        }
        if (!taken[i].empty()) {
            std::memcpy(m_block + at, taken[i].data(), taken[i].size());
        }
        at += taken[i].size();
        m_block[at++] = '\0';
    }
}

InfoTexts::InfoTexts(const InfoTexts& other) {
    if (other.m_block != nullptr) {
        const std::size_t bytes = other.BlockSize();
        m_block = NewBlock(bytes);
        std::memcpy(m_block, other.m_block, bytes);
    }
}

InfoTexts& InfoTexts::operator=(const InfoTexts& other) {
    if (this != &other) {
        // The copy is made first, so a failed allocation leaves this object as it was.
        InfoTexts copy(other);
        *this = std::move(copy);
    }
    return *this;
}

InfoTexts& InfoTexts::operator=(InfoTexts&& other) noexcept {
    if (this != &other) {
        ::operator delete(m_block);
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

InfoTexts::~InfoTexts() {
    ::operator delete(m_block);
}

const char* InfoTexts::Get(std::size_t index) const {
    if (m_block == nullptr) {
        return "";
    }
    if (static_cast<unsigned char>(m_block[0]) == kNarrow) {
        // Without the unsigned cast, an offset above 127 could turn negative.
        return m_block + static_cast<unsigned char>(m_block[1 + index]);
    }
    std::uint32_t offset = 0;
    std::memcpy(&offset, m_block + 1 + index * kWide, kWide);
    return m_block + offset;
}

std::size_t InfoTexts::BlockSize() const {
    if (m_block == nullptr) {
        return 0;
    }
    // The last text ends the block.
    const char* last = Get(kCount - 1);
    return static_cast<std::size_t>(last - m_block) + std::strlen(last) + 1;
}

} // namespace orvtemporalxmp::detail
