/*
 * Walks the text once from left to right and asks four matchers at each position for the length of
 * what starts there. A length above zero replaces that stretch and jumps past it; zero from all
 * four copies one character. The matchers look at the input, not at the output being built, and
 * their patterns exclude each other, so no position fits two of them.
 */
#include "support/mask.h"

#include <cctype>
#include <cstddef>
#include <map>

namespace orvtemporalxmp::test {

namespace {

constexpr std::size_t kMinAddressDigits = 8;
constexpr std::size_t kIdDigits = 32;

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// Counts the characters from `at` on that satisfy `pred`; an `at` beyond the end gives 0.
std::size_t CountWhile(const std::string& text, std::size_t at, bool (*pred)(char)) {
    std::size_t n = 0;
    while (at + n < text.size() && pred(text[at + n])) {
        ++n;
    }
    return n;
}

bool DigitsAt(const std::string& text, std::size_t at, std::size_t count) {
    return at + count <= text.size() && CountWhile(text, at, IsDigit) >= count;
}

bool CharAt(const std::string& text, std::size_t at, char c) {
    return at < text.size() && text[at] == c;
}

// Length of an address at `at`, 0 when there is none.
std::size_t AddressLength(const std::string& text, std::size_t at) {
    if (text.compare(at, 2, "0x") != 0) {
        return 0;
    }
    const std::size_t digits = CountWhile(text, at + 2, IsLowerHex);
    return digits >= kMinAddressDigits ? 2 + digits : 0;
}

// Length of the prefix ("xmp.iid:") of a generated ID at `at`, 0 when there is none.
std::size_t IdPrefixLength(const std::string& text, std::size_t at) {
    if (text.compare(at, 4, "xmp.") != 0) {
        return 0;
    }
    const std::size_t letters = CountWhile(text, at + 4, IsLower);
    const std::size_t colon = at + 4 + letters;
    if (letters == 0 || !CharAt(text, colon, ':')) {
        return 0;
    }
    const std::size_t digits = CountWhile(text, colon + 1, IsLowerHex);
    // Exactly 32 digits are needed, so a run of 33 is no ID. For "xmp.iid:" the colon is at offset
    // 7 and the result is 8; the caller adds the digits.
    return digits == kIdDigits ? colon + 1 - at : 0;
}

// Length of an ISO 8601 date-time at `at` (at least "YYYY-MM-DDThh:mm"), 0 when none.
std::size_t DateLength(const std::string& text, std::size_t at) {
    // Keeps a match from starting inside a longer number, as in "12026-12-31T06:39".
    if (at > 0 && IsDigit(text[at - 1])) {
        return 0;
    }
    std::size_t p = at;
    if (!DigitsAt(text, p, 4) || !CharAt(text, p + 4, '-') || !DigitsAt(text, p + 5, 2) ||
        !CharAt(text, p + 7, '-') || !DigitsAt(text, p + 8, 2) || !CharAt(text, p + 10, 'T') ||
        !DigitsAt(text, p + 11, 2) || !CharAt(text, p + 13, ':') || !DigitsAt(text, p + 14, 2)) {
        return 0;
    }
    // 16 is the length of "YYYY-MM-DDThh:mm". An optional part moves p on only when it is
    // complete: "2026-12-31T06:39:32.5+02:00" gives 16 + 3 + 2 + 6 = 27.
    p += 16;
    if (CharAt(text, p, ':') && DigitsAt(text, p + 1, 2)) {
        p += 3;
        if (CharAt(text, p, '.') && DigitsAt(text, p + 1, 1)) {
            p += 1 + CountWhile(text, p + 1, IsDigit);
        }
    }
    if (CharAt(text, p, 'Z')) {
        p += 1;
    } else if ((CharAt(text, p, '+') || CharAt(text, p, '-')) && DigitsAt(text, p + 1, 2) &&
               CharAt(text, p + 3, ':') && DigitsAt(text, p + 4, 2)) {
        p += 6;
    }
    return p - at;
}

// Length of a timing number at `at` ("12.345", exactly three decimals), 0 when none.
std::size_t TimingLength(const std::string& text, std::size_t at) {
    // The text directly before the number decides: "time=12.345" matches at the 1 with length 6,
    // while "time=12.3456" has four decimals and stays.
    const bool afterTime = at >= 5 && text.compare(at - 5, 5, "time=") == 0;
    const bool afterColon = at >= 2 && text.compare(at - 2, 2, ": ") == 0;
    if (!afterTime && !afterColon) {
        return 0;
    }
    const std::size_t whole = CountWhile(text, at, IsDigit);
    if (whole == 0 || !CharAt(text, at + whole, '.')) {
        return 0;
    }
    const std::size_t decimals = CountWhile(text, at + whole + 1, IsDigit);
    return decimals == 3 ? whole + 1 + decimals : 0;
}

} // namespace

std::string MaskVolatile(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::map<std::string, int> idNumbers;
    std::size_t at = 0;
    while (at < text.size()) {
        if (const std::size_t n = AddressLength(text, at); n > 0) {
            // With all digits 0, the first other character lies at or after the end of the
            // address; npos, the largest value, covers zeros that run to the end of the text.
            const bool isNull = text.find_first_not_of('0', at + 2) >= at + n;
            out += isNull ? text.substr(at, n) : std::string("0xADDRESS");
            at += n;
        } else if (const std::size_t prefix = IdPrefixLength(text, at); prefix > 0) {
            const std::string id = text.substr(at, prefix + kIdDigits);
            // emplace leaves a known ID's number alone, and size() is read before the insertion,
            // so the first ID gets 1. The key includes the prefix: the same digits after
            // "xmp.iid:" and "xmp.did:" count as two IDs.
            const auto inserted = idNumbers.emplace(id, static_cast<int>(idNumbers.size()) + 1);
            out += text.substr(at, prefix) + "<" + std::to_string(inserted.first->second) + ">";
            at += prefix + kIdDigits;
        } else if (const std::size_t date = DateLength(text, at); date > 0) {
            out += "<DATE>";
            at += date;
        } else if (const std::size_t timing = TimingLength(text, at); timing > 0) {
            out += "<T>";
            at += timing;
        } else {
            out += text[at++];
        }
    }
    return out;
}

} // namespace orvtemporalxmp::test
