// Memory for the nodes one parse makes, taken from a few large blocks instead of one heap block
// per node.
//
// A parsed tree is tens of thousands of nodes made in one go, and the heap's bookkeeping for
// each was a twentieth of the reader's instructions. Here a node is cut from the current slab by
// moving a pointer. The nodes stay ordinary counted handles (XmpNodePtr): a clone may still hold
// any of them long after the tree that was parsed is gone, so a slab counts the nodes cut from
// it that are still alive and goes back to the heap with the last of them, whichever thread
// releases it. The price is that a slab's memory is held while any one of its nodes lives.
//
// A node carries no pointer to its slab: a slab starts at a multiple of kSlabBytes and ends
// within that span, so a node's slab is its address rounded down, and the node's count says
// whether it is in one.
// The first kHeapNodes nodes of a parse come from the heap one by one instead, so that a packet
// of a few properties takes little more than its nodes.
//
// Values too long to sit in a node, and the lists of children the reader builds, are cut from
// the same slabs (Lend): a block each from the heap cost a call to make and one to free, and
// its heap header. Such a block counts in its slab's count like a node, so that the slab stays
// while the block does, whichever node holds it meanwhile; a copy of it is a heap block of its
// own, as for any other.
#ifndef ORVTEMPORALXMP_XMP_NODE_ARENA_H
#define ORVTEMPORALXMP_XMP_NODE_ARENA_H

#include "xmp/xmp_node.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace orvtemporalxmp::detail {

struct NodeSlab;

class NodeArena {
public:
    static constexpr std::size_t kSlabBytes = std::size_t{32} << 10;
    static constexpr std::size_t kHeapNodes = 256;
    // The most memory lent at once: enough for a full leaf of a list (NodeList::kChunk
    // handles). Longer values are rare, and each would waste up to its size at the end of a slab
    // it did not fit.
    static constexpr std::size_t kMaxLent = 1024;

    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    // The nodes made stay valid; only the arena's hold on its current slab ends.
    ~NodeArena();

    // A new empty node in this arena's memory.
    XmpNodePtr MakeNode();

    // `bytes` (at most kMaxLent) from the current slab, aligned as a node, to be given back
    // through ReturnLentMemory; null while the nodes still come from the heap, where the caller
    // takes a heap block instead.
    void* Lend(std::size_t bytes);

    // Sets `text` to `bytes`: in lent memory where it is too long to sit inline and short enough
    // to be lent, on the heap otherwise.
    void AssignText(CompactText& text, std::string_view bytes);

    // Destroys a node cut from a slab, whose last handle has gone, and gives its memory back.
    static void GiveBack(XmpNode* node) noexcept;

private:
    using Slab = NodeSlab;

    // Room for `bytes` more in the current slab, starting a new slab when it is short.
    Slab& SlabWithRoom(std::size_t bytes);
    void Retire() noexcept;

    Slab* m_slab = nullptr;
    std::size_t m_heapNodes = 0; // made on the heap so far
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_NODE_ARENA_H
