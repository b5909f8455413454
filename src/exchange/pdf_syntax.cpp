/*
 * Splits PDF bytes into tokens and reads dictionaries from them into a flat list of keys and
 * values. ReadDictionary pulls tokens from NextToken, which skips white space and comments first,
 * and moves on by adding a token's or value's length to its start. Nested arrays and dictionaries
 * are not parsed, only stepped over by SkipComposite, which records their extent and element
 * count. Positions are offsets into the bytes passed in, so they mean something only with those
 * same bytes. Malformed input shows as a Bad token or a false return.
 */
#include "exchange/pdf_syntax.h"

#include <cctype>
#include <cstring>
#include <string>

namespace orvtemporalxmp::detail::pdf {

namespace {

// Catalogs, metadata streams and trailers have a handful of entries; a longer "dictionary" is
// not one of them, and the limit keeps a file of many broken dictionaries linear to search.
constexpr std::size_t kDictionaryLimit = 64 * 1024;
// Fifteen digits reach at most 999999999999999, which fits 64 bits, so ReadCount needs no overflow
// check while it multiplies.
constexpr std::size_t kMaxCountDigits = 15;

bool IsRegular(unsigned char c) {
    return !IsWhite(c) && !IsDelimiter(c);
}

// Returns -1 for a byte that is not a hex digit, which DecodedName uses to tell an escape from a
// plain '#'.
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "#xx" stands for the byte xx in a name.
std::string DecodedName(ByteView bytes, std::size_t from, std::size_t to) {
    std::string name;
    for (std::size_t at = from; at < to; ++at) {
        const unsigned char c = bytes.data[at];
        // Both digits must lie before `to`: "A#20B" becomes "A B", while "A#2" is too short and
        // keeps its '#'.
        if (c == '#' && to - at > 2 && HexValue(bytes.data[at + 1]) >= 0 &&
            HexValue(bytes.data[at + 2]) >= 0) {
            name +=
                static_cast<char>(HexValue(bytes.data[at + 1]) * 16 + HexValue(bytes.data[at + 2]));
            at += 2;
        } else {
            name += static_cast<char>(c);
        }
    }
    return name;
}

// Past the literal string opening at `at`, or `end` when it is never closed.
std::size_t PastLiteralString(ByteView bytes, std::size_t at, std::size_t end, bool* closed) {
    // The first byte read is the opening parenthesis, so depth is 1 before any ')' can lower it
    // and the decrement cannot wrap. For "(a(b)c)" it runs 1, 2, 1, 0 and the result is 7 bytes
    // past the start. An escaped parenthesis is stepped over and not counted.
    std::size_t depth = 0;
    for (; at < end; ++at) {
        const unsigned char c = bytes.data[at];
        if (c == '\\') {
            ++at; // the escaped byte, whatever it is
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            *closed = true;
            return at + 1;
        }
    }
    *closed = false;
    return end;
}

// Signs and decimal points do not pass. The digit limit is the one ReadCount applies, so
// ReadDictionary can ignore ReadCount's result for tokens accepted here.
bool IsInteger(const Token& token) {
    return token.kind == TokenKind::Regular && !token.text.empty() &&
           token.text.size() <= kMaxCountDigits &&
           token.text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsKeyword(const Token& token, const char* keyword) {
    return token.kind == TokenKind::Regular && token.text == keyword;
}

// What a dictionary or array may hold besides names, strings and nesting: numbers, the
// constants and the "R" of a reference. Any other keyword ("obj", "stream", "endobj") means
// the dictionary was never closed.
bool IsValueWord(const Token& token) {
    const std::string& text = token.text;
    if (text == "R" || text == "true" || text == "false" || text == "null") {
        return true;
    }
    return text.find_first_not_of("0123456789+-.") == std::string::npos;
}

// Past the array or dictionary opening with `open`; false when it is malformed or unclosed.
bool SkipComposite(ByteView bytes, const Token& open, std::size_t end, std::size_t limit,
                   Value* value) {
    std::size_t depth = 1;
    std::size_t at = open.at + open.length;
    while (depth > 0) {
        const Token token = NextToken(bytes, at, end);
        if (token.kind == TokenKind::End || token.kind == TokenKind::Bad || token.at > limit ||
            (token.kind == TokenKind::Regular && !IsValueWord(token))) {
            return false;
        }
        if (token.kind == TokenKind::ArrayOpen || token.kind == TokenKind::DictOpen) {
            // Only what stands directly inside the outer brackets is counted: "[1 [2 3] /A]" adds
            // 3. Tokens are counted, not values, so a reference "12 0 R" also adds 3.
            if (depth == 1) {
                ++value->elements;
            }
            ++depth;
        } else if (token.kind == TokenKind::ArrayClose || token.kind == TokenKind::DictClose) {
            --depth;
        } else if (depth == 1) {
            ++value->elements;
        }
        at = token.at + token.length;
    }
    value->length = at - value->at;
    return true;
}

} // namespace

bool IsWhite(unsigned char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsDelimiter(unsigned char c) {
    // strchr also matches the terminating null of its string, so a zero byte has to be ruled out
    // separately; IsWhite claims it.
    return std::strchr("()<>[]{}/%", c) != nullptr && c != 0;
}

std::size_t SkipSpace(ByteView bytes, std::size_t at, std::size_t end) {
    while (at < end) {
        if (IsWhite(bytes.data[at])) {
            ++at;
        } else if (bytes.data[at] == '%') {
            // The loop stops on the line end itself, which the outer loop then skips as white
            // space.
            while (at < end && bytes.data[at] != '\r' && bytes.data[at] != '\n') {
                ++at;
            }
        } else {
            break;
        }
    }
    return at;
}

// Accepts digits only, and writes `*value` only on success, so a caller's earlier value survives a
// failure.
bool ReadCount(ByteView bytes, std::size_t at, std::size_t length, std::uint64_t* value) {
    if (length == 0 || length > kMaxCountDigits || !bytes.Holds(at, length)) {
        return false;
    }
    std::uint64_t number = 0;
    for (std::size_t i = at; i < at + length; ++i) {
        if (std::isdigit(bytes.data[i]) == 0) {
            return false;
        }
        number = number * 10 + (bytes.data[i] - '0');
    }
    *value = number;
    return true;
}

Token NextToken(ByteView bytes, std::size_t at, std::size_t end) {
    Token token;
    at = SkipSpace(bytes, at, end);
    token.at = at;
    if (at >= end) {
        return token;
    }
    const unsigned char c = bytes.data[at];
    // Zero stands in when `c` is the last byte, so it matches neither "<<" nor ">>".
    const unsigned char next = end - at > 1 ? bytes.data[at + 1] : 0;
    std::size_t past = at + 1;
    if (c == '/') {
        // A delimiter ends a name, so "/Type/Catalog" gives two tokens without a space between
        // them.
        while (past < end && IsRegular(bytes.data[past])) {
            ++past;
        }
        token.kind = TokenKind::Name;
        token.text = DecodedName(bytes, at + 1, past);
    } else if (c == '<' && next == '<') {
        // Tested before the single '<', or a dictionary would be taken for a hex string.
        token.kind = TokenKind::DictOpen;
        past = at + 2;
    } else if (c == '>' && next == '>') {
        token.kind = TokenKind::DictClose;
        past = at + 2;
    } else if (c == '<') {
        past = FindByte(bytes, '>', at, end);
        token.kind = past < end ? TokenKind::String : TokenKind::Bad;
        past = past < end ? past + 1 : end;
    } else if (c == '(') {
        bool closed = false;
        past = PastLiteralString(bytes, at, end, &closed);
        token.kind = closed ? TokenKind::String : TokenKind::Bad;
    } else if (c == '[') {
        token.kind = TokenKind::ArrayOpen;
    } else if (c == ']') {
        token.kind = TokenKind::ArrayClose;
    } else if (c == '{' || c == '}') {
        token.kind = TokenKind::Regular; // PostScript braces: harmless where they stand
        token.text = std::string(1, static_cast<char>(c));
    } else if (IsDelimiter(c)) {
        token.kind = TokenKind::Bad; // ')' or '>' alone
    } else {
        while (past < end && IsRegular(bytes.data[past])) {
            ++past;
        }
        token.kind = TokenKind::Regular;
        token.text = bytes.Text(at, past - at);
    }
    // This is the length in the input, which for a name includes the slash and the undecoded
    // escapes, so it can exceed the length of `text`.
    token.length = past - at;
    return token;
}

// The search does not stop at the first match, so the last of several equal keys wins. The pointer
// leads into `entries` and is good only until they change.
const Value* Dictionary::Find(const char* key) const {
    const Value* found = nullptr;
    for (const auto& [name, value] : entries) {
        if (name == key) {
            found = &value;
        }
    }
    return found;
}

// Reads keys and values in turn up to the closing ">>". `dictionary->end` is set only on success;
// after a failure partway, `entries` may hold the pairs read so far.
bool ReadDictionary(ByteView bytes, std::size_t at, std::size_t end, Dictionary* dictionary) {
    if (!bytes.HasAt(at, "<<") || end > bytes.size) {
        return false;
    }
    // The limit bounds where a token may start, not where it ends. Comparing the difference avoids
    // adding to `at` before it is known to stay below `end`.
    const std::size_t limit = end - at > kDictionaryLimit ? at + kDictionaryLimit : end;
    dictionary->entries.clear();
    std::size_t position = at + 2;
    for (;;) {
        const Token key = NextToken(bytes, position, end);
        if (key.at > limit) {
            return false;
        }
        if (key.kind == TokenKind::DictClose) {
            dictionary->end = key.at + key.length;
            return true;
        }
        if (key.kind != TokenKind::Name) {
            return false;
        }
        const Token first = NextToken(bytes, key.at + key.length, end);
        Value value;
        value.at = first.at;
        value.length = first.length;
        switch (first.kind) {
        case TokenKind::Name:
            value.kind = Value::Kind::Name;
            value.name = first.text;
            break;
        case TokenKind::String:
            break;
        case TokenKind::ArrayOpen:
        case TokenKind::DictOpen:
            value.kind =
                first.kind == TokenKind::ArrayOpen ? Value::Kind::Array : Value::Kind::Other;
            if (!SkipComposite(bytes, first, end, limit, &value)) {
                return false;
            }
            break;
        case TokenKind::Regular: {
            if (!IsValueWord(first)) {
                return false;
            }
            if (!IsInteger(first)) {
                break;
            }
            ReadCount(bytes, first.at, first.length, &value.number);
            value.kind = Value::Kind::Integer;
            // "12 0 R" is a reference; "12 0" followed by anything else is two integers, and
            // the second is then read as the next key, which fails as it should.
            const Token second = NextToken(bytes, first.at + first.length, end);
            if (IsInteger(second)) {
                const Token r = NextToken(bytes, second.at + second.length, end);
                if (IsKeyword(r, "R")) {
                    value.kind = Value::Kind::Reference;
                    ReadCount(bytes, second.at, second.length, &value.generation);
                    // For "12 0 R" the length becomes 6 rather than 2, so reading resumes after
                    // the R. In "12 /Type" it stays 2 and the name is read again as the next key.
                    value.length = r.at + r.length - first.at;
                }
            }
            break;
        }
        // A key with no value ends up here, as in "<< /A >>", where the closing token comes
        // instead.
        default:
            return false;
        }
        dictionary->entries.emplace_back(key.text, value);
        // Uses the value's length, not the first token's, since SkipComposite or a reference may
        // have widened it.
        position = value.at + value.length;
    }
}

} // namespace orvtemporalxmp::detail::pdf
