// A mapped file that another program cuts short while it is read makes the next touch of a
// page past the new end raise SIGBUS, which would end the process without a word. Each mapping
// is registered here while it lives, and a SIGBUS inside one of them is reported as every
// other file problem is, "temporal-xmp: <file>: <reason>" with exit status 1. A SIGBUS
// anywhere else keeps its default action.
#ifndef TEMPORAL_XMP_MAPPED_FILE_GUARD_H
#define TEMPORAL_XMP_MAPPED_FILE_GUARD_H

#include <cstddef>
#include <string>

namespace temporal_xmp {

// Registers the mapping of `path` at [begin, begin + size); the handle for ReleaseMapping, or
// -1 when every slot is taken (the mapping then has SIGBUS's default action).
int GuardMapping(const void* begin, std::size_t size, const std::string& path) noexcept;

// Forgets a registered mapping; call it before the mapping goes. -1 is ignored.
void ReleaseMapping(int handle) noexcept;

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_MAPPED_FILE_GUARD_H
