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

// The block opens with the start of each text as a 32-bit offset from the block's first byte:
// half the table of full-width offsets, and no record's texts come near 4 GiB.
using Offset = std::uint32_t;
constexpr std::size_t kTableBytes = InfoTexts::kCount * sizeof(Offset);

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
    std::size_t bytes = kTableBytes;
    bool any = false;
    for (std::size_t i = 0; i < kCount; ++i) {
        taken[i] = texts[i].empty() ? std::string_view() : UpToNul(texts[i]);
        any = any || !taken[i].empty();
        bytes += taken[i].size() + 1;
    }
    if (!any) {
        return;
    }
    if (bytes > std::numeric_limits<Offset>::max()) {
        throw std::length_error("the texts of one marker hold 4 GiB or more");
    }
    m_block = NewBlock(bytes);
    Offset table[kCount];
    std::size_t at = kTableBytes;
    for (std::size_t i = 0; i < kCount; ++i) {
        table[i] = static_cast<Offset>(at);
        if (!taken[i].empty()) {
            std::memcpy(m_block + at, taken[i].data(), taken[i].size());
        }
        at += taken[i].size();
        m_block[at++] = '\0';
    }
    std::memcpy(m_block, table, kTableBytes);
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
    Offset offset = 0;
    std::memcpy(&offset, m_block + index * sizeof(Offset), sizeof(Offset));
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
