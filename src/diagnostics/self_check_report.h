// Pieces of the self-check report shared by the general and the performance run: the framing
// lines, sections, printed documents, and expectations stated next to what was found.
#ifndef ORVTEMPORALXMP_DIAGNOSTICS_SELF_CHECK_REPORT_H
#define ORVTEMPORALXMP_DIAGNOSTICS_SELF_CHECK_REPORT_H

#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

constexpr const char* kGeneralPrefix = "[DEBUG orvtemporalxmp::UnitTest::RunGeneralTest]";
constexpr const char* kPerformancePrefix = "[DEBUG orvtemporalxmp::UnitTest::RunPerformanceTest]";
constexpr const char* kVersionText = "(XMPDocOpsTemporal:2008.08.26)";
// Options of the printed RDF: no packet wrapper, compact form.
constexpr std::uint32_t kReportSerializeOptions = 0x50;

// Starts the XMP layer for one run and stops it again however the run ends, so that a failed
// run leaves neither the layer's start count nor the host's application name changed. It
// catches nothing: the error goes on to the caller.
class XmpLayerRun {
public:
    XmpLayerRun();
    ~XmpLayerRun();
    XmpLayerRun(const XmpLayerRun&) = delete;
    XmpLayerRun& operator=(const XmpLayerRun&) = delete;

private:
    std::string m_savedAppName;
};

// "\n<prefix> Entering ====...\n" and the version line; "<prefix> Exiting ====...\n".
void PrintRunEntering(const char* prefix);
void PrintRunExiting(const char* prefix);

// "<prefix> <text>\n".
void PrintProgress(const char* prefix, const std::string& text);
// A progress line and a banner; flushes standard output.
void PrintSection(const char* prefix, const std::string& progress, const char* banner);

// The RDF heading and the object serialised with kReportSerializeOptions; flushes.
void PrintRdf(const SXMPMeta& meta);

// A collector's dump between the Start and End lines naming the metadata object; the NULL
// line instead, when there is no object to collect from.
void PrintCollectorRepresentation(const SXMPMeta* meta, std::uint8_t flags, std::int64_t startTime,
                                  std::int64_t duration);

// Counts the verdicts that PrintExpectation and PrintExpectationLine print on this thread while
// it lives. Tallies nest: the innermost one counts, and the one it hides resumes after it.
class ExpectationTally {
public:
    ExpectationTally();
    ~ExpectationTally();
    ExpectationTally(const ExpectationTally&) = delete;
    ExpectationTally& operator=(const ExpectationTally&) = delete;

    std::size_t ok() const { return m_ok; }
    std::size_t mismatch() const { return m_mismatch; }
    // Files one verdict with the tally that counts on this thread, if any.
    static void Record(bool matched);

private:
    ExpectationTally* m_outer;
    std::size_t m_ok = 0;
    std::size_t m_mismatch = 0;
};

// "  Expected <what>: <expected> -- found: <found> -- OK" or "-- MISMATCH". The verdict is
// computed from the two texts alone, so it cannot claim more than was compared. Answers
// whether they matched.
bool PrintExpectation(const std::string& what, const std::string& expected,
                      const std::string& found);
// The same with a lead of the caller's own: "<lead><expected> -- found: <found> -- OK".
bool PrintExpectationLine(const std::string& lead, const std::string& expected,
                          const std::string& found);

// Orders "Doc9" before "Doc10" and "P15" before "P15A": runs of digits compare as numbers.
bool NaturalLess(const std::string& a, const std::string& b);
// The names sorted naturally and joined with ", "; "(none)" for an empty list.
std::string JoinNames(std::vector<std::string> names);

// Names for the instance IDs that the run's documents had when they were used, so that the
// report can say "Doc12" where the XMP holds a random ID.
class DocumentNames {
public:
    // Files `meta`'s current xmpMM:InstanceID under `name`; a document without an ID is not
    // filed (the report then shows the raw ID it is given later).
    void Remember(const SXMPMeta& meta, const std::string& name);
    // The name filed for `instanceID`; the ID itself in angle brackets when none was filed.
    std::string NameOf(const std::string& instanceID) const;

private:
    std::map<std::string, std::string> m_names;
};

// The instance IDs of the items of `meta`'s xmpMM:Pantry, in item order ("" for an item
// without one).
std::vector<std::string> PantryInstanceIDs(const SXMPMeta& meta);
// The marker names of a collection, in collection order (document reports left out).
std::vector<std::string> CollectedMarkerNames(const XMPTemporalMetadataInfoCollection& infos);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_DIAGNOSTICS_SELF_CHECK_REPORT_H
