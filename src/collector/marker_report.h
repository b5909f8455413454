// A marker record of a track, filed by the collector as a report.
//
// A large packet gives hundreds of thousands of reports, so each is built once, in the node of
// the collection that keeps it, straight from the texts the record points at in the document:
// no strings are made of the record first, and none at all for a marker that is not reported.
#ifndef ORVTEMPORALXMP_COLLECTOR_MARKER_REPORT_H
#define ORVTEMPORALXMP_COLLECTOR_MARKER_REPORT_H

#include "collector/report_spans.h"
#include "xmp/marker_records.h"

#include <orvtemporalxmp/temporal_metadata_collector.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// A record's start and duration in ticks, each with its rate: the track's, unless its text
// states one of its own. An empty duration reads as 0.
struct RecordTimes {
    std::int64_t start = 0;
    std::int64_t startNumerator = 0;
    std::int64_t startDenominator = 0;
    std::int64_t duration = 0;
    std::int64_t durationNumerator = 0;
    std::int64_t durationDenominator = 0;
};

RecordTimes ReadRecordTimes(const DMO_MarkerInfo& record, std::int64_t trackRateNumerator,
                            std::int64_t trackRateDenominator);

// What every report of one track's markers shares.
struct ReportedTrack {
    std::string_view containingInstanceID;
    std::string_view name;
    std::string_view type;
};

// Files the report of `record` at `placement` (which must be reported) under its clipped
// start and answers where it went. The record's texts must still be valid. `scratch` is reused
// from call to call, so that cue-point texts cost no allocation of their own.
XMPTemporalMetadataInfoCollection::iterator
FileMarkerReport(XMPTemporalMetadataInfoCollection* collection, const DMO_MarkerInfo& record,
                 const RecordTimes& times, const MarkerPlacement& placement,
                 const ReportedTrack& track, std::string* scratch);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_COLLECTOR_MARKER_REPORT_H
