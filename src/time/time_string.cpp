#include "time/time_string.h"

#include "time/frame_rate_string.h"
#include "time/number_text.h"
#include "time/piece_split.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

namespace {

// Products of a tick count, a time base and a rate term need up to 189 bits; 128 bits hold
// every intermediate below the overflow checks.
__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(kInt64Max);
constexpr std::uint64_t kMinMagnitude = kMaxPositive + 1;
constexpr std::string_view kMaximumText = "maximum";

// A magnitude with its sign, clamped to the 64-bit range.
std::int64_t SignedClamped(Uint128 magnitude, bool negative) {
    if (negative) {
        return magnitude >= kMinMagnitude ? kInt64Min
                                          : WrapNeg(static_cast<std::int64_t>(magnitude));
    }
    return magnitude > kMaxPositive ? kInt64Max : static_cast<std::int64_t>(magnitude);
}

} // namespace

double TicksToSeconds(std::int64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond);
}

std::int64_t FrameCountToTicks(std::int64_t count, std::int64_t numerator, std::int64_t denominator,
                               std::int64_t ticksPerSecond) {
    if (numerator <= 0 || denominator <= 0 || ticksPerSecond <= 0) {
        return 0;
    }
    const bool negative = count < 0;
    const std::uint64_t frames = UnsignedMagnitude(count);

    // Reduce the fraction ticksPerSecond / numerator where it divides evenly, so that common
    // rates need no rounding at all.
    auto n = static_cast<std::uint64_t>(numerator);
    auto t = static_cast<std::uint64_t>(ticksPerSecond);
    if (n == t) {
        n = 1;
        t = 1;
    } else if (n != 1 && t != 1 && t % n == 0) {
        t /= n;
        n = 1;
    }
    // A count too large for frames * t gives up the exact fraction for t / n rounded to whole
    // ticks, which times already written rely on. With more frame units than ticks per second
    // (a numerator above the time base) that rounding would be off by up to a factor of two,
    // so those stay exact; the 128-bit product below has room for them.
    if (n <= t && frames > kMaxPositive / t) {
        t = (t + n / 2) / n;
        n = 1;
    }

    Uint128 product = 0;
    const bool productOverflows = __builtin_mul_overflow(
        static_cast<Uint128>(t) * frames, static_cast<Uint128>(denominator), &product);
    if (productOverflows) {
        return negative ? kInt64Min : kInt64Max;
    }
    if (product <= kMaxPositive) {
        // The product fits in 64 bits: round as it always has, which skips the half-tick
        // rounding when adding it would leave the range.
        auto p = static_cast<std::uint64_t>(product);
        if (n != 1 && p < kMaxPositive - n / 2) {
            p += n / 2;
        }
        const std::uint64_t ticks = p / n;
        return negative ? WrapNeg(static_cast<std::int64_t>(ticks))
                        : static_cast<std::int64_t>(ticks);
    }
    // Beyond 64 bits before the division: round exactly, then clamp.
    const Uint128 half = n / 2;
    if (product > ~Uint128{0} - half) {
        return negative ? kInt64Min : kInt64Max;
    }
    return SignedClamped((product + half) / n, negative);
}

std::int64_t ExternalTimeStringToTicks(std::string_view text, std::int64_t defaultNumerator,
                                       std::int64_t defaultDenominator,
                                       std::int64_t ticksPerSecond) {
    return ExternalTimeStringToTicksAndRate(text, &defaultNumerator, &defaultDenominator,
                                            ticksPerSecond);
}

