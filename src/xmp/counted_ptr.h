// A counted handle to a node whose count lives in the node itself.
//
// A parsed tree is mostly nodes and the handles in its lists, so both are kept small: a handle
// is one pointer, and the node carries its own count instead of a separate block beside it.
// The surface is the part of a shared pointer the tree's code uses, with the same ordering on
// the count: taking a reference is relaxed, dropping one is acquire-release, so that the last
// holder, on whatever thread, sees every write made before the others let go.
//
// A node type opts in by holding a `NodeRefs refs` member and providing
// `static void Destroy(Node*) noexcept`, called once, when the last handle lets go.
#ifndef ORVTEMPORALXMP_XMP_COUNTED_PTR_H
#define ORVTEMPORALXMP_XMP_COUNTED_PTR_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace orvtemporalxmp::detail {

// The count of handles to one node, in 32 bits so that it fits beside a 32-bit member; its top
// bit is not part of the count but says, for the node's whole life, whether the node was cut
// from a slab (see NodeArena).
//
// Reaching 2^30 handles to one node takes 8 GiB of handles alone; should it ever happen, the
// count saturates instead of wrapping: it stays far above any count that could bring it back
// to zero and far below the slab bit, so the node is never freed while held (it is kept to the
// end of the process) and still reads as shared, so it is never changed in place.
class NodeRefs {
public:
    static constexpr std::uint32_t kInSlab = std::uint32_t{1} << 31;
    static constexpr std::uint32_t kSaturationLimit = std::uint32_t{1} << 30;
    static constexpr std::uint32_t kSaturated = std::uint32_t{3} << 29;

    NodeRefs() noexcept = default;
    // A count to start from; nodes start at zero and their first handle makes it one.
    explicit NodeRefs(std::uint32_t count) noexcept : m_word(count) {}
    // A copied node is a new node, with no handles yet and memory of its own: the word is
    // never copied.
    NodeRefs(const NodeRefs&) noexcept {}
    NodeRefs& operator=(const NodeRefs&) noexcept { return *this; }

    // The first handle of a node no other thread can see yet.
    void Start(bool inSlab = false) noexcept {
        m_word.store(1 | (inSlab ? kInSlab : 0), std::memory_order_relaxed);
    }
    void Retain() noexcept {
        const std::uint32_t before = m_word.fetch_add(1, std::memory_order_relaxed);
        if ((before & ~kInSlab) >= kSaturationLimit) {
            m_word.store(kSaturated | (before & kInSlab), std::memory_order_relaxed);
        }
    }
    // Whether that was the last handle.
    bool Release() noexcept {
        const std::uint32_t before = m_word.fetch_sub(1, std::memory_order_acq_rel);
        if ((before & ~kInSlab) >= kSaturationLimit) {
            m_word.store(kSaturated | (before & kInSlab), std::memory_order_relaxed);
            return false;
        }
        return (before & ~kInSlab) == 1;
    }
    // Acquire, so that a holder that finds itself the only one also sees every change the
    // others made before they let go, and may change the node in place.
    std::uint32_t Count() const noexcept {
        return m_word.load(std::memory_order_acquire) & ~kInSlab;
    }
    bool InSlab() const noexcept { return (m_word.load(std::memory_order_relaxed) & kInSlab) != 0; }

private:
    std::atomic<std::uint32_t> m_word{0};
};

template <typename Node> class CountedPtr {
public:
    using element_type = Node;

    constexpr CountedPtr() noexcept = default;
    constexpr CountedPtr(std::nullptr_t) noexcept {}
    CountedPtr(const CountedPtr& other) noexcept : m_node(other.m_node) {
        if (m_node != nullptr) {
            m_node->refs.Retain();
        }
    }
    CountedPtr(CountedPtr&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    ~CountedPtr() { Drop(m_node); }

    CountedPtr& operator=(const CountedPtr& other) noexcept {
        CountedPtr(other).swap(*this);
        return *this;
    }
    CountedPtr& operator=(CountedPtr&& other) noexcept {
        CountedPtr(std::move(other)).swap(*this);
        return *this;
    }
    CountedPtr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    // The first handle to a node just made, which no one else holds or can see.
    static CountedPtr Adopt(Node* fresh, bool inSlab = false) noexcept {
        CountedPtr handle;
        handle.m_node = fresh;
        fresh->refs.Start(inSlab);
        return handle;
    }

    Node* get() const noexcept { return m_node; }
    Node& operator*() const noexcept { return *m_node; }
    Node* operator->() const noexcept { return m_node; }
    explicit operator bool() const noexcept { return m_node != nullptr; }
    long use_count() const noexcept {
        return m_node == nullptr ? 0 : static_cast<long>(m_node->refs.Count());
    }

    // Lets go of the node, after this handle is already empty: whatever its release sets off
    // finds the handle in a settled state.
    void reset() noexcept { Drop(std::exchange(m_node, nullptr)); }
    void swap(CountedPtr& other) noexcept { std::swap(m_node, other.m_node); }
    friend void swap(CountedPtr& a, CountedPtr& b) noexcept { a.swap(b); }

    friend bool operator==(const CountedPtr& a, const CountedPtr& b) noexcept {
        return a.m_node == b.m_node;
    }
    friend bool operator!=(const CountedPtr& a, const CountedPtr& b) noexcept {
        return a.m_node != b.m_node;
    }
    friend bool operator==(const CountedPtr& a, std::nullptr_t) noexcept {
        return a.m_node == nullptr;
    }
    friend bool operator==(std::nullptr_t, const CountedPtr& a) noexcept {
        return a.m_node == nullptr;
    }
    friend bool operator!=(const CountedPtr& a, std::nullptr_t) noexcept {
        return a.m_node != nullptr;
    }
    friend bool operator!=(std::nullptr_t, const CountedPtr& a) noexcept {
        return a.m_node != nullptr;
    }

private:
    static void Drop(Node* node) noexcept {
        if (node != nullptr && node->refs.Release()) {
            Node::Destroy(node);
        }
    }

    Node* m_node = nullptr;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_COUNTED_PTR_H
