#include "model/report_back.h"

#include <orvtemporalxmp/temporal_metadata_info.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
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

namespace {

// Keeps the storage `member` already has. Most fields of a marker are empty, and clearing
// costs far less than assigning nothing.
void AssignText(std::string* member, std::string_view text) {
    if (text.empty()) {
        member->clear();
        return;
    }
    const void* nul = std::memchr(text.data(), '\0', text.size());
    member->assign(text.data(), nul != nullptr ? static_cast<std::size_t>(
                                                     static_cast<const char*>(nul) - text.data())
                                               : text.size());
}

} // namespace

void TemporalMetadataInfoAccess::AssignMarkerReport(XMPTemporalMetadataInfo* info,
                                                    const MarkerReportFields& fields) {
    info->m_infoForm = XMPTemporalMetadataInfo::kInfoForm_MarkerReportback;
    AssignText(&info->m_name, fields.name);
    AssignText(&info->m_comment, fields.comment);
    AssignText(&info->m_reportedContainingInstanceID, fields.reportedContainingInstanceID);
    AssignText(&info->m_reportedTrackName, fields.reportedTrackName);
    AssignText(&info->m_reportedTrackType, fields.reportedTrackType);
    info->m_startTime = fields.startTime;
    info->m_startTimeFrameRateNumerator = fields.startNumerator;
    info->m_startTimeFrameRateDenominator = fields.startDenominator;
    info->m_duration = fields.duration;
    info->m_durationFrameRateNumerator = fields.durationNumerator;
    info->m_durationFrameRateDenominator = fields.durationDenominator;
    info->m_reportedClippedStartTime = fields.reportedClippedStartTime;
    info->m_reportedClippedDuration = fields.reportedClippedDuration;
    AssignText(&info->m_reportedPartMapping, fields.reportedPartMapping);
    AssignText(&info->m_markerType, fields.markerType);
    AssignText(&info->m_location, fields.location);
    AssignText(&info->m_target, fields.target);
    AssignText(&info->m_cuePointType, fields.cuePointType);
    info->m_cuePointParamList.clear();
    AssignText(&info->m_speaker, fields.speaker);
    AssignText(&info->m_probability, fields.probability);
    info->m_componentMetadataInstanceId.clear();
}

std::vector<XMPCuePointParam>&
TemporalMetadataInfoAccess::CuePointParams(XMPTemporalMetadataInfo* info) {
    return info->m_cuePointParamList;
}

void TemporalMetadataInfoAccess::MoveReport(XMPTemporalMetadataInfo* to,
                                            XMPTemporalMetadataInfo* from) {
    to->m_infoForm = from->m_infoForm;
    to->m_name = std::move(from->m_name);
    to->m_comment = std::move(from->m_comment);
    to->m_reportedContainingInstanceID = std::move(from->m_reportedContainingInstanceID);
    to->m_reportedTrackName = std::move(from->m_reportedTrackName);
    to->m_reportedTrackType = std::move(from->m_reportedTrackType);
    to->m_startTime = from->m_startTime;
    to->m_startTimeFrameRateNumerator = from->m_startTimeFrameRateNumerator;
    to->m_startTimeFrameRateDenominator = from->m_startTimeFrameRateDenominator;
    to->m_duration = from->m_duration;
    to->m_durationFrameRateNumerator = from->m_durationFrameRateNumerator;
    to->m_durationFrameRateDenominator = from->m_durationFrameRateDenominator;
    to->m_reportedClippedStartTime = from->m_reportedClippedStartTime;
    to->m_reportedClippedDuration = from->m_reportedClippedDuration;
    to->m_reportedPartMapping = std::move(from->m_reportedPartMapping);
    to->m_markerType = std::move(from->m_markerType);
    to->m_location = std::move(from->m_location);
    to->m_target = std::move(from->m_target);
    to->m_cuePointType = std::move(from->m_cuePointType);
    to->m_cuePointParamList = std::move(from->m_cuePointParamList);
    to->m_speaker = std::move(from->m_speaker);
    to->m_probability = std::move(from->m_probability);
    to->m_componentMetadataInstanceId = std::move(from->m_componentMetadataInstanceId);
}

void TemporalMetadataInfoAccess::SetInfoFormForTest(XMPTemporalMetadataInfo* info, int form) {
    if (info != nullptr) {
        // The form enum has a fixed 32-bit underlying type, so any int is a valid value of it.
        info->m_infoForm = static_cast<XMPTemporalMetadataInfo::_infoFormEnum>(form);
    }
}

} // namespace orvtemporalxmp::detail
