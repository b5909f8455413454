// Collections with provenance built by hand, for the writers' tests, and the external readers
// that check what the writers produce.
#ifndef ORVTEMPORALXMP_TESTS_EXCHANGE_EXPORT_FIXTURE_H
#define ORVTEMPORALXMP_TESTS_EXCHANGE_EXPORT_FIXTURE_H

#include "model/report_back.h"
#include "support/external_tool.h"
#include "support/media_programs.h"

#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::test {

// Builds the records that the export tests feed to the writers, without running the collector.
// Marker and Document fill in both the report and the provenance fields around it, which must
// agree because writers read from both. Times are given in milliseconds through Ms and kept as
// ticks. Export then runs a writer with a fixed source name, so that expected text can be written
// down exactly.
constexpr std::int64_t kMillisecond = kTicksPerSecond / 1000;

// Ms(1500) is 381024000000 ticks. Negative values are allowed and give the negative durations of
// reversed markers.
constexpr std::int64_t Ms(std::int64_t milliseconds) {
    return milliseconds * kMillisecond;
}

// A marker report whose clipped span is [start, start + duration) (duration may be negative or
// TIME_UNSPECIFIED); its effective type is `type`.
struct MarkerSpec {
    // The constructor lets callers stop after the arguments they need. The two rate fields are not
    // among them and stay 0/0 unless set on the finished object.
    MarkerSpec(std::string name, std::int64_t start, std::int64_t duration, std::string type = "",
               std::string speaker = "", std::string comment = "",
               std::vector<XMPIngredientStep> path = {})
        : name(std::move(name)), start(start), duration(duration), type(std::move(type)),
          speaker(std::move(speaker)), comment(std::move(comment)), path(std::move(path)) {}

    std::string name;
    std::int64_t start = 0;
    std::int64_t duration = 0;
    std::string type;
    std::string speaker;
    std::string comment;
    std::vector<XMPIngredientStep> path;
    std::int64_t rateNumerator = 0;
    std::int64_t rateDenominator = 0;
};

// Original, mapped and clipped times are all set to the same span, even with a path, so no mapping
// is applied: a test that needs them to differ must change the record afterwards.
inline XMPProvenanceRecord Marker(const MarkerSpec& desc) {
    XMPProvenanceRecord record{detail::TemporalMetadataInfoAccess::MakeMarkerReport(
                                   desc.name.c_str(), desc.comment.c_str(), "iid:doc", "Track",
                                   desc.type.c_str(), desc.start, desc.rateNumerator,
                                   desc.rateDenominator, desc.duration, desc.rateNumerator,
                                   desc.rateDenominator, desc.start, desc.duration, "linear", "",
                                   "", "", "", {}, desc.speaker.c_str(), ""),
                               "",
                               "",
                               {},
                               "",
                               "",
                               ""};
    // The last step of the path is the document that holds the marker, so its id and file become
    // the source. With an empty path the marker belongs to the top document, which has no file
    // path. back() on an empty vector would be undefined, hence the test.
    record.sourceInstanceID = desc.path.empty() ? "iid:top" : desc.path.back().instanceID;
    record.sourceFilePath = desc.path.empty() ? "" : desc.path.back().filePath;
    record.nestingPath = desc.path;
    record.trackName = "Track";
    record.trackType = desc.type;
    record.effectiveType = desc.type;
    record.originalStart = desc.start;
    record.originalDuration = desc.duration;
    record.mappedStart = record.clippedStart = desc.start;
    record.mappedDuration = record.clippedDuration = desc.duration;
    // TIME_UNSPECIFIED is a sentinel and not a length, so it is excluded explicitly and an
    // open-ended marker never counts as reversed. A duration of -Ms(500) does.
    record.reversed = desc.duration < 0 && desc.duration != TIME_UNSPECIFIED;
    return record;
}

// The report of a document met by the collector.
inline XMPProvenanceRecord Document(std::int64_t start, std::int64_t duration,
                                    std::vector<XMPIngredientStep> path = {}) {
    // The id is copied here, before path is moved into the record further down; reading path after
    // that move would not give the steps reliably.
    const std::string id = path.empty() ? "iid:top" : path.back().instanceID;
    XMPProvenanceRecord record{detail::TemporalMetadataInfoAccess::MakeComponentReport(
                                   path.empty() ? "Base Document" : "ComponentMetadata", id.c_str(),
                                   0, 1, 1, TIME_UNSPECIFIED, 1, 1, start, duration, "linear",
                                   id.c_str()),
                               "",
                               "",
                               {},
                               "",
                               "",
                               ""};
    record.sourceInstanceID = id;
    record.nestingPath = std::move(path);
    record.clippedStart = start;
    record.clippedDuration = duration;
    return record;
}

inline XMPExportResult Export(const XMPProvenanceCollection& collection, XMPExportFormat format) {
    // JSON output carries this name as its "source" value, and the tests compare against it.
    return ExportCollection(collection, format, XMPExportOptions{"sample"});
}

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_EXCHANGE_EXPORT_FIXTURE_H
