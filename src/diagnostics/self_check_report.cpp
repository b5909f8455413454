/*
 * Writes the self-check's text to standard output and turns comparisons of two texts into counted
 * verdicts. PrintExpectation only builds a lead; PrintExpectationLine compares, prints and files
 * the result with the tally that a thread-local pointer names. The list functions at the end turn
 * pantries and marker collections into plain names, and JoinNames sorts them, so lists that differ
 * only in order normally join to the same text. DocumentNames has to be told of a document before
 * its ID can be shown as a name.
 */
#include "diagnostics/self_check_report.h"

#include "diagnostics/banner.h"
#include "diagnostics/dump_format.h"

#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_doc_ops.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace orvtemporalxmp::detail {

namespace {
constexpr const char* kRunRule = "============================================";
// Innermost live tally of this thread; the tallies it hides hang behind it through m_outer. While
// it is null, verdicts are printed but not counted.
thread_local ExpectationTally* currentTally = nullptr;
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

XmpLayerRun::XmpLayerRun() {
    // Throwing here means the destructor never runs, so a start that failed is not matched by a
    // Terminate.
    if (!SXMPMeta::Initialize()) {
        throw XMP_Error(kXMPErr_Unavailable, "The XMP layer could not be started");
    }
    TXMPDocOps::GetAppName(&m_savedAppName);
}

XmpLayerRun::~XmpLayerRun() {
    // The runs name their own application; a host that runs them keeps its own name after.
    TXMPDocOps::SetAppName(m_savedAppName.c_str());
    // Comes last, so that the name is put back while the layer is still started.
    SXMPMeta::Terminate();
}

void PrintRunEntering(const char* prefix) {
    std::printf("\n%s Entering %s\n", prefix, kRunRule);
    std::printf("  orvtemporalxmp version:'%s'\n", kVersionText);
    std::fflush(stdout);
}

void PrintRunExiting(const char* prefix) {
    std::printf("%s Exiting %s\n", prefix, kRunRule);
    std::fflush(stdout);
}

void PrintProgress(const char* prefix, const std::string& text) {
    std::printf("%s %s\n", prefix, text.c_str());
}

void PrintSection(const char* prefix, const std::string& progress, const char* banner) {
    std::fflush(stdout);
    PrintProgress(prefix, progress);
    PrintBanner(banner);
}

void PrintRdf(const SXMPMeta& meta) {
    std::string rdf;
    // Serialising comes before the heading, so an error thrown here leaves no heading without a
    // document under it.
    meta.SerializeToString(&rdf, kReportSerializeOptions);
    std::printf("\n----------------- RDF representation -------------------\n");
    std::printf("%s\n", rdf.c_str());
    std::fflush(stdout);
}

void PrintCollectorRepresentation(const SXMPMeta* meta, std::uint8_t flags, std::int64_t startTime,
                                  std::int64_t duration) {
    if (meta == nullptr) {
        std::printf(" m_xmpMetaPtr=NULL; can not call XMPTemporalMetadataCollector\n");
        std::fflush(stdout);
        return;
    }
    // Built before the Start line is printed: if the constructor throws, the report has no Start
    // without an End.
    XMPTemporalMetadataCollector collector(flags, *meta, startTime, duration);
    std::printf("Start--------- XMPTemporalMetadataCollector (m_xmpMetaPtr=0x%08" PRIxPTR
                ") representation --------------\n",
                reinterpret_cast<std::uintptr_t>(meta->GetInternalRef()));
    collector.debug_Dump();
    std::printf("End----------- XMPTemporalMetadataCollector representation --------------\n");
    std::fflush(stdout);
}

ExpectationTally::ExpectationTally() : m_outer(currentTally) {
    currentTally = this;
}

ExpectationTally::~ExpectationTally() {
    // Correct only if tallies end in the reverse order of their creation, on the thread that made
    // them, as local variables do. The counts of this tally are not added to the outer one.
    currentTally = m_outer;
}

void ExpectationTally::Record(bool matched) {
    if (currentTally != nullptr) {
        // The conditional yields the counter itself, not a copy, so the increment reaches the
        // chosen member.
        ++(matched ? currentTally->m_ok : currentTally->m_mismatch);
    }
}

bool PrintExpectationLine(const std::string& lead, const std::string& expected,
                          const std::string& found) {
    const bool matched = expected == found;
    std::printf("%s%s -- found: %s -- %s\n", lead.c_str(), expected.c_str(), found.c_str(),
                matched ? "OK" : "MISMATCH");
    ExpectationTally::Record(matched);
    return matched;
}

bool PrintExpectation(const std::string& what, const std::string& expected,
                      const std::string& found) {
    return PrintExpectationLine("  Expected " + what + ": ", expected, found);
}

// Walks both texts with separate positions, because equal numbers can differ in length: after
// "007" and "7" the positions have moved by 3 and by 1.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t iEnd = i;
            std::size_t jEnd = j;
            while (iEnd < a.size() && IsDigit(a[iEnd])) {
                ++iEnd;
            }
            while (jEnd < b.size() && IsDigit(b[jEnd])) {
                ++jEnd;
            }
            // Compare the runs as numbers without converting them, so any length works:
            // strip leading zeros, then the longer run is larger, then digit by digit.
            std::string left = a.substr(i, iEnd - i);
            std::string right = b.substr(j, jEnd - j);
            // A run of zeros has no other digit, so the search gives npos and min cuts it to the
            // whole length. "000" and "0" both become empty and count as equal.
            left.erase(0, std::min(left.find_first_not_of('0'), left.size()));
            right.erase(0, std::min(right.find_first_not_of('0'), right.size()));
            if (left.size() != right.size()) {
                return left.size() < right.size();
            }
            if (left != right) {
                // With equal lengths, text order is number order.
                return left < right;
            }
            i = iEnd;
            j = jEnd;
        } else {
            if (a[i] != b[j]) {
                // Compared as unsigned, so bytes above 0x7F sort after ASCII whether or not plain
                // char is signed.
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            }
            ++i;
            ++j;
        }
    }
    // At least one text is used up here, and the one with less left sorts first. The remainders
    // count, not the full sizes: "Doc007" comes before "Doc7A" (0 < 1) although it is longer.
    return a.size() - i < b.size() - j;
}

