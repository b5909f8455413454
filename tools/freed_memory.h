// Handing memory that a command has finished with back to the system.
//
// A large packet's tree is built of many small blocks, which the C library keeps for reuse
// when they are freed rather than returning them. The output made after the tree is let go is
// one large block that cannot reuse them, so without this the process would hold both.
#ifndef TEMPORAL_XMP_FREED_MEMORY_H
#define TEMPORAL_XMP_FREED_MEMORY_H

namespace temporal_xmp {

// Returns the whole free pages of the heap to the system where the C library can; elsewhere
// does nothing.
void ReturnFreedMemory();

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_FREED_MEMORY_H
