// Memory for the nodes one parse makes, taken from a few large blocks instead of one heap block
// per node.
//
// A parsed tree is tens of thousands of nodes made in one go, and the heap's bookkeeping for
// each was a twentieth of the reader's instructions. Here a node is cut from the current slab by
// moving a pointer. The nodes stay ordinary counted handles (XmpNodePtr): a clone may still hold
// any of them long after the tree that was parsed is gone, so each node knows its slab, a slab
// counts the nodes cut from it that are still alive, and it goes back to the heap with the last
// of them, whichever thread releases it. The price is that a slab's memory is held while any
// one of its nodes lives.
//
// Slabs start small, so that a packet of a few properties takes little more than its nodes,
// and double up to kMaxSlabBytes for large packets.
#ifndef ORVTEMPORALXMP_XMP_NODE_ARENA_H
#define ORVTEMPORALXMP_XMP_NODE_ARENA_H

#include "xmp/xmp_node.h"

#include <cstddef>
#include <memory>

namespace orvtemporalxmp::detail {

class NodeArena {
public:
    static constexpr std::size_t kFirstSlabBytes = std::size_t{2} << 10;
    static constexpr std::size_t kMaxSlabBytes = std::size_t{64} << 10;

    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    // The nodes made stay valid; only the arena's hold on its current slab ends.
    ~NodeArena();

    // A new empty node in this arena's memory.
    XmpNodePtr MakeNode();

    // Takes back the memory of one node cut from `slab`, whose destructor has run.
    static void GiveBack(NodeSlab& slab) noexcept;

private:
    using Slab = NodeSlab;

    // Room for the next node in the current slab, starting a new slab when it is short.
    Slab& SlabWithRoom();
    void Retire() noexcept;

    Slab* m_slab = nullptr;
    std::size_t m_nextSlabBytes = kFirstSlabBytes;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_NODE_ARENA_H
