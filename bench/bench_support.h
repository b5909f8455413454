// What the benchmark programs share: heap accounting for those that report the memory a run
// needs, and running a program as a child process for those that time whole processes.
//
// Including this header puts the program's own malloc, free and their kin in front of the C
// library's, for the whole process, the library and expat included: they count the usable
// bytes of every live block and the highest count reached, whichever route a block takes
// (operator new, the aligned slabs the library asks malloc for directly, expat's buffers).
// A benchmark program is one source file, so the header is included once per program; it
// must not be included twice into one program.
#ifndef ORVTEMPORALXMP_BENCH_BENCH_SUPPORT_H
#define ORVTEMPORALXMP_BENCH_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench_support {

inline std::atomic<std::int64_t> g_heapBytes{0};
inline std::atomic<std::int64_t> g_heapPeak{0};

// Counts a block the C library has just handed out (none when it failed) and passes it on.
inline void* CountTaken(void* block) noexcept {
    if (block == nullptr) {
        return nullptr;
    }
    const std::int64_t now = g_heapBytes += static_cast<std::int64_t>(malloc_usable_size(block));
    std::int64_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

inline void CountGiven(void* block) noexcept {
    if (block != nullptr) {
        g_heapBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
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

struct ProcessRun {
    int status = -1; // the exit status; -1 when it could not start or did not exit
    double seconds = 0;
    double maxRssMegabytes = 0;
    double cpuSeconds = 0; // user and system time of the child and its threads
    bool Succeeded() const { return status == 0; }
};

// Runs a program (arguments[0], a path) with its standard output to `output` and answers its
// exit status, its wall time and its peak resident size. The child's peak counts the resident
// size of this process when it started the child (the kernel keeps it across exec), so a
// program that measures children must hold little memory itself.
inline ProcessRun RunProcess(const std::vector<std::string>& arguments,
                             const std::string& output = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
            run.status = WEXITSTATUS(status);
        }
        run.maxRssMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

} // namespace bench_support

// The C library's own entry points, under the names it exports them by, so that the
// definitions below can hand every call on to them. An executable's definitions of these names
// come before the C library's for every object in the process.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void* __libc_valloc(std::size_t size) noexcept;
void* __libc_pvalloc(std::size_t size) noexcept;
void __libc_free(void* block) noexcept;

void* malloc(std::size_t size) noexcept {
    return bench_support::CountTaken(__libc_malloc(size));
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    return bench_support::CountTaken(__libc_calloc(count, size));
}
void* realloc(void* block, std::size_t size) noexcept {
    const std::int64_t before =
        block == nullptr ? 0 : static_cast<std::int64_t>(malloc_usable_size(block));
    void* moved = __libc_realloc(block, size);
    // A failed realloc leaves the block as it was, except that a size of 0 frees it.
    if (moved != nullptr || size == 0) {
        bench_support::g_heapBytes -= before;
        bench_support::CountTaken(moved);
    }
    return moved;
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    return bench_support::CountTaken(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    return memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* block = memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    return bench_support::CountTaken(__libc_valloc(size));
}
void* pvalloc(std::size_t size) noexcept {
    return bench_support::CountTaken(__libc_pvalloc(size));
}
void free(void* block) noexcept {
    bench_support::CountGiven(block);
    __libc_free(block);
}
} // extern "C"

#endif // ORVTEMPORALXMP_BENCH_BENCH_SUPPORT_H
