#include "xmp/node_arena.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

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

    static constexpr std::align_val_t kAlignment{NodeArena::kSlabBytes};

    static NodeSlab* Create() {
        void* memory = ::operator new(NodeArena::kSlabBytes, kAlignment);
        auto* slab = new (memory) NodeSlab;
        slab->next = static_cast<char*>(memory) + sizeof(NodeSlab);
        slab->end = static_cast<char*>(memory) + NodeArena::kSlabBytes;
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
            ::operator delete(this, kAlignment);
        }
    }
};

namespace {

static_assert(alignof(XmpNode) <= alignof(std::max_align_t), "slabs align to max_align_t");
// What one node takes from a slab: nodes follow one another, each at its alignment.
constexpr std::size_t kNodeBytes =
    (sizeof(XmpNode) + alignof(XmpNode) - 1) & ~(std::size_t{alignof(XmpNode)} - 1);
static_assert(sizeof(NodeSlab) % alignof(XmpNode) == 0, "the first node is aligned");
static_assert((NodeArena::kSlabBytes & (NodeArena::kSlabBytes - 1)) == 0,
              "a slab is found by rounding down to its size");
static_assert(NodeArena::kSlabBytes >= sizeof(NodeSlab) + kNodeBytes, "every slab holds a node");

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
    Slab& slab = SlabWithRoom();
    auto* node = new (slab.next) XmpNode();
    slab.next += kNodeBytes;
    ++slab.cut;
    return XmpNodePtr::Adopt(node, true);
}

} // namespace orvtemporalxmp::detail
