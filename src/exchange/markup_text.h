// Text placed in SVG and HTML.
#ifndef ORVTEMPORALXMP_EXCHANGE_MARKUP_TEXT_H
#define ORVTEMPORALXMP_EXCHANGE_MARKUP_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// Appends `text` as character data or an attribute value: the five markup characters become
// entities, control characters that XML cannot hold are dropped, and bytes that are not UTF-8
// become U+FFFD, so that whatever a marker's name holds, the document stays well-formed.
void AppendMarkupText(std::string* out, std::string_view text);

// `text` cut to at most `maxCharacters` characters (not bytes), with "…" in place of the
// rest; a character is never split.
std::string ElideText(std::string_view text, std::size_t maxCharacters);

// The number of characters (UTF-8 sequences) in `text`.
std::size_t CountCharacters(std::string_view text);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_MARKUP_TEXT_H
