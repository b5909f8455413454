// The entry point every fuzz target defines, and the one way a target reports a finding.
#ifndef ORVTEMPORALXMP_FUZZ_FUZZ_TARGET_H
#define ORVTEMPORALXMP_FUZZ_FUZZ_TARGET_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace orvtemporalxmp::fuzz {

// A property of the input failed: say which, then abort so that the engine keeps the input.
[[noreturn]] inline void Finding(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

} // namespace orvtemporalxmp::fuzz

#endif // ORVTEMPORALXMP_FUZZ_FUZZ_TARGET_H
