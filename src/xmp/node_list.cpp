#include "xmp/node_list.h"

#include "xmp/xmp_node.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace orvtemporalxmp::detail {
namespace {

constexpr std::size_t kMaxNodes = std::numeric_limits<std::uint32_t>::max();

} // namespace

NodeList::Block* NodeList::NewBlock(std::size_t capacity, bool spine) {
    const std::size_t entry = spine ? sizeof(Block*) : sizeof(XmpNodePtr);
    void* memory = ::operator new(Block::kHeader + capacity * entry);
    return new (memory) Block{{1}, 0, static_cast<std::uint32_t>(capacity), spine};
}

void NodeList::FreeBlock(Block* block) noexcept {
    block->~Block();
    ::operator delete(block);
}

void NodeList::Unref(Block* block) noexcept {
    if (block == nullptr || block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    if (block->spine) {
        Block* const* leaves = block->Leaves();
        for (std::size_t i = 0, count = block->LeafCount(); i < count; ++i) {
            Unref(leaves[i]);
        }
    } else {
        XmpNodePtr* nodes = block->Nodes();
        for (std::size_t i = 0; i < block->size; ++i) {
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
    Block* copy = NewBlock(capacity, old->spine);
    const bool unique = Unique(*old);
    if (old->spine) {
        Block* const* from = old->Leaves();
        Block** to = copy->Leaves();
        for (std::size_t i = 0, count = old->LeafCount(); i < count; ++i) {
            to[i] = from[i];
            if (!unique) {
                from[i]->refs.fetch_add(1, std::memory_order_relaxed);
            }
        }
    } else {
        XmpNodePtr* from = old->Nodes();
        XmpNodePtr* to = copy->Nodes();
        for (std::size_t i = 0; i < old->size; ++i) {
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

void NodeList::MoveFrom(std::vector<XmpNodePtr>& nodes) {
    const std::size_t count = nodes.size();
    if (count > kMaxNodes) {
        throw std::length_error("Too many nodes in one list");
    }
    NodeList built;
    if (count != 0 && count <= kChunk) {
        built.m_block = NewBlock(count, false);
    } else if (count != 0) {
        // Every block first, so that running out of memory loses none of the nodes.
        const std::size_t leafCount = (count + kChunk - 1) / kChunk;
        built.m_block = NewBlock(leafCount, true);
        Block** leaves = built.m_block->Leaves();
        for (std::size_t i = 0; i < leafCount; ++i) {
            try {
                leaves[i] = NewBlock(std::min(kChunk, count - i * kChunk), false);
            } catch (...) {
                for (std::size_t j = 0; j < i; ++j) {
                    FreeBlock(leaves[j]);
                }
                throw;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Block& leaf = built.m_block->spine ? *built.m_block->Leaves()[i / kChunk] : *built.m_block;
        new (&leaf.Nodes()[leaf.size]) XmpNodePtr(std::move(nodes[i]));
        ++leaf.size;
        if (built.m_block->spine) {
            ++built.m_block->size;
        }
    }
    nodes.clear();
    *this = std::move(built);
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
    OwnBlock(m_block);
    if (!m_block->spine) {
        return m_block->Nodes()[index];
    }
    Block*& leaf = m_block->Leaves()[index / kChunk];
    OwnBlock(leaf);
    return leaf->Nodes()[index % kChunk];
}

NodeList::Block& NodeList::TailWithRoom() {
    if (m_block == nullptr) {
        m_block = NewBlock(1, false);
        return *m_block;
    }
    if (!m_block->spine && m_block->size < kChunk) {
        if (m_block->size == m_block->capacity) {
            // Grown by doubling up to a full block, as a vector grows.
            Regrow(m_block, std::min(kChunk, std::max<std::size_t>(1, 2 * m_block->capacity)));
        } else {
            OwnBlock(m_block);
        }
        return *m_block;
    }
    if (!m_block->spine) {
        // A full block becomes the first leaf of a spine, shared or not as it was.
        Block* spine = NewBlock(4, true);
        spine->Leaves()[0] = m_block;
        spine->size = m_block->size;
        m_block = spine;
    }
    const std::size_t leafCount = m_block->LeafCount();
    Block* last = m_block->Leaves()[leafCount - 1];
    if (last->size < kChunk) {
        OwnBlock(m_block);
        Block*& tail = m_block->Leaves()[leafCount - 1];
        if (tail->size == tail->capacity) {
            Regrow(tail, std::min(kChunk, 2 * std::size_t{tail->capacity}));
        } else {
            OwnBlock(tail);
        }
        return *tail;
    }
    if (leafCount == m_block->capacity) {
        Regrow(m_block, 2 * leafCount);
    } else {
        OwnBlock(m_block);
    }
    // Counted by LeafCount once the caller has put its node in.
    Block* leaf = NewBlock(kChunk, false);
    m_block->Leaves()[leafCount] = leaf;
    return *leaf;
}

void NodeList::push_back(XmpNodePtr node) {
    if (size() >= kMaxNodes) {
        throw std::length_error("Too many nodes in one list");
    }
    Block& tail = TailWithRoom();
    new (&tail.Nodes()[tail.size]) XmpNodePtr(std::move(node));
    ++tail.size;
    if (&tail != m_block) {
        ++m_block->size;
    }
}

void NodeList::insert(std::size_t index, XmpNodePtr node) {
    const std::size_t count = size();
    push_back(std::move(node));
    if (!m_block->spine) {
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
    if (!m_block->spine) {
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
    // Released once the list is whole again: its destruction may take time, never the list.
    XmpNodePtr released;
    if (m_block->size == 1) {
        clear();
        return;
    }
    OwnBlock(m_block);
    if (!m_block->spine) {
        XmpNodePtr& last = m_block->Nodes()[m_block->size - 1];
        released = std::move(last);
        last.~XmpNodePtr();
        --m_block->size;
        return;
    }
    const std::size_t leafCount = m_block->LeafCount();
    Block*& tail = m_block->Leaves()[leafCount - 1];
    Block* emptied = nullptr;
    if (tail->size == 1) {
        emptied = tail;
    } else {
        OwnBlock(tail);
        XmpNodePtr& last = tail->Nodes()[tail->size - 1];
        released = std::move(last);
        last.~XmpNodePtr();
        --tail->size;
    }
    --m_block->size;
    if (m_block->size <= kChunk) {
        // One leaf is left: it is the list again.
        Block* spine = m_block;
        m_block = spine->Leaves()[0];
        FreeBlock(spine);
    }
    Unref(emptied);
}

void NodeList::clear() noexcept {
    Unref(std::exchange(m_block, nullptr));
}

void NodeList::reserve(std::size_t count) {
    if (count == 0 || count > kChunk) {
        return;
    }
    if (m_block == nullptr) {
        m_block = NewBlock(count, false);
    } else if (!m_block->spine && count > m_block->capacity) {
        Regrow(m_block, count);
    }
}

std::vector<XmpNodePtr> NodeList::ToVector() const {
    return std::vector<XmpNodePtr>(begin(), end());
}

void NodeList::ReleaseInto(std::vector<XmpNodePtr>& pending) noexcept {
    Block* top = std::exchange(m_block, nullptr);
    if (top == nullptr || top->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    const auto moveOut = [&pending](Block* leaf) {
        XmpNodePtr* nodes = leaf->Nodes();
        for (std::size_t i = 0; i < leaf->size; ++i) {
            pending.push_back(std::move(nodes[i]));
            nodes[i].~XmpNodePtr();
        }
        FreeBlock(leaf);
    };
    if (!top->spine) {
        moveOut(top);
        return;
    }
    Block* const* leaves = top->Leaves();
    for (std::size_t i = 0, count = top->LeafCount(); i < count; ++i) {
        if (leaves[i]->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            moveOut(leaves[i]);
        }
    }
    FreeBlock(top);
}

} // namespace orvtemporalxmp::detail
