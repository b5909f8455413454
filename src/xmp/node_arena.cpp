#include "xmp/node_arena.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace orvtemporalxmp::detail {

// The header of a slab; the blocks it hands out follow it in the same heap block.
//
// While the arena still cuts from a slab, its count holds kOpen on the arena's behalf: nodes
// released meanwhile take one each and cannot bring it to zero, and the arena, which counts
// what it cut without touching the shared count, settles the difference once when it moves
// on. From then on the count is the number of live blocks. `cut` is only touched by the arena's
// thread, while the slab is its current one.
struct NodeArena::Slab {
    static constexpr std::int64_t kOpen = std::int64_t{1} << 62;

    std::atomic<std::int64_t> refs{kOpen};
    char* next;
    char* end;
    std::int64_t cut = 0; // blocks handed out

    static Slab* Create(std::size_t bytes) {
        void* memory = ::operator new(bytes);
        auto* slab = new (memory) Slab;
        slab->next = static_cast<char*>(memory) + sizeof(Slab);
        slab->end = static_cast<char*>(memory) + bytes;
        return slab;
    }

    // Subtracts `count` and frees the slab when nothing is left.
    void Release(std::int64_t count) noexcept {
        if (refs.fetch_sub(count, std::memory_order_acq_rel) == count) {
            this->~Slab();
            ::operator delete(this);
        }
    }
};

namespace {

// The most one node with its counts takes, with room to align it; checked where it is cut.
constexpr std::size_t kNodeBlockBytes = 256;

} // namespace

// The allocator the control block of each node keeps: it knows the slab its block came from.
template <typename T> struct NodeArena::Allocator {
    using value_type = T;

    explicit Allocator(Slab* from) noexcept : slab(from) {}
    template <typename U> Allocator(const Allocator<U>& other) noexcept : slab(other.slab) {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "slabs align to max_align_t");
        const std::size_t bytes = count * sizeof(T);
        auto at = reinterpret_cast<std::uintptr_t>(slab->next);
        at = (at + alignof(T) - 1) & ~(std::uintptr_t{alignof(T)} - 1);
        char* block = reinterpret_cast<char*>(at);
        if (bytes > kNodeBlockBytes || block + bytes > slab->end) {
            throw std::bad_alloc(); // SlabWithRoom left kNodeBlockBytes; a node never takes more
        }
        slab->next = block + bytes;
        ++slab->cut;
        return reinterpret_cast<T*>(block);
    }
    void deallocate(T*, std::size_t) noexcept { slab->Release(1); }

    template <typename U> bool operator==(const Allocator<U>& other) const noexcept {
        return slab == other.slab;
    }
    template <typename U> bool operator!=(const Allocator<U>& other) const noexcept {
        return slab != other.slab;
    }

    Slab* slab;
};

NodeArena::~NodeArena() {
    Retire();
}

void NodeArena::Retire() noexcept {
    if (m_slab != nullptr) {
        m_slab->Release(Slab::kOpen - m_slab->cut);
        m_slab = nullptr;
    }
}

NodeArena::Slab& NodeArena::SlabWithRoom() {
    if (m_slab == nullptr ||
        static_cast<std::size_t>(m_slab->end - m_slab->next) < kNodeBlockBytes) {
        Slab* fresh = Slab::Create(m_nextSlabBytes);
        Retire();
        m_slab = fresh;
        m_nextSlabBytes = std::min(2 * m_nextSlabBytes, kMaxSlabBytes);
    }
    return *m_slab;
}

XmpNodePtr NodeArena::MakeNode() {
    Slab& slab = SlabWithRoom();
    return std::allocate_shared<XmpNode>(Allocator<XmpNode>(&slab));
}

} // namespace orvtemporalxmp::detail
