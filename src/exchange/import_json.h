// Reading the JSON of an import: parse errors with line and column, members looked up with
// their path ("segments[3].words[2].start") in every message.
#ifndef ORVTEMPORALXMP_EXCHANGE_IMPORT_JSON_H
#define ORVTEMPORALXMP_EXCHANGE_IMPORT_JSON_H

#include "exchange/import_support.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

using ImportJson = nlohmann::json;

// How deep arrays and objects may nest in a file read here. No format read needs more than a
// few dozen levels; writing a value out again, and the readers that walk one, recurse once per
// level, so a hostile file nested a million deep would exhaust the stack.
constexpr std::size_t kMaxJsonNesting = 512;

// Where `text` first opens an array or object deeper than kMaxJsonNesting, as a byte offset,
// or npos when it never does. Only brackets outside strings count; the text need not be valid.
std::size_t JsonTooDeepAt(std::string_view text);

// The whole input as one JSON value (a leading byte order mark skipped); malformed JSON, or
// JSON nested deeper than kMaxJsonNesting, fails with kXMPErr_BadParse at "line:column".
ImportJson ParseImportJson(const ImportContext& context, std::string_view bytes);

// "path.key", and "path[index]"; a member of the top value has no leading dot.
std::string MemberPath(const std::string& path, const char* key);
std::string ItemPath(const std::string& path, std::size_t index);

// The member `key` of `object` (which the caller has checked is an object), or null.
const ImportJson* FindMember(const ImportJson& object, const char* key);

// The member `key` of `object` that must be there and be of the kind named; fails with
// kXMPErr_BadParse naming its path otherwise.
const ImportJson& RequiredObject(const ImportContext& context, const std::string& path,
                                 const ImportJson& object, const char* key);
const ImportJson& RequiredArray(const ImportContext& context, const std::string& path,
                                const ImportJson& object, const char* key);
// A string member, or "" when absent (`required` false); a member of another kind fails.
std::string StringMember(const ImportContext& context, const std::string& path,
                         const ImportJson& object, const char* key, bool required);

// A number as the shortest decimal text that reads back the same value ("0.1", "12", "1e-05").
std::string NumberText(const ImportJson& number);

// The ticks of a number of seconds that must be there (`required`) or may be absent (then
// *present is set false); a member that is not a number fails naming its path.
std::int64_t SecondsMember(const ImportContext& context, const std::string& path,
                           const ImportJson& object, const char* key, bool required,
                           bool* present = nullptr);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_IMPORT_JSON_H