std::int64_t ExternalTimeStringToTicksAndRate(std::string_view text, std::int64_t* numerator,
                                              std::int64_t* denominator,
                                              std::int64_t ticksPerSecond) {
    std::int64_t rateNumerator = numerator != nullptr ? *numerator : 1;
    std::int64_t rateDenominator = denominator != nullptr ? *denominator : 1;
    // The form nearly every stored time takes: a count of frames at the track's rate, digits
    // only. Up to 18 digits cannot pass the 64-bit range, so they are read at once; a long
    // track has hundreds of thousands of them. Any other text is read the general way below.
    constexpr std::size_t kDigitsInRange = 18;
    if (!text.empty() && text.size() <= kDigitsInRange) {
        std::int64_t count = 0;
        std::size_t i = 0;
        for (; i < text.size(); ++i) {
            const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
            if (digit > 9) {
                break;
            }
            count = count * 10 + static_cast<std::int64_t>(digit);
        }
        if (i == text.size()) {
            return FrameCountToTicks(count, rateNumerator, rateDenominator, ticksPerSecond);
        }
    }
    if (text == kMaximumText) {
        return TIME_UNSPECIFIED;
    }
    std::string_view countText;
    std::string_view ratePart;
    if (SplitInTwo(text, 'f', &countText, &ratePart)) {
        ReadRatePart(ratePart, &rateNumerator, &rateDenominator);
        if (numerator != nullptr) {
            *numerator = rateNumerator;
        }
        if (denominator != nullptr) {
            *denominator = rateDenominator;
        }
    } else {
        countText = text;
    }
    return FrameCountToTicks(ReadNumberText(countText), rateNumerator, rateDenominator,
                             ticksPerSecond);
}

std::int64_t TicksToFrameCount(std::int64_t ticks, std::int64_t numerator, std::int64_t denominator,
                               std::int64_t ticksPerSecond) {
    if (numerator <= 0 || denominator <= 0 || ticksPerSecond <= 0) {
        return 0;
    }
    auto n = static_cast<std::uint64_t>(numerator);
    auto t = static_cast<std::uint64_t>(ticksPerSecond);
    const auto d = static_cast<std::uint64_t>(denominator);
    if (n == t) {
        n = 1;
        t = 1;
    } else if (n != 1 && t % n == 0) {
        t /= n;
        n = 1;
    }
    const bool negative = ticks < 0;
    std::uint64_t magnitude = UnsignedMagnitude(ticks);

    // Half a frame in ticks, added for rounding to the nearest frame unless that would leave
    // the range (then the count is truncated).
    const Uint128 halfFrame = static_cast<Uint128>(t) * d / n / 2;
    if (halfFrame < kMaxPositive && magnitude < kMaxPositive - halfFrame) {
        magnitude += static_cast<std::uint64_t>(halfFrame);
    }

    Uint128 frames = 0;
    if (magnitude < kMaxPositive / n || n > t) {
        // Exact. With a numerator above the time base a frame unit is shorter than a tick, and
        // rounding the ticks per frame unit (below) would be off by up to a factor of two or
        // divide by zero.
        frames = static_cast<Uint128>(magnitude) * n / d / t;
    } else {
        // Large tick counts divide by the ticks per frame unit rounded to whole ticks, as the
        // times already written were counted.
        const std::uint64_t ticksPerFrameUnit = (t + n / 2) / n;
        frames = magnitude / ticksPerFrameUnit / d;
    }
    return SignedClamped(frames, negative);
}

void AppendExternalTimeString(std::string* out, std::int64_t ticks, std::int64_t numerator,
                              std::int64_t denominator, std::int64_t ticksPerSecond,
                              bool appendRate) {
    if (ticks == TIME_UNSPECIFIED) {
        out->append(kMaximumText);
        return;
    }
    if (ticks == 0) {
        out->push_back('0');
        return;
    }
    AppendNumberText(out, TicksToFrameCount(ticks, numerator, denominator, ticksPerSecond));
    if (appendRate) {
        AppendFrameRateString(out, numerator, denominator);
    }
}

void WriteExternalTimeString(std::string* out, std::int64_t ticks, std::int64_t numerator,
                             std::int64_t denominator, std::int64_t ticksPerSecond,
                             bool appendRate) {
    if (out == nullptr) {
        return;
    }
    out->clear();
    AppendExternalTimeString(out, ticks, numerator, denominator, ticksPerSecond, appendRate);
}

} // namespace orvtemporalxmp::detail
