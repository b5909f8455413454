// Part strings from outside ("/path/time:1d2", "time:1r2"). Reading never fails, so every input
// must come back without a crash or undefined behaviour, and what was read must be writable.
//
// Input: the first byte picks the preset rates, the second the duration for a start alone, the
// rest is the string.
#include "fuzz_target.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using orvtemporalxmp::XMPDocOpsTemporal;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct Rate {
    std::int64_t numerator;
    std::int64_t denominator;
};

constexpr Rate kRates[] = {
    {254016000000, 1}, {1, 1},    {24, 1},   {30000, 1001}, {0, 0},       {0, 1}, {1, 0},
    {-1, 1},           {kMax, 1}, {1, kMax}, {kMin, -1},    {kMin, kMin},
};

constexpr std::int64_t kDurations[] = {0, -1, 1, kMax, kMin, 254016000000};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const Rate rate = kRates[data[0] % (sizeof kRates / sizeof kRates[0])];
    const std::int64_t durationForStartOnly =
        kDurations[data[1] % (sizeof kDurations / sizeof kDurations[0])];
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::int64_t start = 0;
    std::int64_t duration = 0;
    std::int64_t startNumerator = rate.numerator;
    std::int64_t startDenominator = rate.denominator;
    std::int64_t durationNumerator = rate.numerator;
    std::int64_t durationDenominator = rate.denominator;
    std::string path;
    XMPDocOpsTemporal::ParsePart(text.c_str(), &start, &startNumerator, &startDenominator,
                                 &duration, &durationNumerator, &durationDenominator,
                                 durationForStartOnly, &path);

    std::string written;
    XMPDocOpsTemporal::CreatePartString(&written, start, startNumerator, startDenominator, duration,
                                        durationNumerator, durationDenominator,
                                        durationForStartOnly, path.c_str());
    XMPDocOpsTemporal::CreatePartString(&written, start, startNumerator, startDenominator, duration,
                                        durationNumerator, durationDenominator,
                                        orvtemporalxmp::TIME_UNSPECIFIED, nullptr);
    return 0;
}
