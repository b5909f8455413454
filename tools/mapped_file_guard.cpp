#include "mapped_file_guard.h"

#include "tool_errors.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace temporal_xmp {

namespace {

// Enough for every worker of an index run and every input of a command at once.
constexpr int kSlots = 256;
constexpr std::size_t kLineBytes = 512;

// A slot lives in static storage and is never freed, so the handler can read any slot whatever
// the other threads do. `begin` is 0 while the slot is free and is published last, after the
// size and the line; a slot that covers the faulting address is the faulting thread's own live
// mapping, since a mapping is released before it is unmapped and two live mappings never
// overlap.
struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<bool> taken{false};
    std::size_t size = 0;
    char line[kLineBytes] = {};
    std::size_t lineLength = 0;
};

Slot g_slots[kSlots];
std::once_flag g_installed;

void OnBusError(int signal, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (const Slot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin != 0 && address >= begin && address - begin < slot.size) {
            // write() and _exit() are safe in a handler; stdio is not.
            ssize_t ignored = ::write(STDERR_FILENO, slot.line, slot.lineLength);
            static_cast<void>(ignored);
            ::_exit(kExitFailure);
        }
    }
    // Not one of our mappings: the default action, when the faulting access runs again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
}

void Install() {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

} // namespace

int GuardMapping(const void* begin, std::size_t size, const std::string& path) noexcept {
    std::call_once(g_installed, Install);
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        bool expected = false;
        if (!slot.taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            continue;
        }
        // Made here, without allocating, so that registering cannot fail once the file is
        // mapped. Control characters become spaces, as in every report; a path too long for
        // the slot keeps its end, where the file's own name is.
        static constexpr char kHead[] = "temporal-xmp: ";
        static constexpr char kTail[] = ": the file was cut short while it was read\n";
        const std::size_t room = kLineBytes - (sizeof kHead - 1) - (sizeof kTail - 1);
        const std::size_t skip = path.size() > room ? path.size() - room : 0;
        char* out = slot.line;
        out = std::copy(kHead, kHead + sizeof kHead - 1, out);
        for (std::size_t k = skip; k < path.size(); ++k) {
            const auto byte = static_cast<unsigned char>(path[k]);
            *out++ = byte < 0x20 || byte == 0x7f ? ' ' : path[k];
        }
        out = std::copy(kTail, kTail + sizeof kTail - 1, out);
        slot.lineLength = static_cast<std::size_t>(out - slot.line);
        slot.size = size;
        slot.begin.store(reinterpret_cast<std::uintptr_t>(begin), std::memory_order_release);
        return i;
    }
    return -1;
}

void ReleaseMapping(int handle) noexcept {
    if (handle < 0 || handle >= kSlots) {
        return;
    }
    Slot& slot = g_slots[handle];
    slot.begin.store(0, std::memory_order_release);
    slot.taken.store(false, std::memory_order_release);
}

} // namespace temporal_xmp
