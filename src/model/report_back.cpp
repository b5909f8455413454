/*
 * Builds and refills report records on behalf of the collector, reaching the private constructors
 * and members of the record class. A report is either made whole from its arguments, or filled
 * where it already lies: AssignMarkerReport resets everything and leaves the cue-point list empty,
 * then CuePointParams hands out that list for filling. MoveReport passes a finished report on
 * without copying its texts or cue points.
 */
#include "model/report_back.h"

#include <orvtemporalxmp/temporal_metadata_info.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {

// Passes its arguments on in the order of the report constructor. Many neighbours share a type, so
// two swapped ones would still compile.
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

// Uses the shorter constructor, which takes no comment, track or marker texts and leaves their
// slots empty.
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

void TemporalMetadataInfoAccess::AssignMarkerReport(XMPTemporalMetadataInfo* info,
                                                    const MarkerReportFields& fields) {
    info->m_infoForm = XMPTemporalMetadataInfo::kInfoForm_MarkerReportback;
    // The position in this array is what GetMarkerFieldPtr looks a text up by, so the order must
    // match the constructors' arrays. It differs from the order of MarkerReportFields: the part
    // mapping comes third here, right after the comment. The last slot belongs to component
    // reports and stays empty.
    const std::string_view texts[InfoTexts::kCount] = {fields.name,
                                                       fields.comment,
                                                       fields.reportedPartMapping,
                                                       fields.reportedContainingInstanceID,
                                                       fields.reportedTrackName,
                                                       fields.reportedTrackType,
                                                       fields.markerType,
                                                       fields.location,
                                                       fields.target,
                                                       fields.cuePointType,
                                                       fields.speaker,
                                                       fields.probability,
                                                       {}};
    // The new block is complete before the old one is freed, so `fields` may even view texts that
    // `info` itself holds. Pointers handed out earlier by GetMarkerFieldPtr end here.
    info->m_texts = InfoTexts(texts);
    info->m_startTime = fields.startTime;
    info->m_startTimeFrameRateNumerator = fields.startNumerator;
    info->m_startTimeFrameRateDenominator = fields.startDenominator;
    info->m_duration = fields.duration;
    info->m_durationFrameRateNumerator = fields.durationNumerator;
    info->m_durationFrameRateDenominator = fields.durationDenominator;
    info->m_reportedClippedStartTime = fields.reportedClippedStartTime;
    info->m_reportedClippedDuration = fields.reportedClippedDuration;
    // A reused record may still hold the cue points of its former report. Clearing keeps the
    // vector's capacity, so refilling it can do without a new allocation.
    info->m_cuePointParamList.clear();
}

std::vector<XMPCuePointParam>&
TemporalMetadataInfoAccess::CuePointParams(XMPTemporalMetadataInfo* info) {
    return info->m_cuePointParamList;
}

// Goes member by member, so a member added to the record class must be added here too, or it would
// stay behind without an error.
void TemporalMetadataInfoAccess::MoveReport(XMPTemporalMetadataInfo* to,
                                            XMPTemporalMetadataInfo* from) {
    to->m_infoForm = from->m_infoForm;
    to->m_startTime = from->m_startTime;
    to->m_startTimeFrameRateNumerator = from->m_startTimeFrameRateNumerator;
    to->m_startTimeFrameRateDenominator = from->m_startTimeFrameRateDenominator;
    to->m_duration = from->m_duration;
    to->m_durationFrameRateNumerator = from->m_durationFrameRateNumerator;
    to->m_durationFrameRateDenominator = from->m_durationFrameRateDenominator;
    to->m_reportedClippedStartTime = from->m_reportedClippedStartTime;
    to->m_reportedClippedDuration = from->m_reportedClippedDuration;
    to->m_cuePointParamList = std::move(from->m_cuePointParamList);
    // Hands over the block itself: `from` is left with a null block and answers empty texts, while
    // its form and numbers keep their values. Pointers into the old texts of `to` end here; those
    // into the texts of `from` now belong to `to`.
    to->m_texts = std::move(from->m_texts);
}

void TemporalMetadataInfoAccess::SetInfoFormForTest(XMPTemporalMetadataInfo* info, int form) {
    if (info != nullptr) {
        // The form enum has a fixed 32-bit underlying type, so any int is a valid value of it.
        info->m_infoForm = static_cast<XMPTemporalMetadataInfo::_infoFormEnum>(form);
    }
}

} // namespace orvtemporalxmp::detail
