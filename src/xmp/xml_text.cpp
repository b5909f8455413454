/*
 * Walks a text once, code point by code point, and throws at the first one that is malformed or
 * that XML forbids, so a normal return covers the whole text, an empty one included.
 */
#include "xmp/xml_text.h"

#include "xmp/xml_names.h"

#include <orvtemporalxmp/xmp_types.h>

#include <cstdio>
#include <string>

namespace orvtemporalxmp::detail {
namespace {

// Counts bytes from 1: pos 0 is reported as byte 1.
[[noreturn]] void Refuse(int id, const char* what, const char* fault, std::size_t pos) {
    throw XMP_Error(id, std::string(what) + " " + fault + " at byte " + std::to_string(pos + 1));
}

} // namespace

void CheckXmlText(std::string_view text, const char* what) {
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        // ASCII from space up skips the decoder; control characters do not, since only tab, line
        // feed and carriage return pass IsXmlChar.
        if (byte >= 0x20 && byte < 0x80) {
            ++pos;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(text, pos, &codePoint);
        if (length == 0) {
            Refuse(kXMPErr_BadUnicode, what, "is not valid UTF-8", pos);
        }
        if (!IsXmlChar(codePoint)) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
            Refuse(kXMPErr_BadValue, what,
                   (std::string("holds ") + name + ", which XML cannot carry,").c_str(), pos);
        }
        pos += length;
    }
}

} // namespace orvtemporalxmp::detail
