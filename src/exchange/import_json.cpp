#include "exchange/import_json.h"

#include <orvtemporalxmp/xmp_types.h>

namespace orvtemporalxmp::detail {

namespace {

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

[[noreturn]] void FailKind(const ImportContext& context, const std::string& path,
                           const char* wanted, const ImportJson* value) {
    context.Fail(kXMPErr_BadParse, path,
                 value == nullptr
                     ? std::string("missing ") + wanted
                     : std::string("should be ") + wanted + ", not " + KindName(*value));
}

} // namespace

ImportJson ParseImportJson(const ImportContext& context, std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    try {
        return ImportJson::parse(bytes.begin(), bytes.end());
    } catch (const ImportJson::parse_error& error) {
        // Where it failed, as a reader counts: lines from 1, columns from 1 in bytes.
        const std::size_t failedAt = error.byte == 0 ? 0 : error.byte - 1;
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t at = 0; at < failedAt && at < bytes.size(); ++at) {
            if (bytes[at] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string reason = error.what();
        const std::size_t detail = reason.find(": ", reason.find("column"));
        if (detail != std::string::npos) {
            reason = reason.substr(detail + 2);
        }
        context.Fail(kXMPErr_BadParse, std::to_string(line) + ":" + std::to_string(column),
                     "malformed JSON: " + reason);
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
    return context.SecondsToTicks(MemberPath(path, key), NumberText(*member));
}

} // namespace orvtemporalxmp::detail
