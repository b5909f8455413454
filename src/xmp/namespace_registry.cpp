#include "xmp/namespace_registry.h"

#include "xmp/read_mostly_index.h"
#include "xmp/xml_names.h"

#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <atomic>
#include <deque>
#include <mutex>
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

// What the registry counts against its limit for each namespace besides the texts of its
// URI and prefix: the entry, the interned copies, the slots of both indexes and of the intern
// table's index (kept at most half full, with the grown-out tables), and the suffix counter.
constexpr std::size_t kBytesPerNamespace = 256;
constexpr std::size_t kDefaultLimitBytes = std::size_t{64} << 20;

struct NamespaceEntry {
    InternedURI uri;
    InternedURI prefix;
};

std::string_view URIOf(const NamespaceEntry& entry) {
    return entry.uri.view();
}
std::string_view PrefixOf(const NamespaceEntry& entry) {
    return entry.prefix.view();
}

// Every parse and every path looks namespaces up, on any thread, and finds them without a
// lock; only a namespace new to the process takes the mutex. Entries are never removed or
// changed, so an answer once given stays right for the life of the process.
struct Registry {
    std::mutex writers;
    std::deque<NamespaceEntry> entries; // a deque never moves what it holds when it grows
    ReadMostlyIndex<NamespaceEntry, &URIOf> byURI;
    ReadMostlyIndex<NamespaceEntry, &PrefixOf> byPrefix;
    // For each prefix stem that was ever found taken, the next "_N_" suffix to try, so a
    // thousand URIs asking for one prefix do not each walk the suffixes of the ones before.
    std::unordered_map<std::string, unsigned long long> nextSuffix;
    std::size_t keptBytes = 0;
    std::atomic<std::size_t> limitBytes{kDefaultLimitBytes};

    Registry() {
        for (const StandardNamespace& entry : kStandardNamespaces) {
            Add(entry.uri, entry.prefix);
        }
    }

    // The caller holds `writers` and has found neither the URI nor the prefix registered.
    void Add(std::string_view uri, std::string_view prefix) {
        entries.push_back({InternedURI(uri), InternedURI(prefix)});
        const NamespaceEntry& entry = entries.back();
        byPrefix.Insert(&entry); // first, so a reader that finds the URI finds its prefix too
        byURI.Insert(&entry);
        keptBytes += uri.size() + prefix.size() + kBytesPerNamespace;
    }
};

Registry& TheRegistry() {
    // Never destroyed: objects in static storage may still look namespaces up at exit.
    static Registry* registry = new Registry;
    return *registry;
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

// Answers the handle of the entry's side that `key` does not name, remembering it.
template <typename Index>
const NamespaceEntry* Lookup(const Index& index, RecentLookups& recent, std::string_view key,
                             bool byURI) {
    const NamespaceEntry* entry = index.Find(key);
    if (entry != nullptr) {
        recent.Remember(byURI ? &entry->uri : &entry->prefix, byURI ? &entry->prefix : &entry->uri);
    }
    return entry;
}

bool IsUsablePrefix(std::string_view prefix) {
    // "xmlns" is a valid NCName but can never be declared as a prefix.
    return IsXmlNCName(prefix) && prefix != "xmlns";
}

// The caller holds `writers`. A taken prefix gets the next "_N_" suffix its stem has not
// tried, so registering costs the same however many URIs asked for that prefix before.
std::string FreePrefix(Registry& registry, std::string_view suggestedPrefix) {
    const std::string_view base = IsUsablePrefix(suggestedPrefix) ? suggestedPrefix : "ns";
    if (registry.byPrefix.Find(base) == nullptr) {
        return std::string(base);
    }
    unsigned long long& next = registry.nextSuffix.try_emplace(std::string(base), 1).first->second;
    std::string prefix;
    do {
        prefix.assign(base).append("_").append(std::to_string(next++)).append("_");
    } while (registry.byPrefix.Find(prefix) != nullptr);
    return prefix;
}

} // namespace

std::string RegisterNamespaceURI(std::string_view uri, std::string_view suggestedPrefix) {
    Registry& registry = TheRegistry();
    if (const NamespaceEntry* found = registry.byURI.Find(uri)) {
        return found->prefix.str();
    }
    if (uri == kXmlnsURI) {
        // Declaring it would make ill-formed XML; callers check for this and report it.
        return std::string();
    }
    if (!suggestedPrefix.empty() && suggestedPrefix.back() == ':') {
        suggestedPrefix.remove_suffix(1);
    }
    const std::lock_guard<std::mutex> lock(registry.writers);
    if (const NamespaceEntry* found = registry.byURI.Find(uri)) {
        return found->prefix.str(); // registered by another thread meanwhile
    }
    std::string prefix = FreePrefix(registry, suggestedPrefix);
    const std::size_t cost = uri.size() + prefix.size() + kBytesPerNamespace;
    const std::size_t limit = registry.limitBytes.load(std::memory_order_relaxed);
    if (registry.keptBytes > limit || cost > limit - registry.keptBytes) {
        throw XMP_Error(kXMPErr_Unavailable, "The namespace registry is full (" +
                                                 std::to_string(limit) + " bytes); namespace '" +
                                                 std::string(uri.substr(0, 200)) +
                                                 "' cannot be registered");
    }
    registry.Add(uri, prefix);
    return prefix;
}

const InternedURI* PrefixForURI(std::string_view uri) {
    thread_local RecentLookups recent;
    if (const InternedURI* remembered = recent.Find(uri)) {
        return remembered;
    }
    const NamespaceEntry* entry = Lookup(TheRegistry().byURI, recent, uri, true);
    return entry != nullptr ? &entry->prefix : nullptr;
}

const InternedURI* URIForPrefix(std::string_view prefix) {
    if (!prefix.empty() && prefix.back() == ':') {
        prefix.remove_suffix(1);
    }
    thread_local RecentLookups recent;
    if (const InternedURI* remembered = recent.Find(prefix)) {
        return remembered;
    }
    const NamespaceEntry* entry = Lookup(TheRegistry().byPrefix, recent, prefix, false);
    return entry != nullptr ? &entry->uri : nullptr;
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

void SetNamespaceMemoryLimit(std::size_t bytes) {
    TheRegistry().limitBytes.store(bytes, std::memory_order_relaxed);
}

std::size_t NamespaceMemoryUsed() {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.writers);
    return registry.keptBytes;
}

} // namespace orvtemporalxmp::detail
