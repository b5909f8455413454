#include "collector/marker_report.h"

#include "document/list_fields.h"
#include "model/report_back.h"
#include "time/time_string.h"

#include <orvtemporalxmp/temporal_types.h>

#include <cstddef>
#include <cstring>

namespace orvtemporalxmp::detail {

namespace {

// A record text as the report takes it: "" when absent, else up to its first NUL.
std::string_view RecordText(const char* ptr, std::size_t len) {
    if (ptr == nullptr || len == 0) {
        return {};
    }
    const void* nul = std::memchr(ptr, '\0', len);
    return {ptr,
            nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - ptr) : len};
}

// Every report starts as a copy of this one, which holds nothing that allocates.
const XMPTemporalMetadataInfo& BlankReport() {
    static const XMPTemporalMetadataInfo blank("", "", 0, 0, "", "", "", "", {}, "", "");
    return blank;
}

} // namespace

RecordTimes ReadRecordTimes(const DMO_MarkerInfo& record, std::int64_t trackRateNumerator,
                            std::int64_t trackRateDenominator) {
    RecordTimes times;
    times.startNumerator = trackRateNumerator;
    times.startDenominator = trackRateDenominator;
    times.start = ExternalTimeStringToTicksAndRate(
        RecordText(record.startTimePtr, record.startTimeLen), &times.startNumerator,
        &times.startDenominator, kTicksPerSecond);
    std::string_view duration = RecordText(record.durationPtr, record.durationLen);
    if (duration.empty()) {
        duration = "0";
    }
    times.durationNumerator = trackRateNumerator;
    times.durationDenominator = trackRateDenominator;
    times.duration = ExternalTimeStringToTicksAndRate(duration, &times.durationNumerator,
                                                      &times.durationDenominator, kTicksPerSecond);
    return times;
}

XMPTemporalMetadataInfoCollection::iterator
FileMarkerReport(XMPTemporalMetadataInfoCollection* collection, const DMO_MarkerInfo& record,
                 const RecordTimes& times, const MarkerPlacement& placement,
                 const ReportedTrack& track, std::string* scratch) {
    using Access = TemporalMetadataInfoAccess;
    Access::MarkerReportFields fields;
    fields.name = RecordText(record.namePtr, record.nameLen);
    fields.comment = RecordText(record.commentPtr, record.commentLen);
    fields.reportedContainingInstanceID = track.containingInstanceID;
    fields.reportedTrackName = track.name;
    fields.reportedTrackType = track.type;
    fields.reportedPartMapping = placement.reversed ? kLinearReversedMapping : kLinearMapping;
    fields.markerType = RecordText(record.typePtr, record.typeLen);
    fields.location = RecordText(record.locationPtr, record.locationLen);
    fields.target = RecordText(record.targetPtr, record.targetLen);
    fields.cuePointType = RecordText(record.cuePointTypePtr, record.cuePointTypeLen);
    fields.speaker = RecordText(record.speakerPtr, record.speakerLen);
    fields.probability = RecordText(record.probabilityPtr, record.probabilityLen);
    fields.startTime = placement.start;
    fields.startNumerator = times.startNumerator;
    fields.startDenominator = times.startDenominator;
    fields.duration = placement.duration;
    fields.durationNumerator = times.durationNumerator;
    fields.durationDenominator = times.durationDenominator;
    fields.reportedClippedStartTime = placement.clippedStart;
    fields.reportedClippedDuration = placement.clippedDuration;

    // Reports mostly come in the order of their keys; hinted at the end, such a one goes in
    // without a search, and any other lands where the plain insertion puts it, after its equals.
    const auto report =
        collection->emplace_hint(collection->end(), placement.clippedStart, BlankReport());
    Access::AssignMarkerReport(&report->second, fields);
    if (!record.cuePointEntries.empty()) {
        std::vector<XMPCuePointParam>& params = Access::CuePointParams(&report->second);
        params.reserve(record.cuePointEntries.size());
        for (const DMO_CuePointEntry& entry : record.cuePointEntries) {
            // The parameter takes NUL-terminated texts; the value's is made behind the key's in
            // the one scratch string.
            const std::string_view key = RecordText(entry.keyPtr, entry.keyLen);
            const std::string_view value = RecordText(entry.valuePtr, entry.valueLen);
            scratch->assign(key.data(), key.size());
            scratch->push_back('\0');
            scratch->append(value.data(), value.size());
            params.emplace_back(scratch->c_str(), scratch->c_str() + key.size() + 1);
        }
    }
    return report;
}

} // namespace orvtemporalxmp::detail
