#include "xmp/doc_ops_parts.h"

#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>

namespace orvtemporalxmp::detail {

namespace {

constexpr const char* kNullPartList = "Null list of part names";
constexpr const char* kEmptyPartList = "The list of part names is empty";
constexpr const char* kNullPartName = "Null part name";

[[noreturn]] void ThrowBadPartName(std::string_view name) {
    throw XMP_Error(kXMPErr_BadParam, "Bad part name \"" + std::string(name) +
                                          "\": a part name is not empty and holds no ';'");
}

// "/a/b/" and "/a/b" name the same part; "/" stays "/".
std::string_view WithoutTrailingSlash(std::string_view name) {
    while (name.size() > 1 && name.back() == '/') {
        name.remove_suffix(1);
    }
    return name;
}

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Whether `outer` covers `inner`: equal, or a prefix that ends at a segment boundary.
bool Covers(std::string_view outer, std::string_view inner) {
    if (outer == kWholeDocumentPart) {
        return true;
    }
    if (inner.size() < outer.size() || inner.compare(0, outer.size(), outer) != 0) {
        return false;
    }
    return inner.size() == outer.size() || inner[outer.size()] == '/';
}

} // namespace

std::vector<std::string> CheckedPartNames(const char* const* partNames, std::size_t partCount) {
    if (partNames == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullPartList);
    }
    if (partCount == 0) {
        throw XMP_Error(kXMPErr_BadParam, kEmptyPartList);
    }
    std::vector<std::string> names;
    names.reserve(partCount);
    for (std::size_t i = 0; i < partCount; ++i) {
        if (partNames[i] == nullptr) {
            throw XMP_Error(kXMPErr_BadParam, kNullPartName);
        }
        const std::string_view name = partNames[i];
        // The ';' would split the name in two when the stored list is read back.
        // Names need not begin with '/': hosts use names of their own, and those are only
        // compared with other names.
        if (name.empty() || name.find(kPartSeparator) != name.npos) {
            ThrowBadPartName(name);
        }
        names.emplace_back(WithoutTrailingSlash(name));
    }
    return names;
}

bool PartsOverlap(std::string_view a, std::string_view b) {
    a = WithoutTrailingSlash(a);
    b = WithoutTrailingSlash(b);
    return Covers(a, b) || Covers(b, a);
}

std::vector<std::string> SplitChangedParts(std::string_view changed) {
    std::vector<std::string> parts;
    while (!changed.empty()) {
        const auto end = changed.find(kPartSeparator);
        const std::string_view part = Trimmed(changed.substr(0, end));
        if (!part.empty()) {
            parts.emplace_back(WithoutTrailingSlash(part));
        }
        if (end == std::string_view::npos) {
            break;
        }
        changed.remove_prefix(end + 1);
    }
    // A list naming the whole document says no more than no list at all.
    if (std::find(parts.begin(), parts.end(), kWholeDocumentPart) != parts.end()) {
        parts.clear();
    }
    return parts;
}

void ChangedParts::Note(const std::string& part) {
    if (m_hasWholeDocument) {
        return;
    }
    if (part == kWholeDocumentPart) {
        m_hasWholeDocument = true;
        m_parts.clear();
        return;
    }
    for (const std::string& kept : m_parts) {
        if (Covers(kept, part)) {
            return;
        }
    }
    // The new part takes the place of the first part it covers, so the list keeps the order
    // in which the changes were first noted.
    const auto covered = [&part](const std::string& kept) { return Covers(part, kept); };
    const auto first = std::find_if(m_parts.begin(), m_parts.end(), covered);
    if (first == m_parts.end()) {
        m_parts.push_back(part);
        return;
    }
    *first = part;
    m_parts.erase(std::remove_if(first + 1, m_parts.end(), covered), m_parts.end());
}

void ChangedParts::Clear() {
    m_parts.clear();
    m_hasWholeDocument = false;
}

std::string ChangedParts::Joined() const {
    std::string joined;
    for (const std::string& part : m_parts) {
        if (!joined.empty()) {
            joined += kPartSeparator;
        }
        joined += part;
    }
    return joined;
}

} // namespace orvtemporalxmp::detail
