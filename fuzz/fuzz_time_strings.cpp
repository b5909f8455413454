// Time strings and frame-rate strings from outside. The conversions never fail, so every input
// must simply come back without a crash or undefined behaviour (the sanitizers watch).
//
// Input: the first byte picks the default frame rate from kRates, the rest is the string.
#include "fuzz_target.h"

#include <orvtemporalxmp/doc_ops_temporal.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using orvtemporalxmp::XMPDocOpsTemporal;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kTicksPerSecond = 254016000000;

struct Rate {
    std::int64_t numerator;
    std::int64_t denominator;
};

// Ordinary rates and the edges that arithmetic on them must survive.
constexpr Rate kRates[] = {
    {1, 1},       {24, 1},      {30000, 1001}, {kTicksPerSecond, 1},
    {0, 0},       {0, 1},       {1, 0},        {-1, 1},
    {25, -1},     {kMax, 1},    {1, kMax},     {kMin, -1},
    {kMin, kMin}, {kMax, kMax}, {3, 7},        {kMin, 1},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const Rate rate = kRates[data[0] % (sizeof kRates / sizeof kRates[0])];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::int64_t ticks = XMPDocOpsTemporal::ConvertExternalTimeStringToTicks(
        text.c_str(), rate.numerator, rate.denominator, kTicksPerSecond);
    std::int64_t numerator = rate.numerator;
    std::int64_t denominator = rate.denominator;
    const std::int64_t ticksWithRate = XMPDocOpsTemporal::ConvertExternalTimeStringToTicks(
        text.c_str(), &numerator, &denominator, kTicksPerSecond);
    (void)XMPDocOpsTemporal::ConvertTicksToSeconds(ticks);

    std::string written;
    XMPDocOpsTemporal::ConvertTicksToExternalTimeString(&written, ticksWithRate, numerator,
                                                        denominator, kTicksPerSecond, true);
    XMPDocOpsTemporal::ConvertTicksToExternalTimeString(&written, ticks, rate.numerator,
                                                        rate.denominator, kTicksPerSecond, false);

    XMPDocOpsTemporal::ParseExternalFrameRateString(text.c_str(), &numerator, &denominator);
    XMPDocOpsTemporal::CreateExternalFrameRateString(&written, numerator, denominator);
    return 0;
}
