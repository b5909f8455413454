// Memory that the node arena lends from its slabs to the values and lists of the nodes it
// makes (see NodeArena::Lend), and the way it goes back. Whoever holds such memory frees it
// through ReturnLentMemory instead of the heap, once, from any thread.
#ifndef ORVTEMPORALXMP_XMP_LENT_MEMORY_H
#define ORVTEMPORALXMP_XMP_LENT_MEMORY_H

namespace orvtemporalxmp::detail {

// Gives memory lent by a node arena back to its slab (node_arena.cpp).
void ReturnLentMemory(void* memory) noexcept;

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_LENT_MEMORY_H
