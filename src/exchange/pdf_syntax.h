// The little of PDF's object syntax the metadata search needs: tokens, and the top-level
// entries of a dictionary.
//
// Nothing here recurses: nested dictionaries and arrays are skipped by counting their depth,
// so a file nesting them a million deep costs time, not stack.
#ifndef ORVTEMPORALXMP_EXCHANGE_PDF_SYNTAX_H
#define ORVTEMPORALXMP_EXCHANGE_PDF_SYNTAX_H

#include "exchange/media_bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail::pdf {

bool IsWhite(unsigned char c);
bool IsDelimiter(unsigned char c);

// Past whitespace and comments from `at`, never past `end`.
std::size_t SkipSpace(ByteView bytes, std::size_t at, std::size_t end);

// A non-negative integer of at most 15 digits (enough for any offset, length or object
// number in a file we can hold), in [at, at + length). False for anything else.
bool ReadCount(ByteView bytes, std::size_t at, std::size_t length, std::uint64_t* value);

enum class TokenKind {
    Name,       // "/Type": `text` holds the decoded name without the slash
    Regular,    // a number or a keyword: `text` holds it as written
    String,     // "(...)" or "<...>"
    DictOpen,   // "<<"
    DictClose,  // ">>"
    ArrayOpen,  // "["
    ArrayClose, // "]"
    End,        // nothing left before the end
    Bad,        // a stray delimiter, an unterminated string
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::size_t at = 0;
    std::size_t length = 0;
    std::string text;
};

Token NextToken(ByteView bytes, std::size_t at, std::size_t end);

// One dictionary value, as much of it as the search needs.
struct Value {
    enum class Kind { Name, Integer, Reference, Array, Other };
    Kind kind = Kind::Other;
    std::string name;             // Kind::Name
    std::uint64_t number = 0;     // Kind::Integer, or the object number of a Kind::Reference
    std::uint64_t generation = 0; // Kind::Reference
    std::size_t elements = 0;     // Kind::Array: its tokens at the top level (0: empty)
    std::size_t at = 0;           // the value's text in the input
    std::size_t length = 0;
};

struct Dictionary {
    std::vector<std::pair<std::string, Value>> entries;
    std::size_t end = 0; // just past its ">>"

    // The value of `key`, or null. When a key is repeated the last one counts.
    const Value* Find(const char* key) const;
};

// The dictionary whose "<<" stands at `at`. False when it is malformed, runs past `end`, or
// is longer than any dictionary the search has a use for.
bool ReadDictionary(ByteView bytes, std::size_t at, std::size_t end, Dictionary* dictionary);

} // namespace orvtemporalxmp::detail::pdf

#endif // ORVTEMPORALXMP_EXCHANGE_PDF_SYNTAX_H
