// Decimal digits written straight into a caller's buffer, two at a time.
//
// The JSON writers put several integers and second texts into every report of a collection
// of hundreds of thousands; a general formatter spent more on each number than the rest of its
// time object. Digits are taken in pairs from a table, which halves the divisions.
#ifndef ORVTEMPORALXMP_TIME_DECIMAL_DIGITS_H
#define ORVTEMPORALXMP_TIME_DECIMAL_DIGITS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvtemporalxmp::detail {

// The most digits of an unsigned 64-bit value, and the room a signed one takes with its sign.
constexpr std::size_t kMaxDecimalDigits = 20;
constexpr std::size_t kMaxIntegerText = kMaxDecimalDigits + 1;

inline const char* DigitPairs() {
    static constexpr char kPairs[] = "00010203040506070809"
                                     "10111213141516171819"
                                     "20212223242526272829"
                                     "30313233343536373839"
                                     "40414243444546474849"
                                     "50515253545556575859"
                                     "60616263646566676869"
                                     "70717273747576777879"
                                     "80818283848586878889"
                                     "90919293949596979899";
    return kPairs;
}

// How many digits `value` takes (1 for 0), from its highest bit: 1233 / 4096 is just under
// log10(2), so the guess is the count or one less.
inline std::size_t DecimalLength(std::uint64_t value) {
    static constexpr std::uint64_t kPowers[kMaxDecimalDigits] = {1,
                                                                 10,
                                                                 100,
                                                                 1000,
                                                                 10000,
                                                                 100000,
                                                                 1000000,
                                                                 10000000,
                                                                 100000000,
                                                                 1000000000,
                                                                 10000000000,
                                                                 100000000000,
                                                                 1000000000000,
                                                                 10000000000000,
                                                                 100000000000000,
                                                                 1000000000000000,
                                                                 10000000000000000,
                                                                 100000000000000000,
                                                                 1000000000000000000,
                                                                 10000000000000000000u};
    value |= 1; // 0 takes a digit, as 1 does
    const auto bits = static_cast<std::size_t>(64 - __builtin_clzll(value));
    const std::size_t guess = bits * 1233 >> 12; // at most 19
    return guess + (value >= kPowers[guess] ? 1 : 0);
}

// Writes exactly `length` digits of `value` (its lowest ones, zeros leading) ending at
// at + length, and answers at + length. Eight digits at a time are split off in 64 bits and
// written in 32, where a division by 100 is cheaper.
inline char* WriteDigits(char* at, std::uint64_t value, std::size_t length) {
    const char* pairs = DigitPairs();
    char* end = at + length;
    char* p = end;
    for (; length > 8; length -= 8) {
        auto low = static_cast<std::uint32_t>(value % 100000000);
        value /= 100000000;
        for (int k = 0; k < 4; ++k) {
            p -= 2;
            std::memcpy(p, pairs + 2 * (low % 100), 2);
            low /= 100;
        }
    }
    auto rest = static_cast<std::uint32_t>(value % 100000000); // its digits: `length` or fewer
    for (; length >= 2; length -= 2) {
        p -= 2;
        std::memcpy(p, pairs + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (length != 0) {
        *--p = static_cast<char>('0' + rest % 10);
    }
    return end;
}

// Plain decimal, no leading zeros; answers the end. `at` holds kMaxDecimalDigits bytes.
inline char* WriteDecimal(char* at, std::uint64_t value) {
    // Most numbers of a report are a digit or two (a rate, a depth, whole seconds).
    if (value < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    if (value < 100) {
        std::memcpy(at, DigitPairs() + 2 * value, 2);
        return at + 2;
    }
    return WriteDigits(at, value, DecimalLength(value));
}

// "-" for negative values (INT64_MIN included); `at` holds kMaxIntegerText bytes.
inline char* WriteDecimal(char* at, std::int64_t value) {
    // The magnitude in unsigned arithmetic, where negating INT64_MIN is defined.
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *at++ = '-';
        magnitude = 0 - magnitude;
    }
    return WriteDecimal(at, magnitude);
}

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_DECIMAL_DIGITS_H
