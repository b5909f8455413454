// XMP paths: the text form ("Pantry[3]/xmpMM:Ingredients[last()]/stRef:instanceID",
// "dc:title[1]/?xml:lang") parsed into steps whose namespaces are resolved to URIs.
//
//   first step   name in the schema namespace, with or without its prefix; may carry [..]
//   /p:name      struct field in the namespace registered for p
//   [N], [last() ] array item N (from 1), the last item
//   /?p:name     qualifier; ends the path
//
// Names must be XML names; properties and fields may not live in the rdf or xml namespaces,
// whose names RDF/XML reserves. Qualifiers may be any name, including xml:lang and rdf:type.
#ifndef ORVTEMPORALXMP_XMP_XMP_PATH_H
#define ORVTEMPORALXMP_XMP_XMP_PATH_H

#include "xmp/interned_uri.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {

enum class XmpStepKind { Field, Qualifier, Index, Last };

struct XmpPathStep {
    XmpStepKind kind = XmpStepKind::Field;
    InternedURI nsURI;     // Field and Qualifier
    std::string name;      // Field and Qualifier: "prefix:local" with the registered prefix
    std::size_t index = 0; // Index: from 1
};

// The steps of a path. Paths are parsed for every property call and most have a few steps, so
// the first ones live inside the object and only longer paths allocate.
class XmpSteps {
public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    XmpPathStep& operator[](std::size_t i) {
        return i < kInline ? m_inline[i] : m_more[i - kInline];
    }
    const XmpPathStep& operator[](std::size_t i) const {
        return i < kInline ? m_inline[i] : m_more[i - kInline];
    }
    XmpPathStep& front() { return (*this)[0]; }
    const XmpPathStep& front() const { return (*this)[0]; }
    XmpPathStep& back() { return (*this)[m_size - 1]; }
    const XmpPathStep& back() const { return (*this)[m_size - 1]; }

    void push_back(XmpPathStep step) {
        if (m_size < kInline) {
            m_inline[m_size] = std::move(step);
        } else {
            m_more.push_back(std::move(step));
        }
        ++m_size;
    }
    void pop_back() {
        --m_size;
        if (m_size >= kInline) {
            m_more.pop_back();
        } else {
            m_inline[m_size] = XmpPathStep();
        }
    }
    void reserve(std::size_t count) {
        if (count > kInline) {
            m_more.reserve(count - kInline);
        }
    }

private:
    static constexpr std::size_t kInline = 4;
    std::size_t m_size = 0;
    XmpPathStep m_inline[kInline];
    std::vector<XmpPathStep> m_more; // the steps after the inline ones
};

struct XmpPath {
    XmpSteps steps;
    std::string text; // the path as written back from the steps, for messages and iteration
};

// Parses `path` in the schema namespace `schemaNS` (which may be empty when the first step
// carries a prefix). Throws XMP_Error: kXMPErr_BadParam for null arguments, kXMPErr_BadSchema
// for unregistered namespaces and prefixes or a prefix that names another namespace than
// `schemaNS`, kXMPErr_BadXPath for anything else that is not a valid path.
XmpPath ExpandXmpPath(const char* schemaNS, const char* path);

// The steps that name a field or a qualifier `name` ("local" or "prefix:local" with the prefix
// registered for `nsURI`) in `nsURI`. Same errors as ExpandXmpPath.
XmpPathStep MakeFieldStep(const char* nsURI, const char* name);
XmpPathStep MakeQualifierStep(const char* nsURI, const char* name);

// Appends a step to a path, keeping its text in step.
void AppendStep(XmpPath* path, XmpPathStep step);

// The text of one step as it follows the path before it: "/p:name", "[3]", "[last()]", "/?p:q".
void AppendStepText(std::string* text, const XmpPathStep& step);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_XMP_PATH_H
