// Names as the RDF/XML reader sees them: expat's namespace triplets split into their parts,
// and the per-parse table that keeps each distinct name once, with the form the tree stores it
// in.
//
// expat runs with namespace processing and returns names as
//   "uri" kXmlNameSeparator "local" [kXmlNameSeparator "prefix"]
// and a bare "local" for names in no namespace. The separator is U+0001, which XML 1.0 allows
// neither in names nor (even as a character reference) in the attribute values that declare
// namespace URIs, so splitting on it is unambiguous.
#ifndef ORVTEMPORALXMP_XMP_RDF_PARSER_NAMES_H
#define ORVTEMPORALXMP_XMP_RDF_PARSER_NAMES_H

#include "xmp/interned_name.h"
#include "xmp/interned_uri.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvtemporalxmp::detail {

constexpr char kXmlNameSeparator = '\x01';

// A name as a node of the tree carries it. The table makes one per distinct name of a
// document, so two names are the same exactly when their PropertyName is. Both parts are
// handles made once here: naming a node copies them, without looking the text up again.
struct PropertyName {
    NodeName qualified; // "prefix:local" with the prefix the registry uses for the URI
    InternedURI uri;
};

struct XmlName {
    std::string_view uri;    // empty for a name in no namespace
    std::string_view local;  // never empty
    std::string_view prefix; // the prefix written in the document; empty for the default one
    // Set by NameTable::PropertyOf the first time the name is given to a node.
    mutable const PropertyName* property = nullptr;

    bool Is(std::string_view nsURI, std::string_view localName) const {
        return uri == nsURI && local == localName;
    }
};

// Splits one expat name (NUL-terminated) into its parts; the views point into `raw`.
XmlName SplitXmlName(const char* raw);

// The names of one document. A document repeats a few dozen names for every element, so each
// distinct name is split, resolved to its registered prefix and made into the text nodes carry
// once; every later element finds it by one lookup. Names mostly come in the order they came
// before (the fields of one marker after another), so the name that followed the last one the
// previous time is tried first, with a comparison and no hash.
class NameTable {
public:
    // The parts of one expat name (NUL-terminated). Equal texts give the same XmlName, valid as
    // long as the table.
    const XmlName& Find(const char* raw);

    // The name as nodes carry it. A namespace URI seen for the first time is registered with the
    // prefix the document used for it; the registry renames it when another URI already holds
    // that prefix.
    const PropertyName& PropertyOf(const XmlName& name);

private:
    struct Entry {
        std::string raw;
        std::size_t hash = 0;
        XmlName name;                        // views into `raw`
        mutable const Entry* next = nullptr; // the name found after this one the last time
    };

    const std::string& PrefixFor(std::string_view uri, std::string_view documentPrefix);
    void Rehash();

    const Entry& Lookup(const char* raw);

    std::deque<Entry> m_entries;       // a deque never moves what it holds, so the views stay valid
    std::vector<const Entry*> m_slots; // open addressing, null when free
    const Entry* m_last = nullptr;
    std::unordered_map<std::string, std::string> m_prefixes;    // URI -> registered prefix
    std::unordered_map<std::string, PropertyName> m_properties; // by qualified name
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_RDF_PARSER_NAMES_H
