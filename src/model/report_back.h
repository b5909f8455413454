// The collector's way to build report records; hosts cannot build them.
#ifndef ORVTEMPORALXMP_MODEL_REPORT_BACK_H
#define ORVTEMPORALXMP_MODEL_REPORT_BACK_H

#include <orvtemporalxmp/temporal_metadata_info.h>

#include <cstdint>
#include <vector>

namespace orvtemporalxmp::detail {

struct TemporalMetadataInfoAccess {
    // A marker found by a collector; every member takes its argument unchanged (a negative
    // duration is not reversed).
    static XMPTemporalMetadataInfo
    MakeMarkerReport(const char* name, const char* comment,
                     const char* reportedContainingInstanceID, const char* reportedTrackName,
                     const char* reportedTrackType, std::int64_t startTime,
                     std::int64_t startNumerator, std::int64_t startDenominator,
                     std::int64_t duration, std::int64_t durationNumerator,
                     std::int64_t durationDenominator, std::int64_t reportedClippedStartTime,
                     std::int64_t reportedClippedDuration, const char* reportedPartMapping,
                     const char* markerType, const char* location, const char* target,
                     const char* cuePointType, const std::vector<XMPCuePointParam>& cuePointParams,
                     const char* speaker, const char* probability);

    // A document found by a collector ("Base Document" or "ComponentMetadata").
    static XMPTemporalMetadataInfo
    MakeComponentReport(const char* name, const char* reportedContainingInstanceID,
                        std::int64_t startTime, std::int64_t startNumerator,
                        std::int64_t startDenominator, std::int64_t duration,
                        std::int64_t durationNumerator, std::int64_t durationDenominator,
                        std::int64_t reportedClippedStartTime, std::int64_t reportedClippedDuration,
                        const char* reportedPartMapping, const char* componentMetadataInstanceId);

    // Any form number, for the dump of a record whose form is out of range.
    static void SetInfoFormForTest(XMPTemporalMetadataInfo* info, int form);
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_MODEL_REPORT_BACK_H
