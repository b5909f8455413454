#include "model/report_back.h"

#include <orvtemporalxmp/temporal_metadata_info.h>

#include <cstdint>
#include <vector>

namespace orvtemporalxmp::detail {

XMPTemporalMetadataInfo TemporalMetadataInfoAccess::MakeMarkerReport(
    const char* name, const char* comment, const char* reportedContainingInstanceID,
    const char* reportedTrackName, const char* reportedTrackType, std::int64_t startTime,
    std::int64_t startNumerator, std::int64_t startDenominator, std::int64_t duration,
    std::int64_t durationNumerator, std::int64_t durationDenominator,
    std::int64_t reportedClippedStartTime, std::int64_t reportedClippedDuration,
    const char* reportedPartMapping, const char* markerType, const char* location,
    const char* target, const char* cuePointType,
    const std::vector<XMPCuePointParam>& cuePointParams, const char* speaker,
    const char* probability) {
    return XMPTemporalMetadataInfo(
        name, comment, reportedContainingInstanceID, reportedTrackName, reportedTrackType,
        startTime, startNumerator, startDenominator, duration, durationNumerator,
        durationDenominator, reportedClippedStartTime, reportedClippedDuration, reportedPartMapping,
        markerType, location, target, cuePointType, cuePointParams, speaker, probability);
}

XMPTemporalMetadataInfo TemporalMetadataInfoAccess::MakeComponentReport(
    const char* name, const char* reportedContainingInstanceID, std::int64_t startTime,
    std::int64_t startNumerator, std::int64_t startDenominator, std::int64_t duration,
    std::int64_t durationNumerator, std::int64_t durationDenominator,
    std::int64_t reportedClippedStartTime, std::int64_t reportedClippedDuration,
    const char* reportedPartMapping, const char* componentMetadataInstanceId) {
    return XMPTemporalMetadataInfo(
        name, reportedContainingInstanceID, startTime, startNumerator, startDenominator, duration,
        durationNumerator, durationDenominator, reportedClippedStartTime, reportedClippedDuration,
        reportedPartMapping, componentMetadataInstanceId);
}

void TemporalMetadataInfoAccess::SetInfoFormForTest(XMPTemporalMetadataInfo* info, int form) {
    if (info != nullptr) {
        // The form enum has a fixed 32-bit underlying type, so any int is a valid value of it.
        info->m_infoForm = static_cast<XMPTemporalMetadataInfo::_infoFormEnum>(form);
    }
}

} // namespace orvtemporalxmp::detail
