// Character rules of XML 1.0 that the path parser and the RDF/XML writer share: which code
// points may appear in a document at all, and which may form names.
#ifndef ORVTEMPORALXMP_XMP_XML_NAMES_H
#define ORVTEMPORALXMP_XMP_XML_NAMES_H

#include <cstddef>
#include <string_view>

namespace orvtemporalxmp::detail {

// Decodes the UTF-8 sequence that starts at text[pos]. Answers its length in bytes and stores
// the code point, or answers 0 for a malformed, overlong or surrogate sequence.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t* codePoint);

// Code points that XML 1.0 allows in character data (Char production).
bool IsXmlChar(char32_t codePoint);

// An XML name without a colon (NCName), UTF-8 encoded.
bool IsXmlNCName(std::string_view name);

// "prefix:local" with both parts NCNames.
bool IsXmlQualifiedName(std::string_view name);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_XML_NAMES_H
