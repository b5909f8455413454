// Names as the RDF/XML reader sees them: expat's namespace triplets split into their parts,
// and the per-parse table that turns a namespace URI into the prefix the registry uses for it.
//
// expat runs with namespace processing and returns names as
//   "uri" kXmlNameSeparator "local" [kXmlNameSeparator "prefix"]
// and a bare "local" for names in no namespace. The separator is U+0001, which XML 1.0 allows
// neither in names nor (even as a character reference) in the attribute values that declare
// namespace URIs, so splitting on it is unambiguous.
#ifndef ORVTEMPORALXMP_XMP_RDF_PARSER_NAMES_H
#define ORVTEMPORALXMP_XMP_RDF_PARSER_NAMES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvtemporalxmp::detail {

constexpr char kXmlNameSeparator = '\x01';

struct XmlName {
    std::string_view uri;    // empty for a name in no namespace
    std::string_view local;  // never empty
    std::string_view prefix; // the prefix written in the document; empty for the default one

    bool Is(std::string_view nsURI, std::string_view localName) const {
        return uri == nsURI && local == localName;
    }
};

// Splits one expat name (NUL-terminated) into its parts; the views point into `raw`.
XmlName SplitXmlName(const char* raw);

// Answers the registered prefix for each namespace URI met in one document. A URI seen for the
// first time is registered with the prefix the document used for it; the registry renames it
// when another URI already holds that prefix. Lookups of the same few URIs repeat for every
// element, so the last answers are kept in a small ring that compares views without building a
// string.
class NamespacePrefixCache {
public:
    // The registered prefix (without ':') for `name.uri`, registering the URI when needed.
    const std::string& PrefixFor(const XmlName& name);

    // "prefix:local" for a name in a namespace.
    std::string QualifiedName(const XmlName& name);

private:
    struct Recent {
        std::string_view uri; // points into m_prefixes' key, stable across rehashing
        const std::string* prefix = nullptr;
    };
    static constexpr std::size_t kRecentSlots = 8;

    std::unordered_map<std::string, std::string> m_prefixes;
    Recent m_recent[kRecentSlots];
    std::size_t m_nextSlot = 0;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_RDF_PARSER_NAMES_H
