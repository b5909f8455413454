// Ticks written for people and for caption and chapter formats.
#include "time/exact_ratio.h"
#include "time/strict_time_text.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace orvtemporalxmp {

namespace {

constexpr std::int64_t kTicksPerMillisecond = kTicksPerSecond / 1000;
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;

// "H:MM:SS" with at least two hour digits, then what `tail` holds.
std::string ClockText(bool negative, std::uint64_t seconds, const char* tail) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%02llu:%02llu:%02llu%s", negative ? "-" : "",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60), tail);
    return buffer;
}

} // namespace

std::string FormatSecondsText(std::int64_t ticks) {
    if (ticks == TIME_UNSPECIFIED) {
        return "maximum";
    }
    const bool negative = ticks < 0;
    // Nanoseconds: the magnitude times 10^9 stays below 2^93, and its quotient fits in 64 bits.
    std::int64_t nanoseconds = 0;
    detail::RoundRatioToInt64(static_cast<detail::ExactUint128>(detail::UnsignedMagnitude(ticks)) *
                                  kNanosecondsPerSecond,
                              static_cast<std::uint64_t>(kTicksPerSecond), false, &nanoseconds);
    const auto magnitude = static_cast<std::uint64_t>(nanoseconds);
    std::string text = (negative && magnitude != 0) ? "-" : "";
    text += std::to_string(magnitude / kNanosecondsPerSecond);
    std::uint64_t fraction = magnitude % kNanosecondsPerSecond;
    if (fraction != 0) {
        int digits = 9;
        for (; fraction % 10 == 0; fraction /= 10) {
            --digits;
        }
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, ".%0*llu", digits,
                      static_cast<unsigned long long>(fraction));
        text += buffer;
    }
    return text;
}

std::int64_t TicksToMilliseconds(std::int64_t ticks) {
    std::int64_t milliseconds = 0;
    // A quotient of a 64-bit magnitude by the ticks of a millisecond always fits.
    detail::RoundRatioToInt64(detail::UnsignedMagnitude(ticks),
                              static_cast<std::uint64_t>(kTicksPerMillisecond), ticks < 0,
                              &milliseconds);
    return milliseconds;
}

std::string FormatClockText(std::int64_t ticks, char separator) {
    const std::int64_t milliseconds = TicksToMilliseconds(ticks);
    const std::uint64_t magnitude = detail::UnsignedMagnitude(milliseconds);
    char tail[8];
    std::snprintf(tail, sizeof tail, "%c%03u", separator, static_cast<unsigned>(magnitude % 1000));
    return ClockText(milliseconds < 0, magnitude / 1000, tail);
}

std::string FormatTimecodeText(std::int64_t ticks, XMPFrameRate rate) {
    if (rate.numerator <= 0 || rate.denominator <= 0) {
        return FormatClockText(ticks, '.');
    }
    const detail::StrictRate strict{rate.numerator, rate.denominator};
    // The frame that holds the time: the last whose first tick (rounded to the nearest tick,
    // as the reader places it) is not after it. The ratio gives it or the one before.
    const detail::ExactUint128 magnitude = detail::UnsignedMagnitude(ticks);
    detail::ExactUint128 frames =
        magnitude * static_cast<std::uint64_t>(rate.numerator) /
        (static_cast<detail::ExactUint128>(static_cast<std::uint64_t>(rate.denominator)) *
         static_cast<std::uint64_t>(kTicksPerSecond));
    detail::ExactUint128 nextStart = 0;
    if (detail::FrameStartMagnitude(frames + 1, strict, &nextStart) && nextStart <= magnitude) {
        ++frames;
    }
    const auto nominal = static_cast<std::uint64_t>(detail::NominalFramesPerSecond(strict));
    // The frame number takes as many digits as the largest frame of a second, at least two.
    std::string frame = std::to_string(static_cast<std::uint64_t>(frames % nominal));
    const std::size_t digits = std::max<std::size_t>(2, std::to_string(nominal - 1).size());
    if (frame.size() < digits) {
        frame.insert(0, digits - frame.size(), '0');
    }
    const std::string tail = ":" + frame;
    return ClockText(ticks < 0, static_cast<std::uint64_t>(frames / nominal), tail.c_str());
}

} // namespace orvtemporalxmp
