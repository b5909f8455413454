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
#ifndef ORVTEMPORALXMP_XMP_NODE_ARENA_H
#define ORVTEMPORALXMP_XMP_NODE_ARENA_H

#include "xmp/xmp_node.h"

#include <cstddef>
#include <memory>

namespace orvtemporalxmp::detail {

struct NodeSlab;

class NodeArena {
public:
    static constexpr std::size_t kSlabBytes = std::size_t{32} << 10;
    static constexpr std::size_t kHeapNodes = 256;

    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    // The nodes made stay valid; only the arena's hold on its current slab ends.
    ~NodeArena();

    // A new empty node in this arena's memory.
    XmpNodePtr MakeNode();

    // Destroys a node cut from a slab, whose last handle has gone, and gives its memory back.
    static void GiveBack(XmpNode* node) noexcept;

private:
    using Slab = NodeSlab;

    // Room for the next node in the current slab, starting a new slab when it is short.
    Slab& SlabWithRoom();
    void Retire() noexcept;

    Slab* m_slab = nullptr;
    std::size_t m_heapNodes = 0; // made on the heap so far
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_NODE_ARENA_H
