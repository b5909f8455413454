#include "model/text_argument.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_metadata_info.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp {

namespace {

// Marks a marker whose span was given backwards and turned around on construction.
constexpr const char* kReversedMapping = "(debug:reversed)";

} // namespace

XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(
    const char* name, const char* comment, std::int64_t startTime, std::int64_t duration,
    const char* markerType, const char* location, const char* target, const char* cuePointType,
    const std::vector<XMPCuePointParam>& cuePointParams, const char* speaker,
    const char* probability)
    : XMPTemporalMetadataInfo(name, comment, startTime, 0, 0, duration, 0, 0, markerType, location,
                              target, cuePointType, cuePointParams, speaker, probability) {}

XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(
    const char* name, const char* comment, std::int64_t startTime,
    std::int64_t startTimeFrameRateNumerator, std::int64_t startTimeFrameRateDenominator,
    std::int64_t duration, std::int64_t durationFrameRateNumerator,
    std::int64_t durationFrameRateDenominator, const char* markerType, const char* location,
    const char* target, const char* cuePointType,
    const std::vector<XMPCuePointParam>& cuePointParams, const char* speaker,
    const char* probability)
    : m_infoForm(kInfoForm_Marker), m_name(detail::TextArgument(name)),
      m_comment(detail::TextArgument(comment)), m_startTime(startTime),
      m_startTimeFrameRateNumerator(startTimeFrameRateNumerator),
      m_startTimeFrameRateDenominator(startTimeFrameRateDenominator), m_duration(duration),
      m_durationFrameRateNumerator(durationFrameRateNumerator),
      m_durationFrameRateDenominator(durationFrameRateDenominator),
      m_markerType(detail::TextArgument(markerType)), m_location(detail::TextArgument(location)),
      m_target(detail::TextArgument(target)), m_cuePointType(detail::TextArgument(cuePointType)),
      m_cuePointParamList(cuePointParams), m_speaker(detail::TextArgument(speaker)),
      m_probability(detail::TextArgument(probability)) {
    // A span given backwards is stored forwards, so that a track keys it by its earlier end.
    // The sum and the negation wrap as two's complement: the magnitude of INT64_MIN does not
    // fit, so that duration stays INT64_MIN (still marked reversed).
    if (duration < 0) {
        m_startTime = detail::WrapAdd(startTime, duration);
        m_duration = detail::WrapNeg(duration);
        m_reportedPartMapping = kReversedMapping;
    }
}

XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(
    const char* name, const char* comment, const char* reportedContainingInstanceID,
    const char* reportedTrackName, const char* reportedTrackType, std::int64_t startTime,
    std::int64_t startTimeFrameRateNumerator, std::int64_t startTimeFrameRateDenominator,
    std::int64_t duration, std::int64_t durationFrameRateNumerator,
    std::int64_t durationFrameRateDenominator, std::int64_t reportedClippedStartTime,
    std::int64_t reportedClippedDuration, const char* reportedPartMapping, const char* markerType,
    const char* location, const char* target, const char* cuePointType,
    const std::vector<XMPCuePointParam>& cuePointParams, const char* speaker,
    const char* probability)
    : m_infoForm(kInfoForm_MarkerReportback), m_name(detail::TextArgument(name)),
      m_comment(detail::TextArgument(comment)),
      m_reportedContainingInstanceID(detail::TextArgument(reportedContainingInstanceID)),
      m_reportedTrackName(detail::TextArgument(reportedTrackName)),
      m_reportedTrackType(detail::TextArgument(reportedTrackType)), m_startTime(startTime),
      m_startTimeFrameRateNumerator(startTimeFrameRateNumerator),
      m_startTimeFrameRateDenominator(startTimeFrameRateDenominator), m_duration(duration),
      m_durationFrameRateNumerator(durationFrameRateNumerator),
      m_durationFrameRateDenominator(durationFrameRateDenominator),
      m_reportedClippedStartTime(reportedClippedStartTime),
      m_reportedClippedDuration(reportedClippedDuration),
      m_reportedPartMapping(detail::TextArgument(reportedPartMapping)),
      m_markerType(detail::TextArgument(markerType)), m_location(detail::TextArgument(location)),
      m_target(detail::TextArgument(target)), m_cuePointType(detail::TextArgument(cuePointType)),
      m_cuePointParamList(cuePointParams), m_speaker(detail::TextArgument(speaker)),
      m_probability(detail::TextArgument(probability)) {}

XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(
    const char* name, const char* reportedContainingInstanceID, std::int64_t startTime,
    std::int64_t startTimeFrameRateNumerator, std::int64_t startTimeFrameRateDenominator,
    std::int64_t duration, std::int64_t durationFrameRateNumerator,
    std::int64_t durationFrameRateDenominator, std::int64_t reportedClippedStartTime,
    std::int64_t reportedClippedDuration, const char* reportedPartMapping,
    const char* componentMetadataInstanceId)
    : m_infoForm(kInfoForm_ComponentMetadataReportback), m_name(detail::TextArgument(name)),
      m_reportedContainingInstanceID(detail::TextArgument(reportedContainingInstanceID)),
      m_startTime(startTime), m_startTimeFrameRateNumerator(startTimeFrameRateNumerator),
      m_startTimeFrameRateDenominator(startTimeFrameRateDenominator), m_duration(duration),
      m_durationFrameRateNumerator(durationFrameRateNumerator),
      m_durationFrameRateDenominator(durationFrameRateDenominator),
      m_reportedClippedStartTime(reportedClippedStartTime),
      m_reportedClippedDuration(reportedClippedDuration),
      m_reportedPartMapping(detail::TextArgument(reportedPartMapping)),
      m_componentMetadataInstanceId(detail::TextArgument(componentMetadataInstanceId)) {}

const char* XMPTemporalMetadataInfo::GetMarkerFieldPtr(_infoFieldEnum field) const {
    switch (field) {
    case kInfoField_Name:
        return m_name.c_str();
    case kInfoField_Comment:
        return m_comment.c_str();
    case kInfoField_ReportedPartMapping:
        return m_reportedPartMapping.c_str();
    case kInfoField_ReportedContainingInstanceID:
        return m_reportedContainingInstanceID.c_str();
    case kInfoField_ReportedTrackName:
        return m_reportedTrackName.c_str();
    case kInfoField_ReportedTrackType:
        return m_reportedTrackType.c_str();
    case kInfoField_MarkerType:
        return m_markerType.c_str();
    case kInfoField_Location:
        return m_location.c_str();
    case kInfoField_Target:
        return m_target.c_str();
    case kInfoField_CuePointType:
        return m_cuePointType.c_str();
    case kInfoField_Speaker:
        return m_speaker.c_str();
    case kInfoField_Probability:
        return m_probability.c_str();
    case kInfoField_ComponentMetadataInstanceId:
        return m_componentMetadataInstanceId.c_str();
    }
    return nullptr;
}

void XMPTemporalMetadataInfo::GetMarkerField(std::string* value, _infoFieldEnum field) const {
    if (value == nullptr) {
        return;
    }
    const char* text = GetMarkerFieldPtr(field);
    // Texts come from NUL-terminated arguments, so c_str() holds the whole member.
    value->assign(text == nullptr ? "" : text);
}

} // namespace orvtemporalxmp
