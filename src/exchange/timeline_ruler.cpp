#include "exchange/timeline_ruler.h"

#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>

#include <cstdio>

namespace orvtemporalxmp::detail {

namespace {

constexpr std::int64_t kSecond = kTicksPerSecond;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// Floor division for a positive divisor, so ticks before zero round towards the past.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

std::int64_t ChooseRulerStep(double spanTicks, int maxTicks, std::int64_t frameTicks) {
    const double limit = maxTicks < 1 ? 1.0 : static_cast<double>(maxTicks);
    if (frameTicks > 0 && frameTicks < kSecond &&
        spanTicks / static_cast<double>(kSecond) <= limit) {
        // Below a second, with a frame rate: whole frames, so that every tick falls on a frame
        // and its timecode is exact; never finer than one frame.
        for (const std::int64_t frames : {1, 2, 5, 10}) {
            const std::int64_t step = frames * frameTicks;
            if (step >= kSecond) {
                break;
            }
            if (spanTicks / static_cast<double>(step) <= limit) {
                return step;
            }
        }
        if (spanTicks / static_cast<double>(kSecond / 2) <= limit &&
            kSecond / 2 > 10 * frameTicks) {
            return kSecond / 2;
        }
        return kSecond;
    }
    // Below a second: 1, 2, 5 times a power of ten ticks; a second is 254016000000 ticks, so
    // these run from one tick up to 0.5 s in decimal steps only where they divide evenly.
    static const std::int64_t kFixedSteps[] = {
        1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000,
        // a microsecond is 254016 ticks
        254016, 2 * 254016, 5 * 254016, 10 * 254016, 20 * 254016, 50 * 254016,
        // a millisecond onwards
        kSecond / 1000, kSecond / 500, kSecond / 200, kSecond / 100, kSecond / 50, kSecond / 20,
        kSecond / 10, kSecond / 5, kSecond / 2, kSecond, 2 * kSecond, 5 * kSecond, 10 * kSecond,
        15 * kSecond, 30 * kSecond, kMinute, 2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute,
        30 * kMinute, kHour, 2 * kHour, 3 * kHour, 6 * kHour, 12 * kHour, kDay};
    for (const std::int64_t step : kFixedSteps) {
        if (spanTicks / static_cast<double>(step) <= limit) {
            return step;
        }
    }
    // Then 2, 5, 10, 20, 50, ... days, up to what the 64-bit range holds.
    for (std::int64_t days = 2;; days *= 10) {
        for (const std::int64_t multiple : {days, days * 5 / 2, days * 5}) {
            std::int64_t step = 0;
            if (!CheckedMul(multiple, kDay, &step)) {
                return kInt64Max / 4;
            }
            if (spanTicks / static_cast<double>(step) <= limit) {
                return step;
            }
        }
    }
}

std::vector<std::int64_t> RulerTicks(std::int64_t viewStart, std::int64_t viewEnd,
                                     std::int64_t stepTicks) {
    std::vector<std::int64_t> ticks;
    if (stepTicks <= 0 || viewEnd < viewStart) {
        return ticks;
    }
    std::int64_t tick = 0;
    if (!CheckedMul(FloorDivide(viewStart, stepTicks), stepTicks, &tick)) {
        return ticks;
    }
    if (tick < viewStart) {
        // The first multiple at or after the start; saturating, so it never wraps past the end.
        tick = SaturatingAdd(tick, stepTicks);
    }
    while (tick <= viewEnd) {
        ticks.push_back(tick);
        std::int64_t next = 0;
        if (!CheckedAdd(tick, stepTicks, &next)) {
            break;
        }
        tick = next;
    }
    return ticks;
}

std::string FormatRulerLabel(std::int64_t ticks, std::int64_t stepTicks, bool withHours) {
    const std::uint64_t magnitude = UnsignedMagnitude(ticks);
    const std::uint64_t second = static_cast<std::uint64_t>(kSecond);
    const std::uint64_t wholeSeconds = magnitude / second;
    const std::uint64_t fraction = magnitude % second;

    int digits = 0;
    // Enough digits to tell neighbouring ticks apart: all of an exact decimal step, else down to
    // a tenth of the step (a frame at 30000/1001 is labelled to the millisecond).
    for (std::int64_t unit = kSecond; digits < 9 && stepTicks % unit != 0 && unit > stepTicks / 10;
         unit /= 10) {
        ++digits;
    }

    char text[96];
    int length = 0;
    const char* sign = ticks < 0 ? "-" : "";
    if (withHours) {
        length = std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu", sign,
                               static_cast<unsigned long long>(wholeSeconds / 3600),
                               static_cast<unsigned long long>(wholeSeconds / 60 % 60),
                               static_cast<unsigned long long>(wholeSeconds % 60));
    } else {
        length = std::snprintf(text, sizeof text, "%s%llu:%02llu", sign,
                               static_cast<unsigned long long>(wholeSeconds / 60),
                               static_cast<unsigned long long>(wholeSeconds % 60));
    }
    std::string label(text, static_cast<std::size_t>(length));
    if (digits > 0) {
        // The fraction in nanoseconds, rounded down, then cut to the digits the step needs. A
        // nanosecond is 254.016 ticks; fraction * 1000 stays below 2^48.
        const unsigned long long nanoseconds =
            static_cast<unsigned long long>(fraction * 1000u / 254016u);
        char fractionText[16];
        std::snprintf(fractionText, sizeof fractionText, "%09llu", nanoseconds);
        label += '.';
        label.append(fractionText, static_cast<std::size_t>(digits));
    }
    return label;
}

} // namespace orvtemporalxmp::detail
