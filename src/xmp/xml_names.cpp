/*
 * Decides whether a text is an XML name and decodes UTF-8 one character at a time. A qualified
 * name is split at its first colon and each half is tested alone, ASCII bytes through a table
 * built at compile time and the rest through the decoder and the range tests. The RDF writer's
 * survey relies on this before it writes a name, and the escaping code shares the decoder and the
 * character test.
 */
#include "xmp/xml_names.h"

namespace orvtemporalxmp::detail {
namespace {

constexpr bool IsNameStartChar(char32_t c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    // The non-ASCII ranges of the NameStartChar production.
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

constexpr bool IsNameChar(char32_t c) {
    if (IsNameStartChar(c)) {
        return true;
    }
    return c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Names are almost always ASCII, and every node name is checked on each write: a table answers
// for ASCII bytes (bit 1: may start a name, bit 2: may follow), and only other bytes are decoded.
struct AsciiNameTable {
    // 'A' gets 3, '-' gets 2 since it may only follow, and ':' stays 0.
    unsigned char bits[128] = {};
    constexpr AsciiNameTable() {
        for (char32_t c = 0; c < 128; ++c) {
            bits[c] =
                static_cast<unsigned char>((IsNameStartChar(c) ? 1 : 0) | (IsNameChar(c) ? 2 : 0));
        }
    }
};
constexpr AsciiNameTable kAsciiNames;

} // namespace

// Returns the bytes used, or 0 for a malformed sequence, leaving *codePoint untouched. `pos` must
// lie inside the text. E2 82 AC runs 0x2, 0x82, 0x20AC and returns 3.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t* codePoint) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - pos < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0u) != 0x80u) {
            return 0;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // The minimum catches overlong forms the lead byte lets through: E0 80 AF gives 0x2F, below
    // 0x800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *codePoint = value;
    return length;
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsXmlNCName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    std::size_t pos = 0;
    bool first = true;
    for (; pos < name.size(); ++pos) {
        const unsigned char byte = static_cast<unsigned char>(name[pos]);
        if (byte >= 0x80) {
            break;
        }
        if ((kAsciiNames.bits[byte] & (first ? 1 : 2)) == 0) {
            return false; // ':' is in neither class
        }
        first = false;
    }
    // Starts at the first non-ASCII byte and also takes any ASCII after it; `first` carries over,
    // so a name that opens with a non-ASCII character still gets the stricter start test.
    while (pos < name.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(name, pos, &c);
        if (length == 0 || c == ':') {
            return false;
        }
        if (first ? !IsNameStartChar(c) : !IsNameChar(c)) {
            return false;
        }
        first = false;
        pos += length;
    }
    return true;
}

// A second colon stays in the right half and fails there, as in "a:b:c"; ":a" and "a:" fail on
// their empty half.
bool IsXmlQualifiedName(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    return IsXmlNCName(name.substr(0, colon)) && IsXmlNCName(name.substr(colon + 1));
}

} // namespace orvtemporalxmp::detail
