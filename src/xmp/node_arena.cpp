#include "xmp/node_arena.h"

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
    static NodeSlab& Of(XmpNode* node) noexcept {
        const auto at = reinterpret_cast<std::uintptr_t>(node);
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
// What one node takes from a slab: nodes follow one another, each at its alignment.
constexpr std::size_t kNodeBytes =
    (sizeof(XmpNode) + alignof(XmpNode) - 1) & ~(std::size_t{alignof(XmpNode)} - 1);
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

NodeArena::Slab& NodeArena::SlabWithRoom() {
    if (m_slab == nullptr || static_cast<std::size_t>(m_slab->end - m_slab->next) < kNodeBytes) {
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
            : SlabWithRoom();
    auto* node = new (slab.next) XmpNode();
    slab.next += kNodeBytes;
    ++slab.cut;
    return XmpNodePtr::Adopt(node, true);
}

} // namespace orvtemporalxmp::detail
