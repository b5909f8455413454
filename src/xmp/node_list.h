// The children or the qualifiers of a property node: a list that copies share in pieces.
//
// The nodes sit in leaves of up to kChunk handles; a longer list is a tree of blocks of up
// to kChunk entries each, every subtree full but the rightmost, so that an index finds its
// leaf by its digits in base kChunk. Blocks are counted references, and a block held by more
// than one list is never changed in place: a change first gives this list its own copy of
// each block on the way to the node it touches. So copying a list costs one count, and the
// first write into one node of a copied list of n nodes copies about kChunk * log64(n)
// handles (three blocks for 50,000 nodes), not the whole list. An empty list holds no block
// unless room was reserved.
//
// Reading is safe from any number of threads on lists that share blocks; a change is made only
// through a list no other thread uses (the node that holds it is private to the writer), and
// the shared blocks it would touch are copied first.
//
// Iteration and indexing give const handles only: a handle to change is asked for with Slot,
// which makes its block private, so that no read can change a block by accident.
#ifndef ORVTEMPORALXMP_XMP_NODE_LIST_H
#define ORVTEMPORALXMP_XMP_NODE_LIST_H

#include "xmp/counted_ptr.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace orvtemporalxmp::detail {

struct XmpNode;
using XmpNodePtr = CountedPtr<XmpNode>;
class NodeArena;

class NodeList {
public:
    // Entries per block: small enough that a write copies little, large enough that a list of
    // a million nodes is four levels deep.
    static constexpr std::size_t kChunk = 64;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = XmpNodePtr;
        using difference_type = std::ptrdiff_t;
        using pointer = const XmpNodePtr*;
        using reference = const XmpNodePtr&;

        const_iterator() = default;
        const_iterator(const NodeList* list, std::size_t index) : m_list(list), m_index(index) {}

        // Stepping through the list finds each leaf once, not once per node.
        reference operator*() const {
            if (m_leaf == nullptr) {
                m_leaf = m_list->LeafOf(m_index);
            }
            return m_leaf[m_index % kChunk];
        }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const {
            return (*m_list)[m_index + static_cast<std::size_t>(n)];
        }
        const_iterator& operator++() {
            if (++m_index % kChunk == 0) {
                m_leaf = nullptr;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        const_iterator& operator--() {
            if (m_index-- % kChunk == 0) {
                m_leaf = nullptr;
            }
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator old = *this;
            --*this;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            m_index += static_cast<std::size_t>(n);
            m_leaf = nullptr;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            m_index -= static_cast<std::size_t>(n);
            m_leaf = nullptr;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.m_index) -
                   static_cast<difference_type>(b.m_index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.m_index == b.m_index;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) {
            return a.m_index != b.m_index;
        }
        friend bool operator<(const const_iterator& a, const const_iterator& b) {
            return a.m_index < b.m_index;
        }
        friend bool operator>(const const_iterator& a, const const_iterator& b) { return b < a; }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) {
            return !(b < a);
        }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) {
            return !(a < b);
        }

        std::size_t index() const { return m_index; }

