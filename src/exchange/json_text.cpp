#include "exchange/json_text.h"

#include <orvtemporalxmp/xmp_types.h>

#include <charconv>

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

} // namespace

void AppendJsonString(std::string_view text, std::string* out) {
    JsonWriter json(out);
    json.String(text);
}

void JsonWriter::String(std::string_view text) {
    Separate();
    Put('"');
    Escaped(text);
    Put('"');
}

void JsonWriter::Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t run = 0; // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length = SequenceLength(text, i);
            if (length != 0) {
                i += length;
                continue;
            }
        }
        Put(text.data() + run, i - run);
        switch (c) {
        case '"':
            Put("\\\"", 2);
            break;
        case '\\':
            Put("\\\\", 2);
            break;
        case '\b':
            Put("\\b", 2);
            break;
        case '\f':
            Put("\\f", 2);
            break;
        case '\n':
            Put("\\n", 2);
            break;
        case '\r':
            Put("\\r", 2);
            break;
        case '\t':
            Put("\\t", 2);
            break;
        default:
            if (c < 0x20) {
                Put("\\u00", 4);
                Put(kHex[c >> 4]);
                Put(kHex[c & 0xF]);
            } else {
                Put(kReplacement, 3);
            }
        }
        run = ++i;
    }
    Put(text.data() + run, text.size() - run);
}

void JsonWriter::Integer(std::int64_t value) {
    Separate();
    char digits[24]; // 20 digits and a sign at most
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    Put(digits, static_cast<std::size_t>(written.ptr - digits));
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
