#include "xmp/namespace_registry.h"

#include "xmp/xml_names.h"

#include <orvtemporalxmp/xmp_namespaces.h>

#include <string>
#include <unordered_map>

namespace orvtemporalxmp::detail {
namespace {

// The URI that XML reserves for namespace declarations themselves; it can never be a
// property namespace.
constexpr std::string_view kXmlnsURI = "http://www.w3.org/2000/xmlns/";

struct StandardNamespace {
    const char* uri;
    const char* prefix;
};

constexpr StandardNamespace kStandardNamespaces[] = {
    {kXMP_NS_XML, "xml"},
    {kXMP_NS_RDF, "rdf"},
    {kXMP_NS_Meta, "x"},
    {kXMP_NS_XMP, "xmp"},
    {kXMP_NS_XMP_MM, "xmpMM"},
    {kXMP_NS_DM, "xmpDM"},
    {kXMP_NS_XMP_ResourceRef, "stRef"},
    {kXMP_NS_XMP_ResourceEvent, "stEvt"},
    {kXMP_NS_DC, "dc"},
    {kXMP_NS_XMP_Rights, "xmpRights"},
    {kXMP_NS_XMP_BJ, "xmpBJ"},
    {kXMP_NS_XMP_T_PG, "xmpTPg"},
    {kXMP_NS_XMP_Dimensions, "stDim"},
    {kXMP_NS_XMP_Version, "stVer"},
    {kXMP_NS_XMP_Job, "stJob"},
    {kXMP_NS_XMP_Font, "stFnt"},
    {kXMP_NS_PDF, "pdf"},
    {kXMP_NS_Photoshop, "photoshop"},
    {kXMP_NS_TIFF, "tiff"},
    {kXMP_NS_EXIF, "exif"},
    {kXMP_NS_EXIF_Aux, "aux"},
    {kXMP_NS_IPTCCore, "Iptc4xmpCore"},
};

// Keys and values are interned texts, so lookups take a string_view without building a
// std::string, and an answer is a handle that nodes and path steps keep as it is.
struct Registry {
    std::unordered_map<std::string_view, InternedURI> prefixByURI;
    std::unordered_map<std::string_view, InternedURI> uriByPrefix;

    Registry() {
        for (const StandardNamespace& entry : kStandardNamespaces) {
            Add(InternedURI(entry.uri), InternedURI(entry.prefix));
        }
    }

    void Add(const InternedURI& uri, const InternedURI& prefix) {
        prefixByURI.emplace(uri.view(), prefix);
        uriByPrefix.emplace(prefix.view(), uri);
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Paths name the same few namespaces over and over, and a hash of a whole URI costs more than
// comparing it with a few recent answers. Entries are never removed from the registry, so a
// remembered answer stays right; each thread keeps its own.
class RecentLookups {
public:
    const InternedURI* Find(std::string_view key) const {
        for (const Entry& entry : m_entries) {
            if (entry.key != nullptr && entry.key->view() == key) {
                return entry.answer;
            }
        }
        return nullptr;
    }
    void Remember(const InternedURI* key, const InternedURI* answer) {
        m_entries[m_next] = {key, answer};
        m_next = (m_next + 1) % kSize;
    }

private:
    static constexpr std::size_t kSize = 4;
    struct Entry {
        const InternedURI* key = nullptr;
        const InternedURI* answer = nullptr;
    };
    Entry m_entries[kSize];
    std::size_t m_next = 0;
};

const InternedURI* Lookup(const std::unordered_map<std::string_view, InternedURI>& map,
                          const std::unordered_map<std::string_view, InternedURI>& reverse,
                          RecentLookups& recent, std::string_view key) {
    if (const InternedURI* remembered = recent.Find(key)) {
        return remembered;
    }
    const auto found = map.find(key);
    if (found == map.end()) {
        return nullptr;
    }
    // The key's own handle sits in the other map, as the answer for this answer.
    recent.Remember(&reverse.find(found->second.view())->second, &found->second);
    return &found->second;
}

bool IsUsablePrefix(std::string_view prefix) {
    // "xmlns" is a valid NCName but can never be declared as a prefix.
    return IsXmlNCName(prefix) && prefix != "xmlns";
}

} // namespace

std::string RegisterNamespaceURI(std::string_view uri, std::string_view suggestedPrefix) {
    Registry& registry = TheRegistry();
    if (const auto found = registry.prefixByURI.find(uri); found != registry.prefixByURI.end()) {
        return found->second.str();
    }
    if (uri == kXmlnsURI) {
        // Declaring it would make ill-formed XML; callers check for this and report it.
        return std::string();
    }
    if (!suggestedPrefix.empty() && suggestedPrefix.back() == ':') {
        suggestedPrefix.remove_suffix(1);
    }
    const std::string base = IsUsablePrefix(suggestedPrefix) ? std::string(suggestedPrefix) : "ns";
    std::string prefix = base;
    for (unsigned suffix = 1; registry.uriByPrefix.count(prefix) != 0; ++suffix) {
        prefix = base + "_" + std::to_string(suffix) + "_";
    }
    registry.Add(InternedURI(uri), InternedURI(prefix));
    return prefix;
}

const InternedURI* PrefixForURI(std::string_view uri) {
    thread_local RecentLookups recent;
    const Registry& registry = TheRegistry();
    return Lookup(registry.prefixByURI, registry.uriByPrefix, recent, uri);
}

const InternedURI* URIForPrefix(std::string_view prefix) {
    if (!prefix.empty() && prefix.back() == ':') {
        prefix.remove_suffix(1);
    }
    thread_local RecentLookups recent;
    const Registry& registry = TheRegistry();
    return Lookup(registry.uriByPrefix, registry.prefixByURI, recent, prefix);
}

bool PrefixForURI(std::string_view uri, std::string* prefix) {
    const InternedURI* found = PrefixForURI(uri);
    if (found != nullptr && prefix != nullptr) {
        *prefix = found->str();
    }
    return found != nullptr;
}

bool URIForPrefix(std::string_view prefix, std::string* uri) {
    const InternedURI* found = URIForPrefix(prefix);
    if (found != nullptr && uri != nullptr) {
        *uri = found->str();
    }
    return found != nullptr;
}

} // namespace orvtemporalxmp::detail
