// Heap accounting for benchmarks that report the memory a run needs.
//
// Including this header replaces the program's global operator new and delete with ones that
// count the usable bytes of every live block and the highest count reached. A benchmark
// program is one source file, so the header is included once per program; it must not be
// included twice into one program.
#ifndef ORVTEMPORALXMP_BENCH_BENCH_SUPPORT_H
#define ORVTEMPORALXMP_BENCH_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <sys/resource.h>

namespace bench_support {

inline std::atomic<std::int64_t> g_heapBytes{0};
inline std::atomic<std::int64_t> g_heapPeak{0};

inline void* CountedAlloc(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const std::int64_t now = g_heapBytes += static_cast<std::int64_t>(malloc_usable_size(block));
    std::int64_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

inline void CountedFree(void* block) noexcept {
    if (block != nullptr) {
        g_heapBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
        std::free(block);
    }
}

// The heap a stretch of a run needed: the peak above the count at construction.
struct HeapWindow {
    HeapWindow() : start(g_heapBytes.load()) { g_heapPeak = start; }
    double PeakMegabytes() const {
        return static_cast<double>(g_heapPeak.load() - start) / (1024.0 * 1024.0);
    }
    std::int64_t start;
};

// peak_heap_MB as measured by a HeapWindow; max_rss_MB is the process's peak resident size so
// far, which only grows from one benchmark to the next.
inline void ReportMemory(benchmark::State& state, double peakMegabytes) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_heap_MB"] = peakMegabytes;
    state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace bench_support

void* operator new(std::size_t size) {
    return bench_support::CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return bench_support::CountedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench_support::CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench_support::CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    bench_support::CountedFree(block);
}
void operator delete[](void* block) noexcept {
    bench_support::CountedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    bench_support::CountedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    bench_support::CountedFree(block);
}

#endif // ORVTEMPORALXMP_BENCH_BENCH_SUPPORT_H
