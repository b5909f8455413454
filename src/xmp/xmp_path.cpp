/*
 * Turns property paths and single names into steps that carry a namespace URI and a qualified name
 * with its registered prefix. ExpandXmpPath scans the text from left to right and hands each name
 * to ResolveName, which answers from a small cache held by each thread or goes through the
 * namespace registry. Parsed steps go through AppendStep, so the path's text is rebuilt from the
 * resolved steps rather than copied from the input. MakeFieldStep and MakeQualifierStep use the
 * same resolver for one name without a path around it.
 */
#include "xmp/xmp_path.h"

#include "xmp/namespace_registry.h"
#include "xmp/tree_depth.h"
#include "xmp/xml_names.h"

#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <charconv>
#include <utility>

namespace orvtemporalxmp::detail {
namespace {

// Far beyond any array this layer can hold, and small enough that the digits never overflow.
constexpr std::size_t kMaxArrayIndex = 1000000000;

// A path cannot name a node deeper than a tree may nest.
constexpr std::size_t kMaxPathSteps = kMaxTreeDepth;

[[noreturn]] void ThrowPathError(int id, const std::string& what, std::string_view path) {
    throw XMP_Error(id, what + " in path '" + std::string(path) + "'");
}

bool IsReservedFieldNamespace(const InternedURI& uri) {
    static const InternedURI rdf(kXMP_NS_RDF);
    static const InternedURI xml(kXMP_NS_XML);
    return uri == rdf || uri == xml;
}

// Hosts name the same few properties and fields in call after call. A name resolved once
// resolves the same way for as long as the process runs (the registry only ever adds), so each
// thread keeps its last few answers and skips the checks and lookups for them.
class RecentNames {
public:
    // The default URI is part of the key because a bare name such as "title" means something else
    // in each schema namespace. Fills in only the namespace and the name; the step's kind and
    // index stay as they were.
    bool Find(std::string_view token, std::string_view defaultURI, XmpPathStep* step) const {
        for (const Entry& entry : m_entries) {
            if (entry.used && entry.token == token && entry.defaultURI == defaultURI) {
                step->nsURI = entry.uri;
                step->name = entry.name;
                return true;
            }
        }
        return false;
    }
    // Overwrites the slots in turn, whether or not they were used lately: with 8 slots, the ninth
    // name remembered replaces the first.
    void Remember(std::string_view token, std::string_view defaultURI, const XmpPathStep& step) {
        Entry& entry = m_entries[m_next];
        m_next = (m_next + 1) % kSize;
        entry.used = true;
        entry.token.assign(token);
        entry.defaultURI.assign(defaultURI);
        entry.uri = step.nsURI;
        entry.name = step.name;
    }

private:
    static constexpr std::size_t kSize = 8;
    struct Entry {
        bool used = false;
        std::string token;
        std::string defaultURI;
        InternedURI uri;
        std::string name;
    };
    Entry m_entries[kSize];
    std::size_t m_next = 0;
};

void ResolveNameUncached(std::string_view token, const char* defaultURI, std::string_view path,
                         XmpPathStep* step);

// Resolves "prefix:local" (or "local" with `defaultURI`) to a namespace URI and qualified name.
void ResolveName(std::string_view token, const char* defaultURI, std::string_view path,
                 XmpPathStep* step) {
    // One cache per thread needs no lock. A name that fails to resolve throws before Remember
    // runs, so failures are never cached and a prefix registered later is found on the next try.
    thread_local RecentNames recent;
    // Null and empty defaults share one key, which works because ResolveNameUncached treats them
    // alike.
    const std::string_view defaultText = defaultURI != nullptr ? defaultURI : "";
    if (!recent.Find(token, defaultText, step)) {
        ResolveNameUncached(token, defaultURI, path, step);
        recent.Remember(token, defaultText, *step);
    }
}

void ResolveNameUncached(std::string_view token, const char* defaultURI, std::string_view path,
                         XmpPathStep* step) {
    // Splits at the first colon, so "a:b:c" leaves "b:c" as the local part, which is no NCName and
    // is refused.
    const std::size_t colon = token.find(':');
    std::string_view prefix;
    std::string_view local = token;
    if (colon != std::string_view::npos) {
        prefix = token.substr(0, colon);
        local = token.substr(colon + 1);
    }
    if (!IsXmlNCName(local) || (colon != std::string_view::npos && !IsXmlNCName(prefix))) {
        ThrowPathError(kXMPErr_BadXPath, "Invalid name '" + std::string(token) + "'", path);
    }
    if (colon != std::string_view::npos) {
        const InternedURI* uri = URIForPrefix(prefix);
        if (uri == nullptr) {
            ThrowPathError(kXMPErr_BadSchema,
                           "Unknown namespace prefix '" + std::string(prefix) + "'", path);
        }
        // With a schema namespace given, a prefix may only confirm it, not override it; a null or
        // empty default lets the prefix decide alone.
        if (defaultURI != nullptr && *defaultURI != '\0' && *uri != defaultURI) {
            ThrowPathError(kXMPErr_BadSchema,
                           "Prefix '" + std::string(prefix) + "' does not name namespace '" +
                               defaultURI + "'",
                           path);
        }
        step->nsURI = *uri;
        step->name.assign(token);
    } else {
        if (defaultURI == nullptr || *defaultURI == '\0') {
            ThrowPathError(kXMPErr_BadSchema, "Name '" + std::string(token) + "' needs a prefix",
                           path);
        }
        const InternedURI* registered = PrefixForURI(defaultURI);
        if (registered == nullptr) {
            ThrowPathError(kXMPErr_BadSchema,
                           "Unregistered namespace URI '" + std::string(defaultURI) + "'", path);
        }
        // Takes the registry's own handle for the URI by going back through the prefix just found.
        // The result is spelled like a prefixed name: "title" in the namespace registered under
        // "dc" becomes "dc:title", 2 + 1 + 5 = 8 bytes.
        step->nsURI = *URIForPrefix(registered->view());
        step->name.reserve(registered->size() + 1 + local.size());
        step->name.assign(registered->view()).append(1, ':').append(local);
    }
}

// Called for the first step and for fields but not for qualifiers, which is what lets "/?xml:lang"
// and "/?rdf:type" through.
void CheckFieldNamespace(const XmpPathStep& step, std::string_view path) {
    if (IsReservedFieldNamespace(step.nsURI)) {
        ThrowPathError(kXMPErr_BadXPath,
                       "'" + step.name + "' is reserved by RDF/XML and cannot name a property",
                       path);
    }
}

void ParseIndex(std::string_view body, std::string_view path, XmpPathStep* step) {
    if (body == "last()") {
        step->kind = XmpStepKind::Last;
        return;
    }
    if (body.empty()) {
        ThrowPathError(kXMPErr_BadXPath, "Empty array index", path);
    }
    std::size_t value = 0;
    for (const char c : body) {
        if (c < '0' || c > '9') {
            ThrowPathError(kXMPErr_BadXPath, "Invalid array index '[" + std::string(body) + "]'",
                           path);
        }
        // The limit is tested after every digit, so a long run of digits stops early. Leading
        // zeros add nothing: "[007]" gives 0, 0, then 7.
        value = value * 10 + static_cast<std::size_t>(c - '0');
        if (value > kMaxArrayIndex) {
            ThrowPathError(kXMPErr_BadXPath, "Array index too large", path);
        }
    }
    if (value == 0) {
        ThrowPathError(kXMPErr_BadXPath, "Array index must be at least 1", path);
    }
    step->kind = XmpStepKind::Index;
    step->index = value;
}

} // namespace

void AppendStepText(std::string* text, const XmpPathStep& step) {
    switch (step.kind) {
    case XmpStepKind::Field:
        if (!text->empty()) {
            text->push_back('/');
        }
        text->append(step.name);
        break;
    case XmpStepKind::Qualifier:
        text->append("/?");
        text->append(step.name);
        break;
    case XmpStepKind::Index: {
        // Room for '[', the 20 digits of the largest 64-bit index and ']'. to_chars gets an end
        // one short of the buffer, which keeps a byte for the closing bracket.
        char digits[24];
        digits[0] = '[';
        char* end = std::to_chars(digits + 1, digits + sizeof digits - 1, step.index).ptr;
        *end++ = ']';
        text->append(digits, static_cast<std::size_t>(end - digits));
        break;
    }
    case XmpStepKind::Last:
        text->append("[last()]");
        break;
    }
}

void AppendStep(XmpPath* path, XmpPathStep step) {
    // The text is written first because the move below leaves the step's name unspecified.
    AppendStepText(&path->text, step);
    path->steps.push_back(std::move(step));
}

XmpPath ExpandXmpPath(const char* schemaNS, const char* pathText) {
    if (schemaNS == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null schema namespace URI");
    }
    if (pathText == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null property path");
    }
    const std::string_view path(pathText);
    if (path.empty()) {
        throw XMP_Error(kXMPErr_BadXPath, "Empty property path");
    }
    XmpPath result;
    // One allocation for the steps: every step but the first starts with '/' or '['.
    std::size_t stepCount = 1;
    for (const char c : path) {
        stepCount += c == '/' || c == '[' ? 1 : 0;
    }
    // Counts "dc:title[1]/?xml:lang" as 1 + 2 = 3. The cap keeps a path full of slashes from
    // reserving more than can be used; the extra 1 is for the step that goes over the limit, which
    // is appended before the size is checked.
    result.steps.reserve(std::min(stepCount, kMaxPathSteps + 1));
    result.text.reserve(path.size());
    std::size_t pos = 0;
    // Stops at '/', '[' or the end and may return an empty text, as for "a:b//c:d"; the colon and
    // name checks that follow refuse it.
    const auto readName = [&]() {
        const std::size_t start = pos;
        while (pos < path.size() && path[pos] != '/' && path[pos] != '[') {
            ++pos;
        }
        return path.substr(start, pos - start);
    };

    XmpPathStep first;
    ResolveName(readName(), schemaNS, path, &first);
    CheckFieldNamespace(first, path);
    AppendStep(&result, std::move(first));

    bool ended = false; // a qualifier step ends the path
    while (pos < path.size()) {
        if (ended) {
            ThrowPathError(kXMPErr_BadXPath, "A qualifier step must end the path", path);
        }
        XmpPathStep step;
        if (path[pos] == '[') {
            const std::size_t close = path.find(']', pos);
            if (close == std::string_view::npos) {
                ThrowPathError(kXMPErr_BadXPath, "Missing ']'", path);
            }
            ParseIndex(path.substr(pos + 1, close - pos - 1), path, &step);
            pos = close + 1;
        } else if (path[pos] == '/') {
            ++pos;
            const bool qualifier = pos < path.size() && path[pos] == '?';
            if (qualifier) {
                ++pos;
            }
            const std::string_view token = readName();
            // Tested here so that a bare or empty step is a kXMPErr_BadXPath; ResolveName with a
            // null default would reject a bare name as kXMPErr_BadSchema. Unlike the first step,
            // later ones get no namespace from the schema.
            if (token.find(':') == std::string_view::npos) {
                ThrowPathError(kXMPErr_BadXPath, "Step '" + std::string(token) + "' needs a prefix",
                               path);
            }
            ResolveName(token, nullptr, path, &step);
            if (qualifier) {
                step.kind = XmpStepKind::Qualifier;
                ended = true;
            } else {
                CheckFieldNamespace(step, path);
            }
        } else {
            // Reached only right after a ']', as in "dc:title[1]x", because a name runs up to the
            // next '/' or '['.
            ThrowPathError(kXMPErr_BadXPath,
                           "Unexpected character '" + std::string(1, path[pos]) + "'", path);
        }
        AppendStep(&result, std::move(step));
        if (result.steps.size() > kMaxPathSteps) {
            ThrowPathError(kXMPErr_BadXPath, "Too many steps", path);
        }
    }
    return result;
}

namespace {

// The name doubles as the path in error messages. An empty URI is refused up front because
// ResolveName would otherwise accept any registered prefix in its place.
XmpPathStep MakeNamedStep(const char* nsURI, const char* name, XmpStepKind kind) {
    if (nsURI == nullptr || name == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null namespace URI or name");
    }
    if (*nsURI == '\0') {
        throw XMP_Error(kXMPErr_BadSchema, "Empty namespace URI");
    }
    XmpPathStep step;
    ResolveName(name, nsURI, name, &step);
    step.kind = kind;
    return step;
}

} // namespace

XmpPathStep MakeFieldStep(const char* nsURI, const char* name) {
    XmpPathStep step = MakeNamedStep(nsURI, name, XmpStepKind::Field);
    CheckFieldNamespace(step, name);
    return step;
}

XmpPathStep MakeQualifierStep(const char* nsURI, const char* name) {
    return MakeNamedStep(nsURI, name, XmpStepKind::Qualifier);
}

} // namespace orvtemporalxmp::detail
