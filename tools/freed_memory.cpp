#include "freed_memory.h"

// Any C library header defines __GLIBC__ where glibc is the C library.
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__)
#include <algorithm>
#include <malloc.h>
#include <sys/mman.h>
#include <vector>
#endif

namespace temporal_xmp {

#if defined(__GLIBC__) && defined(__linux__)

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Below the largest mapping threshold glibc accepts (half its 64 MiB heap), so that each
// block is cut from the heap.
constexpr std::size_t kReserveBlock = std::size_t{16} << 20;

std::size_t g_reserved = 0; // what PrepareHeapFor asked for; 0 before it

// Grows the heap to hold `bytes` free and marks that span for 2 MiB pages. The blocks are
// taken and let go at once, without being touched: the span stays the heap's, empty, and the
// mark stays with it. Blocks may come from free space below the top as well; marking what
// lies between them marks only memory of the heap.
void ReserveHugePages(std::size_t bytes) {
    std::vector<void*> blocks;
    blocks.reserve(bytes / kReserveBlock + 1);
    for (std::size_t held = 0; held < bytes; held += kReserveBlock) {
        void* block = std::malloc(kReserveBlock);
        if (block == nullptr) {
            break; // what was reserved still helps; the command's own allocations will tell
        }
        blocks.push_back(block);
    }
    if (!blocks.empty()) {
        const auto [low, high] = std::minmax_element(blocks.begin(), blocks.end());
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(*low);
        const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(*high) + kReserveBlock;
        const std::uintptr_t from = (first + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t to = last & ~(kHugePage - 1);
        if (to > from) {
            // Advice only: a system without such pages refuses it and nothing changes.
            madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        }
    }
    for (void* block : blocks) {
        std::free(block);
    }
}

} // namespace

void PrepareHeapFor(std::size_t bytes) {
    // Large blocks (the file, the packet) would otherwise each be mapped on their own, fetched
    // a page at a time and unmapped when freed, and the space below the top kept until asked.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kReserveBlock * 64));
    g_reserved = std::max(g_reserved, bytes);
    ReserveHugePages(g_reserved);
}

void ReturnFreedMemory() {
    // Trimming also gives back the top of the heap with its mark; a heap readied again is
    // empty address space until used.
    malloc_trim(0);
    if (g_reserved != 0) {
        ReserveHugePages(g_reserved);
    }
}

#else

void PrepareHeapFor(std::size_t) {}

void ReturnFreedMemory() {}

#endif

} // namespace temporal_xmp
