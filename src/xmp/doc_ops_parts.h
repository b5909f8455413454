// Part names of a document and how they relate: "/" is the whole document, "/metadata" its
// metadata, "/content/audio" a piece of its content. A part covers every part whose path it
// prefixes segment by segment, so "/content" covers "/content/audio" but not "/contents".
//
// A history event lists the parts it changed joined by ';' ("/metadata;/content"); an event
// without such a list changed everything.
#ifndef ORVTEMPORALXMP_XMP_DOC_OPS_PARTS_H
#define ORVTEMPORALXMP_XMP_DOC_OPS_PARTS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvtemporalxmp::detail {

constexpr char kPartSeparator = ';';
constexpr std::string_view kWholeDocumentPart = "/";

// Checks a caller's list of part names and answers them without trailing '/' ("/a/" gives
// "/a"). Throws XMP_Error kXMPErr_BadParam for a null list, a count of 0, a null or empty
// name, or a name that holds ';'.
std::vector<std::string> CheckedPartNames(const char* const* partNames, std::size_t partCount);

// Whether a change of one part touches the other: one covers the other.
bool PartsOverlap(std::string_view a, std::string_view b);

// Reads a stored list of changed parts. Blanks around names and empty entries are dropped;
// an empty answer means the event changed everything.
std::vector<std::string> SplitChangedParts(std::string_view changed);

// The parts changed since the last save, kept as the smallest list that covers every part
// noted: noting "/a" after "/a/b" replaces it, noting "/a/b" after "/a" adds nothing.
class ChangedParts {
public:
    void Note(const std::string& part);
    void Clear();
    // Nothing noted, or "/" noted: the next event records no list, meaning everything.
    bool IsEverything() const { return m_hasWholeDocument || m_parts.empty(); }
    const std::vector<std::string>& Parts() const { return m_parts; }
    // "/a;/b" in the order the parts were first noted.
    std::string Joined() const;

private:
    std::vector<std::string> m_parts;
    bool m_hasWholeDocument = false;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_DOC_OPS_PARTS_H