    private:
        const NodeList* m_list = nullptr;
        std::size_t m_index = 0;
        mutable const XmpNodePtr* m_leaf = nullptr; // the nodes of the leaf holding m_index
    };
    using iterator = const_iterator;
    using value_type = XmpNodePtr;
    using size_type = std::size_t;

    NodeList() noexcept = default;
    NodeList(const NodeList& other) noexcept;
    NodeList(NodeList&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    NodeList(std::vector<XmpNodePtr>&& nodes);
    NodeList& operator=(const NodeList& other) noexcept;
    NodeList& operator=(NodeList&& other) noexcept;
    NodeList& operator=(std::vector<XmpNodePtr>&& nodes);
    ~NodeList();

    std::size_t size() const noexcept { return m_block == nullptr ? 0 : m_block->size; }
    bool empty() const noexcept { return size() == 0; }

    const XmpNodePtr& operator[](std::size_t index) const noexcept {
        return LeafOf(index)[index % kChunk];
    }
    // operator[] with the index checked: std::out_of_range past the end.
    const XmpNodePtr& at(std::size_t index) const;
    const XmpNodePtr& front() const noexcept { return (*this)[0]; }
    const XmpNodePtr& back() const noexcept { return (*this)[size() - 1]; }
    const_iterator begin() const noexcept { return const_iterator(this, 0); }
    const_iterator end() const noexcept { return const_iterator(this, size()); }

    // The handle at `index`, in a block of this list's own, to change or replace.
    XmpNodePtr& Slot(std::size_t index);

    void push_back(XmpNodePtr node);
    void insert(std::size_t index, XmpNodePtr node);
    void insert(const_iterator at, XmpNodePtr node) { insert(at.index(), std::move(node)); }
    void erase(std::size_t index);
    void erase(const_iterator at) { erase(at.index()); }
    void pop_back();
    void clear() noexcept;
    // Room for `count` nodes in an empty list, so that a list built to a known size is one block.
    void reserve(std::size_t count);
    template <typename Iterator> void assign(Iterator first, Iterator last) {
        std::vector<XmpNodePtr> nodes(first, last);
        MoveFrom(nodes);
    }
    // Takes the nodes of `nodes` in their order, leaving it empty with its capacity. With an
    // arena, a list of up to kChunk nodes takes its block from the arena's slabs (where it has
    // started them) instead of the heap.
    void MoveFrom(std::vector<XmpNodePtr>& nodes, NodeArena* arena = nullptr);
    std::vector<XmpNodePtr> ToVector() const;

    // Empties the list. Where this list held the last reference to a block, the block's nodes
    // are moved to `pending` rather than released here, so that whoever tears a tree down can
    // release them one at a time instead of recursively. `pending` must have room for size()
    // more nodes: this never allocates.
    void ReleaseInto(std::vector<XmpNodePtr>& pending) noexcept;

private:
    static constexpr unsigned kShift = 6;    // kChunk == 1 << kShift
    static constexpr unsigned kMaxLevel = 5; // 64^6 nodes is more than a size can count

    // A leaf (level 0) holds up to kChunk nodes; a block of level n holds up to kChunk blocks
    // of level n - 1. `size` counts the nodes beneath. The entries follow the header in the
    // same allocation.
    struct Block {
        std::atomic<std::uint32_t> refs;
        std::uint32_t size;
        std::uint32_t capacity; // entries there is room for
        std::uint8_t level;
        bool lent = false; // memory lent by a node arena, not a heap block of its own

        static constexpr std::size_t kHeader = 16;
        XmpNodePtr* Nodes() noexcept {
            return std::launder(
                reinterpret_cast<XmpNodePtr*>(reinterpret_cast<char*>(this) + kHeader));
        }
        const XmpNodePtr* Nodes() const noexcept { return const_cast<Block*>(this)->Nodes(); }
        Block** Children() noexcept {
            return std::launder(reinterpret_cast<Block**>(reinterpret_cast<char*>(this) + kHeader));
        }
        Block* const* Children() const noexcept { return const_cast<Block*>(this)->Children(); }
        // The nodes a full block of this level holds.
        static std::size_t Full(unsigned level) noexcept {
            return std::size_t{1} << (kShift * (level + 1));
        }
        bool IsFull() const noexcept { return size == Full(level); }
        // Entries in use: every child but the last is full.
        std::size_t Entries() const noexcept {
            if (level == 0) {
                return size;
            }
            const unsigned shift = kShift * level;
            return (std::size_t{size} + (std::size_t{1} << shift) - 1) >> shift;
        }
    };
    static_assert(sizeof(Block) <= Block::kHeader, "entries start after the header");

    const XmpNodePtr* LeafOf(std::size_t index) const noexcept {
        const Block* block = m_block;
        while (block->level != 0) {
            block = block->Children()[(index >> (kShift * block->level)) % kChunk];
        }
        return block->Nodes();
    }

    static Block* NewBlock(std::size_t capacity, unsigned level);
    static void FreeBlock(Block* block) noexcept; // the block alone, its entries already gone
    static void Unref(Block* block) noexcept;
    static void ReleaseBlock(Block* block, std::vector<XmpNodePtr>& pending) noexcept;
    static bool Unique(const Block& block) noexcept;
    // Replaces the block in `slot` by one of this list's own with room for `capacity` entries.
    static void Regrow(Block*& slot, std::size_t capacity);
    // Makes the block in `slot` this list's own, copying it when it is shared.
    static void OwnBlock(Block*& slot);
    // The tree of `count` nodes (more than kChunk), moved from `nodes`; on failure none has
    // moved.
    static Block* BuildTree(XmpNodePtr* nodes, std::size_t count);
    // A new empty leaf under new blocks up to `level`, each holding the one below.
    static Block* NewChain(unsigned level);

    Block* m_block = nullptr;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_NODE_LIST_H
