// The children or the qualifiers of a property node: a list that copies share in pieces.
//
// Up to kChunk nodes sit in one block; a longer list is a spine of blocks of kChunk nodes
// each, all full but the last. Blocks are counted references, and a block held by more than
// one list is never changed in place: a change first gives this list its own copy of the
// spine and of the one block it touches. So copying a list costs one count, and the first
// write into one node of a copied list of n nodes copies kChunk node handles and n / kChunk
// block handles, not the whole list. An empty list holds no block unless room was reserved.
//
// Reading is safe from any number of threads on lists that share blocks; a change is made only
// through a list no other thread uses (the node that holds it is private to the writer), and
// the shared blocks it would touch are copied first.
//
// Iteration and indexing give const handles only: a handle to change is asked for with Slot,
// which makes its block private, so that no read can change a block by accident.
#ifndef ORVTEMPORALXMP_XMP_NODE_LIST_H
#define ORVTEMPORALXMP_XMP_NODE_LIST_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace orvtemporalxmp::detail {

struct XmpNode;
using XmpNodePtr = std::shared_ptr<XmpNode>;

class NodeList {
public:
    // Nodes per block: small enough that a write copies little, large enough that the spine
    // of a list of a million nodes is about 16,000 handles.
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

        reference operator*() const { return (*m_list)[m_index]; }
        pointer operator->() const { return &(*m_list)[m_index]; }
        reference operator[](difference_type n) const {
            return (*m_list)[m_index + static_cast<std::size_t>(n)];
        }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++m_index;
            return old;
        }
        const_iterator& operator--() {
            --m_index;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator old = *this;
            --m_index;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            m_index += static_cast<std::size_t>(n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            m_index -= static_cast<std::size_t>(n);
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
        if (!m_block->spine) {
            return m_block->Nodes()[index];
        }
        return m_block->Leaves()[index / kChunk]->Nodes()[index % kChunk];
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
    // Takes the nodes of `nodes` in their order, leaving it empty with its capacity.
    void MoveFrom(std::vector<XmpNodePtr>& nodes);
    std::vector<XmpNodePtr> ToVector() const;

    // Empties the list. Where this list held the last reference to a block, the block's nodes
    // are moved to `pending` rather than released here, so that whoever tears a tree down can
    // release them one at a time instead of recursively. `pending` must have room for size()
    // more nodes: this never allocates.
    void ReleaseInto(std::vector<XmpNodePtr>& pending) noexcept;

private:
    // A leaf holds `size` nodes; a spine holds the leaves of `size` nodes in all. The entries
    // follow the header in the same allocation.
    struct Block {
        std::atomic<std::uint32_t> refs;
        std::uint32_t size;
        std::uint32_t capacity; // entries there is room for
        bool spine;

        static constexpr std::size_t kHeader = 16;
        XmpNodePtr* Nodes() noexcept {
            return std::launder(
                reinterpret_cast<XmpNodePtr*>(reinterpret_cast<char*>(this) + kHeader));
        }
        const XmpNodePtr* Nodes() const noexcept { return const_cast<Block*>(this)->Nodes(); }
        Block** Leaves() noexcept {
            return std::launder(reinterpret_cast<Block**>(reinterpret_cast<char*>(this) + kHeader));
        }
        Block* const* Leaves() const noexcept { return const_cast<Block*>(this)->Leaves(); }
        // Leaves of a spine: all full but the last, which is never empty.
        std::size_t LeafCount() const noexcept { return (size + kChunk - 1) / kChunk; }
    };
    static_assert(sizeof(Block) <= Block::kHeader, "entries start after the header");

    static Block* NewBlock(std::size_t capacity, bool spine);
    static void FreeBlock(Block* block) noexcept; // the block alone, its entries already gone
    static void Unref(Block* block) noexcept;
    static bool Unique(const Block& block) noexcept;
    // Replaces the block in `slot` by one of this list's own with room for `capacity` entries.
    static void Regrow(Block*& slot, std::size_t capacity);
    // Makes the block in `slot` this list's own, copying it when it is shared.
    static void OwnBlock(Block*& slot);
    // The last leaf, this list's own, with room for one more node.
    Block& TailWithRoom();

    Block* m_block = nullptr;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_NODE_LIST_H
