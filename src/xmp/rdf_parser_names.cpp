/*
 * Turns raw expat names into XmlName entries that are kept once per table, and on request into the
 * property names that nodes carry. Find tries the predicted successor of the last name, then falls
 * back to a hash lookup that adds unknown names. PropertyOf resolves the prefix through the
 * namespace registry and caches the result in the XmlName, so the registry is asked once per URI.
 */
#include "xmp/rdf_parser_names.h"

#include "xmp/namespace_registry.h"

#include <cstring>
#include <functional>
#include <utility>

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

const XmlName& NameTable::Find(const char* raw) {
    // Comparing size() + 1 characters includes the terminating NUL, so a stored "ab" does not
    // match a raw "abc".
    if (m_last != nullptr && m_last->next != nullptr &&
        std::strncmp(raw, m_last->next->raw.c_str(), m_last->next->raw.size() + 1) == 0) {
        m_last = m_last->next;
        return m_last->name;
    }
    const Entry& found = Lookup(raw);
    if (m_last != nullptr) {
        m_last->next = &found;
    }
    m_last = &found;
    return found.name;
}

const NameTable::Entry& NameTable::Lookup(const char* raw) {
    const std::string_view text(raw);
    const std::size_t hash = std::hash<std::string_view>{}(text);
    if (m_slots.empty()) {
        m_slots.assign(64, nullptr);
    }
    // The mask works as a modulo because the slot count is a power of two: 64, then doubled.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    for (; m_slots[at] != nullptr; at = (at + 1) & mask) {
        const Entry& entry = *m_slots[at];
        if (entry.hash == hash && entry.raw == text) {
            return entry;
        }
    }
    Entry& entry = m_entries.emplace_back();
    entry.raw.assign(text);
    entry.hash = hash;
    // Split the entry's own copy, not the argument, so the views outlive the caller's buffer.
    entry.name = SplitXmlName(entry.raw.c_str());
    m_slots[at] = &entry;
    // At most half full, so that a lookup ends at a free slot after a few steps.
    if (2 * m_entries.size() > m_slots.size()) {
        // With 64 slots the 33rd name triggers this (66 > 64). It is already in m_entries, so it
        // is placed again too.
        Rehash();
    }
    return entry;
}

void NameTable::Rehash() {
    m_slots.assign(2 * m_slots.size(), nullptr);
    const std::size_t mask = m_slots.size() - 1;
    for (const Entry& entry : m_entries) {
        std::size_t at = entry.hash & mask;
        while (m_slots[at] != nullptr) {
            at = (at + 1) & mask;
        }
        m_slots[at] = &entry;
    }
}

// The first document prefix seen for a URI decides; later ones are ignored.
const std::string& NameTable::PrefixFor(std::string_view uri, std::string_view documentPrefix) {
    const std::string key(uri);
    auto found = m_prefixes.find(key);
    if (found == m_prefixes.end()) {
        std::string prefix = RegisterNamespaceURI(uri, documentPrefix);
        found = m_prefixes.emplace(key, std::move(prefix)).first;
    }
    return found->second;
}

const PropertyName& NameTable::PropertyOf(const XmlName& name) {
    if (name.property != nullptr) {
        return *name.property;
    }
    const std::string& prefix = PrefixFor(name.uri, name.prefix);
    std::string qualified;
    qualified.reserve(prefix.size() + 1 + name.local.size());
    qualified.append(prefix).append(1, ':').append(name.local);
    // Names that differ only in their document prefix reach the same key here and share one
    // PropertyName.
    auto [found, added] = m_properties.try_emplace(std::move(qualified));
    if (added) {
        found->second.uri.assign(name.uri);
        found->second.qualified = NodeName(found->second.uri, found->first);
    }
    name.property = &found->second;
    return found->second;
}

} // namespace orvtemporalxmp::detail
