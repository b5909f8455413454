// Ticks written for people and for caption and chapter formats.
#include "time/decimal_digits.h"
#include "time/exact_ratio.h"
#include "time/seconds_text.h"
#include "time/strict_time_text.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace orvtemporalxmp {

namespace {

constexpr std::int64_t kTicksPerMillisecond = kTicksPerSecond / 1000;
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;
constexpr std::uint64_t kTicksPerMicrosecond = 254016;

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

namespace detail {

std::size_t WriteSecondsText(std::int64_t ticks, char* buffer) {
    if (ticks == TIME_UNSPECIFIED) {
        constexpr char kMaximum[] = "maximum";
        std::memcpy(buffer, kMaximum, sizeof kMaximum - 1);
        return sizeof kMaximum - 1;
    }
    // The magnitude rounded to the nearest nanosecond, an exact half up. A tick is 1/254016 of
    // a microsecond, so the ticks past the whole seconds make (ticks x 1000) / 254016
    // nanoseconds, which 64 bits hold: no wider division is needed.
    static_assert(static_cast<std::uint64_t>(kTicksPerSecond) == kTicksPerMicrosecond * 1000000,
                  "a tick is 1/254016 of a microsecond");
    const std::uint64_t magnitude = UnsignedMagnitude(ticks);
    std::uint64_t whole = magnitude / static_cast<std::uint64_t>(kTicksPerSecond);
    const std::uint64_t scaled = magnitude % static_cast<std::uint64_t>(kTicksPerSecond) * 1000;
    std::uint64_t fraction = scaled / kTicksPerMicrosecond;
    const std::uint64_t remainder = scaled % kTicksPerMicrosecond;
    if (remainder >= kTicksPerMicrosecond - remainder) {
        ++fraction;
    }
    if (fraction == kNanosecondsPerSecond) {
        fraction = 0;
        ++whole;
    }
    char* end = buffer;
    if (ticks < 0 && (whole != 0 || fraction != 0)) {
        *end++ = '-';
    }
    end = WriteDecimal(end, whole);
    if (fraction != 0) {
        *end++ = '.';
        // Nine digits with the zeros that lead them, then the zeros that trail cut off: the
        // fraction is not zero, so a digit that is not stays.
        end = WriteDigits(end, fraction, 9);
        while (end[-1] == '0') {
            --end;
        }
    }
    return static_cast<std::size_t>(end - buffer);
}

} // namespace detail

std::string FormatSecondsText(std::int64_t ticks) {
    char buffer[detail::kSecondsTextCapacity];
    return std::string(buffer, detail::WriteSecondsText(ticks, buffer));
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
