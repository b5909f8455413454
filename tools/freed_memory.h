// The heap of a command that reads one large packet: how its memory is laid out and handed
// back to the system.
//
// A large packet's tree, the collector's reports and the records made from them are millions
// of small blocks, several hundred megabytes made and let go in turn. Fetched a 4 KiB page at a
// time, that is a hundred thousand page faults, a third of such a run. Where the system backs
// memory with 2 MiB pages on request, the heap asks for them, so the same memory costs a few
// hundred faults.
#ifndef TEMPORAL_XMP_FREED_MEMORY_H
#define TEMPORAL_XMP_FREED_MEMORY_H

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace temporal_xmp {

// Readies the heap for a command about to hold about `bytes` at its peak: blocks of any size
// come from the one heap (none mapped on its own, so that a freed one is reused rather than
// given back and fetched again), and that much of the heap asks for 2 MiB pages. Address space
// only: untouched pages take no memory. Where this is not glibc on Linux, does nothing.
void PrepareHeapFor(std::size_t bytes);

// Returns the whole free pages of the heap to the system where the C library can; elsewhere
// does nothing. A heap readied by PrepareHeapFor stays ready.
void ReturnFreedMemory();

// Keeps `value` until the process ends instead of destroying it: the system takes back a
// large result's pages at once when the process exits, where freeing hundreds of thousands of
// records block by block first is time spent for nothing. For what a command holds at its very
// end only. The value stays reachable, so leak checkers do not count it.
template <typename T> void KeepUntilExit(T&& value) {
    static auto* const held = new std::vector<std::shared_ptr<void>>();
    held->push_back(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
}

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_FREED_MEMORY_H