std::string JoinNames(std::vector<std::string> names) {
    if (names.empty()) {
        return "(none)";
    }
    // "Doc7" and "Doc07" are equivalent to NaturalLess; the stable sort keeps them in the order
    // given. Duplicates stay, so a name found twice has to be expected twice.
    std::stable_sort(names.begin(), names.end(), NaturalLess);
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += name;
    }
    return joined;
}

void DocumentNames::Remember(const SXMPMeta& meta, const std::string& name) {
    std::string instanceID;
    if (meta.GetProperty(kXMP_NS_XMP_MM, "InstanceID", &instanceID, nullptr)) {
        // Assignment lets a later name replace an earlier one for the same ID. If a document's ID
        // changes between two calls, both IDs lead to its name.
        m_names[instanceID] = name;
    }
}

std::string DocumentNames::NameOf(const std::string& instanceID) const {
    const auto found = m_names.find(instanceID);
    return found != m_names.end() ? found->second : "<" + instanceID + ">";
}

std::vector<std::string> PantryInstanceIDs(const SXMPMeta& meta) {
    std::vector<std::string> ids;
    const int count = meta.CountArrayItems(kXMP_NS_XMP_MM, "Pantry");
    // XMP array items count from 1.
    for (int i = 1; i <= count; ++i) {
        std::string itemPath;
        SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, "Pantry", i, &itemPath);
        // Fresh for each item, so an item without the field gives an empty text instead of the
        // previous item's ID.
        std::string instanceID;
        meta.GetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), kXMP_NS_XMP_MM, "InstanceID",
                            &instanceID, nullptr);
        ids.push_back(instanceID);
    }
    return ids;
}

std::vector<std::string> CollectedMarkerNames(const XMPTemporalMetadataInfoCollection& infos) {
    std::vector<std::string> names;
    for (const auto& entry : infos) {
        const XMPTemporalMetadataInfo& info = entry.second;
        if (info.GetInfoForm() == XMPTemporalMetadataInfo::kInfoForm_MarkerReportback) {
            std::string name;
            info.GetMarkerField(&name, XMPTemporalMetadataInfo::kInfoField_Name);
            names.push_back(name);
        }
    }
    return names;
}

} // namespace orvtemporalxmp::detail
