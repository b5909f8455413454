/*
 * Moves a text between its three homes: the object's own bytes, a heap block and a lent block.
 * Whatever fits inline goes inline on assignment, a block with room is reused, and otherwise a new
 * block is filled before the old one is released. That order keeps the old text intact if
 * allocation throws, and lets the source lie within the text being replaced.
 */
#include "xmp/compact_text.h"

#include "xmp/lent_memory.h"

#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <new>

namespace orvtemporalxmp::detail {

// The limit is checked before the capacity is narrowed to 32 bits. The block starts with size 0
// and no NUL; the caller writes both.
CompactText::Block* CompactText::NewBlock(std::size_t capacity) {
    if (capacity > kMaxSize) {
        throw XMP_Error(kXMPErr_BadValue, "Value longer than 4 GiB");
    }
    void* memory = ::operator new(sizeof(Block) + capacity + 1);
    return new (memory) Block{0, static_cast<std::uint32_t>(capacity)};
}

// Leaves the old pointer and tag in m_bytes, so callers must set a new state straight after.
void CompactText::FreeBlock() noexcept {
    if (IsInline()) {
        return;
    }
    Block* block = HeapBlock();
    const bool lent = Tag() == kLentTag;
    block->~Block();
    if (lent) {
        ReturnLentMemory(block);
    } else {
        ::operator delete(block);
    }
}

// Capacity equals size, so any growth later moves the text to a heap block of its own.
void CompactText::AssignLent(void* memory, std::string_view text) noexcept {
    const std::size_t size = text.size();
    Block* block =
        new (memory) Block{static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size)};
    // Copied before the old bytes go: the text may be this one's.
    std::memcpy(block->Bytes(), text.data(), size);
    block->Bytes()[size] = '\0';
    FreeBlock();
    SetBlock(block, kLentTag);
}

CompactText& CompactText::assign(std::string_view text) {
    const std::size_t size = text.size();
    if (size <= kInline) {
        // Through a copy: the text may be this one's, inline or in the block freed here.
        char bytes[kInline];
        std::memcpy(bytes, text.data(), size);
        FreeBlock();
        std::memcpy(m_bytes, bytes, size);
        SetInlineSize(size);
        return *this;
    }
    // A lent block is reused too and keeps its tag, since only its contents change.
    if (!IsInline() && HeapBlock()->capacity >= size) {
        Block* block = HeapBlock();
        std::memmove(block->Bytes(), text.data(), size);
        block->Bytes()[size] = '\0';
        block->size = static_cast<std::uint32_t>(size);
        return *this;
    }
    // Exactly the room asked for: most values are set once and never grow.
    Block* block = NewBlock(size);
    std::memcpy(block->Bytes(), text.data(), size);
    block->Bytes()[size] = '\0';
    block->size = static_cast<std::uint32_t>(size);
    FreeBlock();
    SetHeap(block);
    return *this;
}

CompactText& CompactText::append(std::string_view text) {
    const std::size_t old = size();
    // Subtracting from the limit cannot wrap, as old never exceeds it; adding the sizes first
    // could.
    if (text.size() > kMaxSize - old) {
        throw XMP_Error(kXMPErr_BadValue, "Value longer than 4 GiB");
    }
    const std::size_t size = old + text.size();
    if (IsInline() && size <= kInline) {
        std::memmove(m_bytes + old, text.data(), text.size());
        SetInlineSize(size);
        return *this;
    }
    if (!IsInline() && HeapBlock()->capacity >= size) {
        Block* block = HeapBlock();
        std::memmove(block->Bytes() + old, text.data(), text.size());
        block->Bytes()[size] = '\0';
        block->size = static_cast<std::uint32_t>(size);
        return *this;
    }
    // Text read in pieces grows by doubling, so that a value of many pieces costs linear time.
    const std::size_t doubled = old > kMaxSize / 2 ? kMaxSize : 2 * old;
    // Leaving inline takes the exact size: 10 bytes plus 10 gives capacity 20. Adding 5 more then
    // gives max(25, 40) = 40.
    const std::size_t capacity = IsInline() ? size : std::max(size, doubled);
    Block* block = NewBlock(capacity);
    std::memcpy(block->Bytes(), data(), old);
    std::memcpy(block->Bytes() + old, text.data(), text.size());
    block->Bytes()[size] = '\0';
    block->size = static_cast<std::uint32_t>(size);
    FreeBlock();
    SetHeap(block);
    return *this;
}

} // namespace orvtemporalxmp::detail
