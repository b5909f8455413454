#include "diagnostics/dump_format.h"

#include "time/time_string.h"

#include <orvtemporalxmp/temporal_types.h>

#include <cinttypes>
#include <cstdio>

namespace orvtemporalxmp::detail {

const char* const kUnspecifiedSuffix = "='TIME_UNSPECIFIED'";

void PrintIndent(int count) {
    if (count > 0) {
        std::printf("%*s", count, "");
    }
}

void EndValueLine(std::int64_t value) {
    if (value == TIME_UNSPECIFIED) {
        std::fputs(kUnspecifiedSuffix, stdout);
    }
    std::fputs("\n", stdout);
}

void PrintTicksLine(int indent, const char* label, std::int64_t ticks) {
    PrintIndent(indent);
    // %lld wants long long; int64_t is long on LP64 platforms. The seconds come from the same
    // division as the tick-to-seconds conversion, with no special case for the sentinel.
    std::printf("%s'%15lld'='%20.15f secs'", label, static_cast<long long>(ticks),
                TicksToSeconds(ticks));
    EndValueLine(ticks);
}

void PrintCountLine(int indent, const char* label, std::int64_t value) {
    PrintIndent(indent);
    std::printf("%s'%lld'", label, static_cast<long long>(value));
    EndValueLine(value);
}

void PrintPlainCountLine(int indent, const char* label, std::int64_t value) {
    PrintIndent(indent);
    std::printf("%s'%lld'\n", label, static_cast<long long>(value));
}

void PrintTextLine(int indent, const char* label, const char* text) {
    PrintIndent(indent);
    std::printf("%s'%s'\n", label, text != nullptr ? text : "");
}

void PrintAddressLine(int indent, const char* label, const void* address) {
    PrintIndent(indent);
    // uintptr_t holds the full address on every platform, where unsigned long may not; on
    // LP64 PRIxPTR is "lx", the same text as "0x%08lx".
    std::printf("%s'0x%08" PRIxPTR "'\n", label, reinterpret_cast<std::uintptr_t>(address));
}

void PrintEntering(int indent, const char* qualifiedName) {
    std::fflush(stdout);
    PrintIndent(indent);
    std::printf("[DEBUG orvtemporalxmp::%s] Entering\n", qualifiedName);
}

void PrintExiting(int indent, const char* qualifiedName) {
    PrintIndent(indent);
    std::printf("[DEBUG orvtemporalxmp::%s] Exiting\n\n", qualifiedName);
    std::fflush(stdout);
}

} // namespace orvtemporalxmp::detail
