// Text that a packet can carry as it is: well-formed UTF-8 of code points XML 1.0 allows.
//
// Values and namespace URIs are checked where they enter an object, so that an object never
// holds what its packet would have to alter (the writer would put U+FFFD for a malformed byte
// and a space for a control character), and a reader of the object and a reader of its packet
// always agree.
#ifndef ORVTEMPORALXMP_XMP_XML_TEXT_H
#define ORVTEMPORALXMP_XMP_XML_TEXT_H

#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvtemporalxmp::detail {

// Whether `text` is nothing but XML whitespace: space, tab, line feed, carriage return. The
// reader asks this of every run of indentation between tags, so runs of spaces, the common
// case, are taken eight bytes at a time.
inline bool IsXmlWhitespace(std::string_view text) noexcept {
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
    const char* at = text.data();
    const char* const end = at + text.size();
    for (; end - at >= 8; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        if (word != kEightSpaces) {
            break;
        }
    }
    for (; at != end; ++at) {
        const char c = *at;
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
            return false;
        }
    }
    return true;
}

// Throws XMP_Error kXMPErr_BadUnicode for malformed UTF-8 (overlong forms and surrogates
// included) and kXMPErr_BadValue for a code point XML cannot carry: a control character other
// than tab, line feed and carriage return, U+FFFE or U+FFFF. `what` names the text in the
// message, e.g. "Property value".
void CheckXmlText(std::string_view text, const char* what);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_XML_TEXT_H
