#include "exchange/json_text.h"

#include <orvtemporalxmp/xmp_types.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace orvtemporalxmp::detail {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the well-formed UTF-8 sequence at text[i] (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when the byte there does not start one.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - i < length || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// What each byte needs inside a JSON string: 0 nothing, 'u' a \u escape, 'x' a check that it
// starts a well-formed UTF-8 sequence (U+FFFD if not), else the letter of its short escape.
constexpr std::array<char, 256> MakeEscapes() {
    std::array<char, 256> escapes{};
    for (std::size_t c = 0; c < 0x20; ++c) {
        escapes[c] = 'u';
    }
    for (std::size_t c = 0x80; c < 0x100; ++c) {
        escapes[c] = 'x';
    }
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    escapes['\b'] = 'b';
    escapes['\f'] = 'f';
    escapes['\n'] = 'n';
    escapes['\r'] = 'r';
    escapes['\t'] = 't';
    return escapes;
}
constexpr std::array<char, 256> kEscapes = MakeEscapes();

// Whether one of the 8 bytes of `word` is a control character, a quote, a backslash or not
// ASCII: each test sets the high bit of a byte that is such (and may set it in a byte above
// one that is, which only matters to a caller that wants to know which).
bool NeedsCare(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    const auto below = [&](std::uint64_t value, unsigned char limit) {
        return (value - kOnes * limit) & ~value & kHighs;
    };
    return ((word & kHighs) | below(word, 0x20) | below(word ^ (kOnes * '"'), 1) |
            below(word ^ (kOnes * '\\'), 1)) != 0;
}

// The index of the first byte from `i` on that needs an escape or a replacement, or the size
// of `text`: well-formed UTF-8 sequences pass as they are.
std::size_t CleanLength(std::string_view text, std::size_t i) {
    // Plain ASCII, what nearly every text is, is passed over eight bytes at a time; the words
    // are read only inside the text.
    while (text.size() - i >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (NeedsCare(word)) {
            break;
        }
        i += sizeof word;
    }
    while (i < text.size()) {
        const char kind = kEscapes[static_cast<unsigned char>(text[i])];
        if (kind == 0) {
            ++i;
        } else if (kind != 'x') {
            return i;
        } else {
            const std::size_t length = SequenceLength(text, i);
            if (length == 0) {
                return i;
            }
            i += length;
        }
    }
    return i;
}

} // namespace

void AppendJsonString(std::string_view text, std::string* out) {
    JsonWriter json(out);
    json.String(text);
}

void JsonWriter::String(std::string_view text) {
    Separate();
    // Most texts hold nothing to escape: they go in whole with their quotes in one room.
    const std::size_t clean = CleanLength(text, 0);
    if (clean == text.size()) {
        char* at = Room(text.size() + 2);
        *at++ = '"';
        std::memcpy(at, text.data(), text.size());
        at += text.size();
        *at++ = '"';
        Wrote(at);
        return;
    }
    Put('"');
    Escaped(text, clean);
    Put('"');
}

void JsonWriter::String(const char* text) {
    // A C text is scanned once for its end and for what needs care together: its NUL is a
    // byte that needs care, so the scan stops there or earlier.
    // Four bytes a round, each read only once the one before it is known not to be the NUL.
    const auto care = [](const char* at) { return kEscapes[static_cast<unsigned char>(*at)] != 0; };
    const char* end = text;
    for (;; end += 4) {
        if (care(end)) {
            break;
        }
        if (care(end + 1)) {
            end += 1;
            break;
        }
        if (care(end + 2)) {
            end += 2;
            break;
        }
        if (care(end + 3)) {
            end += 3;
            break;
        }
    }
    if (*end != '\0') {
        String(std::string_view(text));
        return;
    }
    const auto length = static_cast<std::size_t>(end - text);
    Separate();
    char* at = Room(length + 2);
    *at++ = '"';
    std::memcpy(at, text, length);
    at += length;
    *at++ = '"';
    Wrote(at);
}

void JsonWriter::Escaped(std::string_view text, std::size_t i) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t run = 0; // start of the bytes not yet copied
    for (; i < text.size(); i = CleanLength(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        Put(text.data() + run, i - run);
        switch (kEscapes[c]) {
        case 'u':
            Put("\\u00", 4);
            Put(kHex[c >> 4]);
            Put(kHex[c & 0xF]);
            break;
        case 'x':
            Put(kReplacement, 3);
            break;
        default:
            Put('\\');
            Put(kEscapes[c]);
        }
        run = ++i;
    }
    Put(text.data() + run, text.size() - run);
}

void JsonWriter::Grow(std::size_t length) {
    // Room for a few reports at a time: enough that growing is rare next to writing, little
    // enough that cutting back at the end of a report costs nothing to speak of.
    constexpr std::size_t kRoom = 4096;
    m_out->resize(m_used + (length > kRoom ? length : kRoom));
}

void JsonWriter::Open(char bracket) {
    Separate();
    if (m_depth == kMaxDepth) {
        // The exporters' shapes are fixed and shallow; this guards the bound, not input.
        throw XMP_Error(kXMPErr_InternalFailure, "JSON nesting past its bound");
    }
    Put(bracket);
    m_first[m_depth++] = true;
}

} // namespace orvtemporalxmp::detail
