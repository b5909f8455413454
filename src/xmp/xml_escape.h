// Escaping of texts for XML output.
//
// Characters that XML 1.0 cannot carry at all, even as references, are replaced so that the
// output is always well-formed: ASCII control characters other than tab, line feed and
// carriage return become a space, and malformed UTF-8 bytes and the non-characters U+FFFE and
// U+FFFF become U+FFFD. Everything else survives a round trip through any XML reader: tab, line
// feed and carriage return are written as character references where a reader would otherwise
// normalise them.
#ifndef ORVTEMPORALXMP_XMP_XML_ESCAPE_H
#define ORVTEMPORALXMP_XMP_XML_ESCAPE_H

#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// Appends `text` as element content.
void AppendEscapedText(std::string* out, std::string_view text);

// Appends `text` as the inside of a double-quoted attribute value.
void AppendEscapedAttribute(std::string* out, std::string_view text);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_XML_ESCAPE_H
