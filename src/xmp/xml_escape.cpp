#include "xmp/xml_escape.h"

#include "xmp/xml_names.h"

namespace orvtemporalxmp::detail {
namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD"; // U+FFFD

// True for bytes that are copied as they are in both contexts; the rest go through the slow
// path. Runs of such bytes are appended in one piece.
inline bool IsPlainAscii(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"';
}

void AppendEscaped(std::string* out, std::string_view text, bool attribute) {
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size) {
        std::size_t run = pos;
        while (run < size && IsPlainAscii(static_cast<unsigned char>(text[run]))) {
            ++run;
        }
        out->append(text.data() + pos, run - pos);
        pos = run;
        if (pos == size) {
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            char32_t codePoint = 0;
            const std::size_t length = DecodeUtf8(text, pos, &codePoint);
            if (length == 0) {
                out->append(kReplacementChar);
                ++pos;
            } else {
                if (IsXmlChar(codePoint)) {
                    out->append(text.data() + pos, length);
                } else {
                    out->append(kReplacementChar);
                }
                pos += length;
            }
            continue;
        }
        switch (c) {
        case '&':
            out->append("&amp;");
            break;
        case '<':
            out->append("&lt;");
            break;
        case '>':
            out->append("&gt;"); // so that "]]>" never appears in content
            break;
        case '"':
            out->append(attribute ? "&quot;" : "\"");
            break;
        case '\t':
            out->append(attribute ? "&#x9;" : "\t");
            break;
        case '\n':
            out->append(attribute ? "&#xA;" : "\n");
            break;
        case '\r':
            out->append("&#xD;"); // a raw CR would be read back as LF
            break;
        default:
            out->push_back(' '); // a control character XML cannot carry
            break;
        }
        ++pos;
    }
}

} // namespace

void AppendEscapedText(std::string* out, std::string_view text) {
    AppendEscaped(out, text, false);
}

void AppendEscapedAttribute(std::string* out, std::string_view text) {
    AppendEscaped(out, text, true);
}

} // namespace orvtemporalxmp::detail
