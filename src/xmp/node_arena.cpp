#include "xmp/node_arena.h"

#include "xmp/lent_memory.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__unix__) || defined(__APPLE__)
#include <stdlib.h> // posix_memalign
#endif

namespace orvtemporalxmp::detail {

// The header of a slab; the nodes it hands out follow it in the same heap block.
//
// While the arena still cuts from a slab, its count holds kOpen on the arena's behalf: nodes
// released meanwhile take one each and cannot bring it to zero, and the arena, which counts
// what it cut without touching the shared count, settles the difference once when it moves
// on. From then on the count is the number of live nodes. `cut` is only touched by the arena's
// thread, while the slab is its current one.
struct NodeSlab {
    static constexpr std::int64_t kOpen = std::int64_t{1} << 62;

    std::atomic<std::int64_t> refs{kOpen};
    char* next;
    char* end;
    std::int64_t cut = 0; // nodes handed out

    static NodeSlab* Create() {
        void* memory = Allocate();
        auto* slab = new (memory) NodeSlab;
        slab->next = static_cast<char*>(memory) + sizeof(NodeSlab);
        slab->end = static_cast<char*>(memory) + kBytes;
        return slab;
    }
    // The slab a node was cut from: the one that starts where its address rounds down to.
    static NodeSlab& Of(void* memory) noexcept {
        const auto at = reinterpret_cast<std::uintptr_t>(memory);
        return *reinterpret_cast<NodeSlab*>(at & ~(std::uintptr_t{NodeArena::kSlabBytes} - 1));
    }

    // Subtracts `count` and frees the slab when nothing is left.
    void Release(std::int64_t count) noexcept {
        if (refs.fetch_sub(count, std::memory_order_acq_rel) == count) {
            this->~NodeSlab();
            Free(this);
        }
    }

#if defined(__unix__) || defined(__APPLE__)
    // A little less than the span, so that the heap's header for the block after it fits in
    // the span too. A whole span (all that an aligned operator new can ask for: it rounds the
    // size up to the alignment) makes each slab's heap block a few bytes longer than the span,
    // so that the next slab, aligned, starts a span further on, past a gap of almost a span:
    // memory touched for nothing, a third of what a large tree took. Slabs asked for one after
    // another follow each other without a gap.
    static constexpr std::size_t kBytes = NodeArena::kSlabBytes - 2 * sizeof(std::size_t);

    static void* Allocate() {
        void* memory = nullptr;
        if (posix_memalign(&memory, NodeArena::kSlabBytes, kBytes) != 0) {
            throw std::bad_alloc();
        }
        return memory;
    }
    static void Free(void* memory) noexcept {
        free(memory);
    }
#else
    static constexpr std::size_t kBytes = NodeArena::kSlabBytes;
    static constexpr std::align_val_t kAlignment{NodeArena::kSlabBytes};

    static void* Allocate() {
        return ::operator new(kBytes, kAlignment);
    }
    static void Free(void* memory) noexcept {
        ::operator delete(memory, kAlignment);
    }
#endif
};

namespace {

static_assert(alignof(XmpNode) <= alignof(std::max_align_t), "slabs align to max_align_t");
// Everything cut from a slab, node or text, starts at this alignment.
constexpr std::size_t kCutAlignment = alignof(XmpNode);
static_assert(alignof(XmpNode) >= alignof(std::uint32_t), "a text's block aligns with a node");
// What one node takes from a slab: nodes follow one another, each at its alignment.
constexpr std::size_t kNodeBytes = (sizeof(XmpNode) + kCutAlignment - 1) & ~(kCutAlignment - 1);
static_assert(NodeSlab::kBytes >= sizeof(NodeSlab) + 2 * NodeArena::kMaxLent,
              "a slab holds the most memory lent from it");
static_assert(sizeof(NodeSlab) % alignof(XmpNode) == 0, "the first node is aligned");
static_assert((NodeArena::kSlabBytes & (NodeArena::kSlabBytes - 1)) == 0,
              "a slab is found by rounding down to its size");
static_assert(NodeSlab::kBytes >= sizeof(NodeSlab) + kNodeBytes, "every slab holds a node");

} // namespace

NodeArena::~NodeArena() {
    Retire();
}

void NodeArena::GiveBack(XmpNode* node) noexcept {
    NodeSlab& slab = NodeSlab::Of(node);
    node->~XmpNode();
    slab.Release(1);
}

void NodeArena::Retire() noexcept {
    if (m_slab != nullptr) {
        m_slab->Release(Slab::kOpen - m_slab->cut);
        m_slab = nullptr;
    }
}

NodeArena::Slab& NodeArena::SlabWithRoom(std::size_t bytes) {
    if (m_slab == nullptr || static_cast<std::size_t>(m_slab->end - m_slab->next) < bytes) {
        Slab* fresh = Slab::Create();
        Retire();
        m_slab = fresh;
    }
    return *m_slab;
}

XmpNodePtr NodeArena::MakeNode() {
    if (m_heapNodes < kHeapNodes) {
        ++m_heapNodes;
        return NewNode();
    }
    // The current slab nearly always has room: only the move to a fresh one takes a call.
    Slab& slab =
        m_slab != nullptr && static_cast<std::size_t>(m_slab->end - m_slab->next) >= kNodeBytes
            ? *m_slab
            : SlabWithRoom(kNodeBytes);
    auto* node = new (slab.next) XmpNode();
    slab.next += kNodeBytes;
    ++slab.cut;
    return XmpNodePtr::Adopt(node, true);
}

void* NodeArena::Lend(std::size_t bytes) {
    if (m_slab == nullptr) {
        return nullptr;
    }
    // Rounded up so that what is cut next, node or block, is aligned.
    const std::size_t need = (bytes + kCutAlignment - 1) & ~(kCutAlignment - 1);
    Slab& slab =
        static_cast<std::size_t>(m_slab->end - m_slab->next) >= need ? *m_slab : SlabWithRoom(need);
    void* memory = slab.next;
    slab.next += need;
    ++slab.cut;
    return memory;
}

void NodeArena::AssignText(CompactText& text, std::string_view bytes) {
    void* memory =
        bytes.size() > CompactText::kInline && CompactText::LentBytes(bytes.size()) <= kMaxLent
            ? Lend(CompactText::LentBytes(bytes.size()))
            : nullptr;
    if (memory == nullptr) {
        text.assign(bytes);
        return;
    }
    text.AssignLent(memory, bytes);
}

void ReturnLentMemory(void* memory) noexcept {
    NodeSlab::Of(memory).Release(1);
}

} // namespace orvtemporalxmp::detail
