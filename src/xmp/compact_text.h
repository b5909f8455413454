// The value text of a node in 16 bytes, half a std::string: a parsed tree is mostly nodes,
// and most of their values (times, counts, short names) are a few bytes long.
//
// Up to kInline bytes sit in the object itself, the last byte counting the room left, so that
// a text of exactly kInline bytes ends on it as on a NUL; a longer text is a block holding its
// size and capacity before the bytes: a heap block of its own, or one lent by the node arena
// from the slab memory of a parse (see NodeArena::AssignText), which a parsed tree's long
// values take by the hundred thousand. Either way the bytes are followed by a NUL, stay where
// they are until the text is changed (hosts are handed pointers into them), and a copy is a
// copy of the bytes, in a heap block of its own.
#ifndef ORVTEMPORALXMP_XMP_COMPACT_TEXT_H
#define ORVTEMPORALXMP_XMP_COMPACT_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

class CompactText {
public:
    static constexpr std::size_t kInline = 15;
    // The longest text: a block counts its bytes in 32 bits.
    static constexpr std::size_t kMaxSize = 0xFFFFFFFEu;

    CompactText() noexcept { SetInlineSize(0); }
    CompactText(std::string_view text) : CompactText() { assign(text); }
    CompactText(const CompactText& other) : CompactText() { assign(other.view()); }
    CompactText(CompactText&& other) noexcept { TakeFrom(other); }
    ~CompactText() { FreeBlock(); }

    CompactText& operator=(const CompactText& other) {
        assign(other.view());
        return *this;
    }
    CompactText& operator=(CompactText&& other) noexcept {
        if (this != &other) {
            FreeBlock();
            TakeFrom(other);
        }
        return *this;
    }
    CompactText& operator=(std::string_view text) { return assign(text); }
    CompactText& operator=(const std::string& text) { return assign(text); }
    CompactText& operator=(const char* text) { return assign(std::string_view(text)); }

    // Safe when `text` lies within this text's own bytes.
    CompactText& assign(std::string_view text);
    CompactText& assign(const char* text, std::size_t length) {
        return assign(std::string_view(text, length));
    }
    CompactText& append(std::string_view text);
    void clear() noexcept {
        FreeBlock();
        SetInlineSize(0);
    }

    bool empty() const noexcept { return size() == 0; }
    std::size_t size() const noexcept { return IsInline() ? kInline - Tag() : HeapBlock()->size; }
    const char* data() const noexcept { return IsInline() ? m_bytes : HeapBlock()->Bytes(); }
    const char* c_str() const noexcept { return data(); }
    std::string_view view() const noexcept { return std::string_view(data(), size()); }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }

    // The bytes a lent block holding `size` bytes of text takes.
    static constexpr std::size_t LentBytes(std::size_t size) noexcept {
        return sizeof(Block) + size + 1;
    }
    // Sets this text to `text`, longer than kInline, copied into `memory`: LentBytes(text.size())
    // bytes aligned for a block, lent by a node arena, which go back through ReturnLentMemory
    // when this text lets go of them. `text` may lie within this text's own bytes.
    void AssignLent(void* memory, std::string_view text) noexcept;

    friend bool operator==(const CompactText& a, const CompactText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator!=(const CompactText& a, const CompactText& b) noexcept {
        return a.view() != b.view();
    }
    friend bool operator==(const CompactText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(std::string_view a, const CompactText& b) noexcept {
        return a == b.view();
    }
    friend bool operator!=(const CompactText& a, std::string_view b) noexcept {
        return a.view() != b;
    }
    friend bool operator!=(std::string_view a, const CompactText& b) noexcept {
        return a != b.view();
    }

private:
    static constexpr unsigned char kHeapTag = 0xFF;
    static constexpr unsigned char kLentTag = 0xFE;

    struct Block {
        std::uint32_t size;
        std::uint32_t capacity; // bytes there is room for, besides the NUL
        char* Bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
    };

    unsigned char Tag() const noexcept { return static_cast<unsigned char>(m_bytes[kInline]); }
    bool IsInline() const noexcept { return Tag() <= kInline; }
    Block* HeapBlock() const noexcept {
        Block* block;
        std::memcpy(&block, m_bytes, sizeof block);
        return block;
    }
    void SetBlock(Block* block, unsigned char tag) noexcept {
        std::memcpy(m_bytes, &block, sizeof block);
        m_bytes[kInline] = static_cast<char>(tag);
    }
    void SetHeap(Block* block) noexcept { SetBlock(block, kHeapTag); }
    // The bytes are in place already; ends them and records the size.
    void SetInlineSize(std::size_t size) noexcept {
        m_bytes[size] = '\0';
        m_bytes[kInline] = static_cast<char>(kInline - size);
    }
    void FreeBlock() noexcept;
    void TakeFrom(CompactText& other) noexcept {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.SetInlineSize(0);
    }
    static Block* NewBlock(std::size_t capacity);

    alignas(8) char m_bytes[kInline + 1];
};

static_assert(sizeof(CompactText) == 16, "a value is 16 bytes");

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_COMPACT_TEXT_H
