#include "xmp/node_list.h"

#include "xmp/lent_memory.h"
#include "xmp/node_arena.h"
#include "xmp/xmp_node.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace orvtemporalxmp::detail {
namespace {

constexpr std::size_t kMaxNodes = std::numeric_limits<std::uint32_t>::max();
// New blocks above the leaves start with room for this many entries and double from there.
constexpr std::size_t kFirstInnerCapacity = 4;

} // namespace

NodeList::Block* NodeList::NewBlock(std::size_t capacity, unsigned level) {
    const std::size_t entry = level != 0 ? sizeof(Block*) : sizeof(XmpNodePtr);
    void* memory = ::operator new(Block::kHeader + capacity * entry);
    return new (memory)
        Block{{1}, 0, static_cast<std::uint32_t>(capacity), static_cast<std::uint8_t>(level)};
}

void NodeList::FreeBlock(Block* block) noexcept {
    const bool lent = block->lent;
    block->~Block();
    if (lent) {
        ReturnLentMemory(block);
    } else {
        ::operator delete(block);
    }
}

void NodeList::Unref(Block* block) noexcept {
    if (block == nullptr || block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    const std::size_t entries = block->Entries();
    if (block->level != 0) {
        Block* const* children = block->Children();
        for (std::size_t i = 0; i < entries; ++i) {
            Unref(children[i]); // as deep as the list has levels, a handful at most
        }
    } else {
        XmpNodePtr* nodes = block->Nodes();
        for (std::size_t i = 0; i < entries; ++i) {
            nodes[i].~XmpNodePtr();
        }
    }
    FreeBlock(block);
}

void NodeList::ReleaseBlock(Block* block, std::vector<XmpNodePtr>& pending) noexcept {
    if (block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    const std::size_t entries = block->Entries();
    if (block->level != 0) {
        Block* const* children = block->Children();
        for (std::size_t i = 0; i < entries; ++i) {
            ReleaseBlock(children[i], pending);
        }
    } else {
        XmpNodePtr* nodes = block->Nodes();
        for (std::size_t i = 0; i < entries; ++i) {
            pending.push_back(std::move(nodes[i]));
            nodes[i].~XmpNodePtr();
        }
    }
    FreeBlock(block);
}

bool NodeList::Unique(const Block& block) noexcept {
    // Only this list holds the block, so no other thread can come to hold it meanwhile.
    return block.refs.load(std::memory_order_acquire) == 1;
}

void NodeList::Regrow(Block*& slot, std::size_t capacity) {
    Block* old = slot;
    Block* copy = NewBlock(capacity, old->level);
    const bool unique = Unique(*old);
    const std::size_t entries = old->Entries();
    if (old->level != 0) {
        Block* const* from = old->Children();
        Block** to = copy->Children();
        for (std::size_t i = 0; i < entries; ++i) {
            to[i] = from[i];
            if (!unique) {
                from[i]->refs.fetch_add(1, std::memory_order_relaxed);
            }
        }
    } else {
        XmpNodePtr* from = old->Nodes();
        XmpNodePtr* to = copy->Nodes();
        for (std::size_t i = 0; i < entries; ++i) {
            if (unique) {
                new (&to[i]) XmpNodePtr(std::move(from[i]));
                from[i].~XmpNodePtr();
            } else {
                new (&to[i]) XmpNodePtr(from[i]);
            }
        }
    }
    copy->size = old->size;
    slot = copy;
    if (unique) {
        FreeBlock(old); // its entries moved to the copy
    } else {
        Unref(old);
    }
}

void NodeList::OwnBlock(Block*& slot) {
    if (!Unique(*slot)) {
        Regrow(slot, slot->capacity);
    }
}

NodeList::Block* NodeList::NewChain(unsigned level) {
    Block* top = NewBlock(kChunk, 0);
    for (unsigned up = 1; up <= level; ++up) {
        Block* above = nullptr;
        try {
            above = NewBlock(kFirstInnerCapacity, up);
        } catch (...) {
            while (top != nullptr) {
                Block* below = top->level != 0 ? top->Children()[0] : nullptr;
                FreeBlock(top);
                top = below;
            }
            throw;
        }
        above->Children()[0] = top;
        top = above;
    }
    return top;
}

NodeList::NodeList(const NodeList& other) noexcept : m_block(other.m_block) {
    if (m_block != nullptr) {
        m_block->refs.fetch_add(1, std::memory_order_relaxed);
    }
}

NodeList::NodeList(std::vector<XmpNodePtr>&& nodes) {
    MoveFrom(nodes);
}

NodeList& NodeList::operator=(const NodeList& other) noexcept {
    Block* shared = other.m_block;
    if (shared != nullptr) {
        shared->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Unref(std::exchange(m_block, shared));
    return *this;
}

NodeList& NodeList::operator=(NodeList&& other) noexcept {
    if (this != &other) {
        Unref(std::exchange(m_block, std::exchange(other.m_block, nullptr)));
    }
    return *this;
}

NodeList& NodeList::operator=(std::vector<XmpNodePtr>&& nodes) {
    MoveFrom(nodes);
    return *this;
}

void NodeList::MoveFrom(std::vector<XmpNodePtr>& nodes, NodeArena* arena) {
    const std::size_t count = nodes.size();
    if (count > kMaxNodes) {
        throw std::length_error("Too many nodes in one list");
    }
    NodeList built;
    if (count != 0 && count <= kChunk) {
        // Most lists: one leaf of just the right size.
        static_assert(Block::kHeader + kChunk * sizeof(XmpNodePtr) <= NodeArena::kMaxLent,
                      "an arena lends a full leaf");
        void* lent =
            arena != nullptr ? arena->Lend(Block::kHeader + count * sizeof(XmpNodePtr)) : nullptr;
        if (lent != nullptr) {
            built.m_block = new (lent) Block{{1}, 0, static_cast<std::uint32_t>(count), 0, true};
        } else {
            built.m_block = NewBlock(count, 0);
        }
        XmpNodePtr* into = built.m_block->Nodes();
        for (std::size_t i = 0; i < count; ++i) {
            new (&into[i]) XmpNodePtr(std::move(nodes[i]));
        }
        built.m_block->size = static_cast<std::uint32_t>(count);
    } else if (count != 0) {
        built.m_block = BuildTree(nodes.data(), count);
    }
    nodes.clear();
    *this = std::move(built);
}

NodeList::Block* NodeList::BuildTree(XmpNodePtr* nodes, std::size_t count) {
    // Every block is made before any node moves, so that running out of memory on the way
    // loses none of them. Each level is cut into full blocks from the left, the last taking the
    // rest, which is the shape push_back gives; every block has just the room it uses, and
    // push_back grows the last ones when needed.
    std::vector<Block*> blocks;
    blocks.reserve((count + kChunk - 1) / kChunk * 2);
    try {
        for (std::size_t made = 0; made < count; made += kChunk) {
            // Counted as full now; its entries are made below, once nothing can fail.
            Block* leaf = NewBlock(std::min(kChunk, count - made), 0);
            leaf->size = leaf->capacity;
            blocks.push_back(leaf);
        }
        std::size_t levelStart = 0;
        unsigned level = 0;
        while (blocks.size() - levelStart > 1) {
            const std::size_t below = blocks.size() - levelStart;
            ++level;
            for (std::size_t made = 0; made < below; made += kChunk) {
                const std::size_t entries = std::min(kChunk, below - made);
                Block* block = NewBlock(entries, level);
                Block** children = block->Children();
                std::size_t size = 0;
                for (std::size_t i = 0; i < entries; ++i) {
                    children[i] = blocks[levelStart + made + i];
                    size += children[i]->size;
                }
                block->size = static_cast<std::uint32_t>(size);
                blocks.push_back(block);
            }
            levelStart += below;
        }
    } catch (...) {
        for (Block* block : blocks) {
            FreeBlock(block); // no entries in them yet
        }
        throw;
    }
    for (std::size_t made = 0, leaf = 0; made < count; made += kChunk, ++leaf) {
        XmpNodePtr* into = blocks[leaf]->Nodes();
        for (std::size_t i = 0; i < blocks[leaf]->size; ++i) {
            new (&into[i]) XmpNodePtr(std::move(nodes[made + i]));
        }
    }
    return blocks.back();
}

NodeList::~NodeList() {
    Unref(m_block);
}

const XmpNodePtr& NodeList::at(std::size_t index) const {
    if (index >= size()) {
        throw std::out_of_range("Node list index out of range");
    }
    return (*this)[index];
}

XmpNodePtr& NodeList::Slot(std::size_t index) {
    Block** slot = &m_block;
    OwnBlock(*slot);
    while ((*slot)->level != 0) {
        Block* block = *slot;
        slot = &block->Children()[(index >> (kShift * block->level)) % kChunk];
        OwnBlock(*slot);
    }
    return (*slot)->Nodes()[index % kChunk];
}

void NodeList::push_back(XmpNodePtr node) {
    if (size() >= kMaxNodes) {
        throw std::length_error("Too many nodes in one list");
    }
    if (m_block == nullptr) {
        m_block = NewBlock(1, 0);
    } else if (m_block->IsFull()) {
        // A level more on top, holding the full tree as its first entry.
        Block* top = NewBlock(kFirstInnerCapacity, m_block->level + 1u);
        top->Children()[0] = m_block;
        top->size = m_block->size;
        m_block = top;
    }
    // Down the rightmost path, making each block this list's own, to the leaf with room; where
    // the last child of a block is full, a new chain of blocks goes beside it. Counts change
    // only once every allocation has succeeded.
    Block* path[kMaxLevel + 2];
    std::size_t depth = 0;
    Block** slot = &m_block;
    Block* leaf = nullptr;
    while (leaf == nullptr) {
        Block* block = *slot;
        if (block->level == 0) {
            if (block->size == block->capacity) {
                // Grown by doubling up to a full leaf, as a vector grows.
                Regrow(*slot, std::min(kChunk, 2 * std::size_t{block->capacity}));
            } else {
                OwnBlock(*slot);
            }
            leaf = *slot;
            break;
        }
        const std::size_t entries = block->Entries();
        if (!block->Children()[entries - 1]->IsFull()) {
            OwnBlock(*slot);
            path[depth++] = *slot;
            slot = &(*slot)->Children()[entries - 1];
            continue;
        }
        if (entries == block->capacity) {
            Regrow(*slot, std::min(kChunk, 2 * entries));
        } else {
            OwnBlock(*slot);
        }
        block = *slot;
        Block* chain = NewChain(block->level - 1u);
        block->Children()[entries] = chain; // not counted until the sizes below grow
        path[depth++] = block;
        for (Block* below = chain; below->level != 0; below = below->Children()[0]) {
            path[depth++] = below;
        }
        leaf = chain;
        while (leaf->level != 0) {
            leaf = leaf->Children()[0];
        }
    }
    new (&leaf->Nodes()[leaf->size]) XmpNodePtr(std::move(node));
    ++leaf->size;
    for (std::size_t i = 0; i < depth; ++i) {
        ++path[i]->size;
    }
}

void NodeList::insert(std::size_t index, XmpNodePtr node) {
    const std::size_t count = size();
    push_back(std::move(node));
    if (m_block->level == 0) {
        XmpNodePtr* nodes = m_block->Nodes();
        std::rotate(nodes + index, nodes + count, nodes + count + 1);
        return;
    }
    for (std::size_t i = count; i > index; --i) {
        XmpNodePtr& later = Slot(i);
        std::swap(later, Slot(i - 1));
    }
}

void NodeList::erase(std::size_t index) {
    const std::size_t count = size();
    OwnBlock(m_block);
    if (m_block->level == 0) {
        XmpNodePtr* nodes = m_block->Nodes();
        std::rotate(nodes + index, nodes + index + 1, nodes + count);
    } else {
        for (std::size_t i = index; i + 1 < count; ++i) {
            XmpNodePtr& earlier = Slot(i);
            std::swap(earlier, Slot(i + 1));
        }
    }
    pop_back();
}

void NodeList::pop_back() {
    if (m_block->size == 1) {
        clear();
        return;
    }
    Block* path[kMaxLevel + 1];
    std::size_t depth = 0;
    Block** slot = &m_block;
    for (;;) {
        OwnBlock(*slot);
        Block* block = *slot;
        path[depth++] = block;
        if (block->level == 0) {
            break;
        }
        slot = &block->Children()[block->Entries() - 1];
    }
    // Released once the list is whole again: its destruction may take time, never the list.
    XmpNodePtr released;
    Block* leaf = path[depth - 1];
    XmpNodePtr& last = leaf->Nodes()[leaf->size - 1];
    released = std::move(last);
    last.~XmpNodePtr();
    for (std::size_t i = 0; i < depth; ++i) {
        --path[i]->size;
    }
    // A block emptied below the top is no longer counted by its parent.
    for (std::size_t i = depth - 1; i > 0 && path[i]->size == 0; --i) {
        FreeBlock(path[i]);
    }
    // A top block with one entry gives way to it: the list is as shallow as its size allows.
    while (m_block->level != 0 && m_block->Entries() == 1) {
        Block* only = m_block->Children()[0];
        FreeBlock(m_block);
        m_block = only;
    }
}

void NodeList::clear() noexcept {
    Unref(std::exchange(m_block, nullptr));
}

void NodeList::reserve(std::size_t count) {
    if (count == 0 || count > kChunk) {
        return;
    }
    if (m_block == nullptr) {
        m_block = NewBlock(count, 0);
    } else if (m_block->level == 0 && count > m_block->capacity) {
        Regrow(m_block, count);
    }
}

std::vector<XmpNodePtr> NodeList::ToVector() const {
    return std::vector<XmpNodePtr>(begin(), end());
}

void NodeList::ReleaseInto(std::vector<XmpNodePtr>& pending) noexcept {
    Block* top = std::exchange(m_block, nullptr);
    if (top != nullptr) {
        ReleaseBlock(top, pending);
    }
}

} // namespace orvtemporalxmp::detail
