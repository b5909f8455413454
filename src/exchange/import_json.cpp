/*
 * Parses the JSON of an import and reads typed members from it, with errors that say where the
 * trouble is. ParseImportJson checks the nesting depth before it parses and reports a line and
 * column. After that, callers carry a path down with MemberPath and ItemPath, and the member
 * readers put it in their messages through FailKind. The pointers and references they return point
 * into the parsed value, which must outlive them.
 */
#include "exchange/import_json.h"

#include <orvtemporalxmp/xmp_types.h>

namespace orvtemporalxmp::detail {

namespace {

// Numbers are tested first because the library has separate types for signed, unsigned and
// floating-point numbers.
const char* KindName(const ImportJson& value) {
    if (value.is_number()) {
        return "a number";
    }
    switch (value.type()) {
    case ImportJson::value_t::null:
        return "null";
    case ImportJson::value_t::object:
        return "an object";
    case ImportJson::value_t::array:
        return "an array";
    case ImportJson::value_t::string:
        return "a string";
    case ImportJson::value_t::boolean:
        return "a boolean";
    default:
        return "not a JSON value";
    }
}

// A null `value` means that the member is absent: "missing an array" against "should be an array,
// not a string". Callers use the member right after this check, so it must never return.
[[noreturn]] void FailKind(const ImportContext& context, const std::string& path,
                           const char* wanted, const ImportJson* value) {
    context.Fail(kXMPErr_BadParse, path,
                 value == nullptr
                     ? std::string("missing ") + wanted
                     : std::string("should be ") + wanted + ", not " + KindName(*value));
}

// "line:column" of a byte offset, as a reader counts: lines from 1, columns from 1 in bytes.
std::string PlaceOf(std::string_view bytes, std::size_t offset) {
    // Counts up to `offset` or the end of the text, whichever comes first. In "{\n x", offset 3
    // gives "2:2".
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t at = 0; at < offset && at < bytes.size(); ++at) {
        if (bytes[at] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

} // namespace

// A plain loop with a counter rather than recursion, so its own stack use does not grow with the
// nesting it measures.
std::size_t JsonTooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\') {
                ++at;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonNesting) {
                return at;
            }
        } else if ((c == ']' || c == '}') && depth != 0) {
            // A stray closing bracket at depth 0 is passed over, as the unsigned depth would wrap;
            // the parser deals with it later.
            --depth;
        }
    }
    return std::string_view::npos;
}

ImportJson ParseImportJson(const ImportContext& context, std::string_view bytes) {
    // Removed before any position is worked out, so columns on the first line do not count the
    // mark.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    const std::size_t tooDeep = JsonTooDeepAt(bytes);
    if (tooDeep != std::string_view::npos) {
        context.Fail(kXMPErr_BadParse, PlaceOf(bytes, tooDeep),
                     "JSON nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    }
    try {
        return ImportJson::parse(bytes.begin(), bytes.end());
    } catch (const ImportJson::parse_error& error) {
        // The library counts bytes from 1 and PlaceOf takes an offset from 0, so byte 5 becomes
        // offset 4; 0 stays 0.
        const std::size_t failedAt = error.byte == 0 ? 0 : error.byte - 1;
        std::string reason = error.what();
        const std::size_t detail = reason.find(": ", reason.find("column"));
        if (detail != std::string::npos) {
            reason = reason.substr(detail + 2);
        }
        context.Fail(kXMPErr_BadParse, PlaceOf(bytes, failedAt), "malformed JSON: " + reason);
    } catch (const ImportJson::out_of_range&) {
        // A number too large for a double: well-formed JSON, but no time or probability.
        context.Fail(kXMPErr_BadParse, "", "malformed JSON: a number too large to read");
    }
}

std::string MemberPath(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

std::string ItemPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

const ImportJson* FindMember(const ImportJson& object, const char* key) {
    // A member whose value is JSON null is still found, so a null pointer here means only that the
    // key is absent.
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const ImportJson& RequiredObject(const ImportContext& context, const std::string& path,
                                 const ImportJson& object, const char* key) {
    const ImportJson* member = FindMember(object, key);
    if (member == nullptr || !member->is_object()) {
        FailKind(context, MemberPath(path, key), "an object", member);
    }
    return *member;
}

const ImportJson& RequiredArray(const ImportContext& context, const std::string& path,
                                const ImportJson& object, const char* key) {
    const ImportJson* member = FindMember(object, key);
    if (member == nullptr || !member->is_array()) {
        FailKind(context, MemberPath(path, key), "an array", member);
    }
    return *member;
}

std::string StringMember(const ImportContext& context, const std::string& path,
                         const ImportJson& object, const char* key, bool required) {
    const ImportJson* member = FindMember(object, key);
    // Only an absent key gives "". An explicit null fails as a wrong kind even when the member is
    // optional, unlike in SecondsMember.
    if (member == nullptr && !required) {
        return "";
    }
    if (member == nullptr || !member->is_string()) {
        FailKind(context, MemberPath(path, key), "a string", member);
    }
    return member->get<std::string>();
}

std::string NumberText(const ImportJson& number) {
    // The writer prints integers as they are and other numbers as the shortest text that reads
    // back the same double, which is the text a recogniser printed for them.
    return number.dump();
}

std::int64_t SecondsMember(const ImportContext& context, const std::string& path,
                           const ImportJson& object, const char* key, bool required,
                           bool* present) {
    // Null counts as absent here: an optional member gives 0, and a required one fails. As 0 is
    // also a real time, a caller that must tell the two apart has to pass `present`.
    const ImportJson* member = FindMember(object, key);
    if (present != nullptr) {
        *present = member != nullptr && !member->is_null();
    }
    if (!required && (member == nullptr || member->is_null())) {
        return 0;
    }
    if (member == nullptr || !member->is_number()) {
        FailKind(context, MemberPath(path, key), "a number of seconds", member);
    }
    // The decimal text is handed on instead of the double, so 0.1 is converted from "0.1" and not
    // from its nearest binary value.
    return context.SecondsToTicks(MemberPath(path, key), NumberText(*member));
}

} // namespace orvtemporalxmp::detail
