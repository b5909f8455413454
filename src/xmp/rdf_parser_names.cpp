#include "xmp/rdf_parser_names.h"

#include "xmp/namespace_registry.h"

namespace orvtemporalxmp::detail {

XmlName SplitXmlName(const char* raw) {
    XmlName name;
    const std::string_view all(raw);
    const std::size_t first = all.find(kXmlNameSeparator);
    if (first == std::string_view::npos) {
        name.local = all;
        return name;
    }
    name.uri = all.substr(0, first);
    const std::string_view rest = all.substr(first + 1);
    const std::size_t second = rest.find(kXmlNameSeparator);
    if (second == std::string_view::npos) {
        name.local = rest;
    } else {
        name.local = rest.substr(0, second);
        name.prefix = rest.substr(second + 1);
    }
    return name;
}

const std::string& NamespacePrefixCache::PrefixFor(const XmlName& name) {
    for (const Recent& recent : m_recent) {
        if (recent.prefix != nullptr && recent.uri == name.uri) {
            return *recent.prefix;
        }
    }
    auto found = m_prefixes.find(std::string(name.uri));
    if (found == m_prefixes.end()) {
        std::string prefix = RegisterNamespaceURI(name.uri, name.prefix);
        found = m_prefixes.emplace(std::string(name.uri), std::move(prefix)).first;
    }
    m_recent[m_nextSlot] = Recent{found->first, &found->second};
    m_nextSlot = (m_nextSlot + 1) % kRecentSlots;
    return found->second;
}

std::string NamespacePrefixCache::QualifiedName(const XmlName& name) {
    const std::string& prefix = PrefixFor(name);
    std::string qualified;
    qualified.reserve(prefix.size() + 1 + name.local.size());
    qualified.append(prefix).append(1, ':').append(name.local);
    return qualified;
}

} // namespace orvtemporalxmp::detail
