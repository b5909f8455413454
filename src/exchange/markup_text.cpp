/*
 * Prepares text of unknown quality for SVG and HTML. Escaping walks the text byte by byte: the
 * five markup characters are handled on the spot, and everything else is first measured as a UTF-8
 * sequence, which is then copied whole, dropped or replaced. Counting and eliding look just at
 * lead bytes and validate nothing, so cut text still has to be escaped before it enters a
 * document.
 */
#include "exchange/markup_text.h"

#include <cstdint>

namespace orvtemporalxmp::detail {

namespace {

constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at text[at], or 0 when the bytes there are not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    // Plain char may be signed, and then bytes from 0x80 up would compare as negative numbers.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t value = 0;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences need no overlong check
    // further down.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return 0;
        }
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // U+FFFE and U+FFFF are not XML characters either.
    const bool nonCharacter = value == 0xFFFE || value == 0xFFFF;
    if (overlong || surrogate || nonCharacter || value > 0x10FFFF) {
        return 0;
    }
    return length;
}

} // namespace

void AppendMarkupText(std::string* out, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        switch (c) {
        case '&':
            *out += "&amp;";
            break;
        case '<':
            *out += "&lt;";
            break;
        case '>':
            *out += "&gt;";
            break;
        case '"':
            *out += "&quot;";
            break;
        case '\'':
            *out += "&#39;";
            break;
        default: {
            const std::size_t length = Utf8SequenceLength(text, at);
            if (length == 0) {
                *out += kReplacementCharacter;
                // Just one byte is skipped, so decoding resumes at the next one: the bytes ED A0
                // 80, a surrogate, become three replacement characters.
                ++at;
                continue;
            }
            const bool control = length == 1 && static_cast<std::uint8_t>(c) < 0x20 && c != '\t' &&
                                 c != '\n' && c != '\r';
            if (!control && c != '\x7F') {
                out->append(text.substr(at, length));
            }
            at += length;
            continue;
        }
        }
        ++at;
    }
}

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<std::uint8_t>(c) & 0xC0u) != 0x80u ? 1 : 0;
    }
    return count;
}

std::string ElideText(std::string_view text, std::size_t maxCharacters) {
    if (CountCharacters(text) <= maxCharacters) {
        return std::string(text);
    }
    // Without this exit, maxCharacters - 1 would wrap to the largest size.
    if (maxCharacters == 0) {
        return std::string();
    }
    // Keep maxCharacters - 1 characters and the ellipsis.
    std::size_t kept = 0;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        if ((static_cast<std::uint8_t>(text[at]) & 0xC0u) != 0x80u) {
            // The cut falls on the lead byte of the first character that no longer fits: "abcdef"
            // with a limit of 4 keeps "abc" and adds the ellipsis.
            if (kept == maxCharacters - 1) {
                break;
            }
            ++kept;
        }
    }
    return std::string(text.substr(0, at)) + "\xE2\x80\xA6";
}

} // namespace orvtemporalxmp::detail
