/*
 * Builds the records for markers and for the two kinds of report, and answers their texts by field
 * number. Each constructor sets the form, copies the numbers and lays its texts out in one array
 * of fixed order, which InfoTexts packs into a block; texts that a form doesn't have are passed as
 * empty. The getters turn a field number into a position in that same order, so the enum and the
 * arrays here must change together. Only the marker constructors turn a negative duration around;
 * reports keep what they are given.
 */
#include "model/text_argument.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_metadata_info.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvtemporalxmp {

namespace {

// Marks a marker whose span was given backwards and turned around on construction.
constexpr const char* kReversedMapping = "(debug:reversed)";

// Building a string_view from a null pointer is undefined, so a null argument becomes empty text
// first.
std::string_view Text(const char* text) {
    return detail::TextOrEmpty(text);
}

} // namespace

// A marker without frame rates: both rates are passed as 0/0, which stands for none stated. The
// constructor it delegates to does the rest, including the turn of a backwards span.
XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(
    const char* name, const char* comment, std::int64_t startTime, std::int64_t duration,
    const char* markerType, const char* location, const char* target, const char* cuePointType,
    const std::vector<XMPCuePointParam>& cuePointParams, const char* speaker,
    const char* probability)
    : XMPTemporalMetadataInfo(name, comment, startTime, 0, 0, duration, 0, 0, markerType, location,
                              target, cuePointType, cuePointParams, speaker, probability) {}

// The only constructor that may change the times it is given. It also writes the part mapping
// itself, as a host has no argument for it; for a forwards span that text stays empty.
XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(
    const char* name, const char* comment, std::int64_t startTime,
    std::int64_t startTimeFrameRateNumerator, std::int64_t startTimeFrameRateDenominator,
    std::int64_t duration, std::int64_t durationFrameRateNumerator,
    std::int64_t durationFrameRateDenominator, const char* markerType, const char* location,
    const char* target, const char* cuePointType,
    const std::vector<XMPCuePointParam>& cuePointParams, const char* speaker,
    const char* probability)
    : m_infoForm(kInfoForm_Marker), m_startTime(startTime),
      m_startTimeFrameRateNumerator(startTimeFrameRateNumerator),
      m_startTimeFrameRateDenominator(startTimeFrameRateDenominator), m_duration(duration),
      m_durationFrameRateNumerator(durationFrameRateNumerator),
      m_durationFrameRateDenominator(durationFrameRateDenominator),
      m_cuePointParamList(cuePointParams) {
    // A span given backwards is stored forwards, so that a track keys it by its earlier end.
    // The sum and the negation wrap as two's complement: the magnitude of INT64_MIN does not
    // fit, so that duration stays INT64_MIN (still marked reversed).
    const char* partMapping = "";
    // Start 100 with duration -30 covers 70 to 100, so it is stored as start 70 and duration 30. A
    // zero duration is left alone and not marked.
    if (duration < 0) {
        // Both lines read the arguments and not the members, so neither depends on the other
        // having run.
        m_startTime = detail::WrapAdd(startTime, duration);
        m_duration = detail::WrapNeg(duration);
        partMapping = kReversedMapping;
    }
    // The slots are, in order: name, comment, part mapping, containing instance, track name, track
    // type, marker type, location, target, cue point type, speaker, probability and component
    // instance. A marker leaves the containing instance, both track slots and the component
    // instance empty.
    const std::string_view texts[detail::InfoTexts::kCount] = {Text(name),
                                                               Text(comment),
                                                               partMapping,
                                                               "",
                                                               "",
                                                               "",
                                                               Text(markerType),
                                                               Text(location),
                                                               Text(target),
                                                               Text(cuePointType),
                                                               Text(speaker),
                                                               Text(probability),
                                                               ""};
    // Set in the body and not in the initializer list, because the part mapping is known only
    // after the sign of the duration has been looked at. The texts are copied into the block, so
    // the arguments need not outlive the call.
    m_texts = detail::InfoTexts(texts);
}

// The marker report: the start and duration are stored as given, even when the duration is
// negative, and the part mapping is the caller's text. A reader of a report therefore can't count
// on a duration of zero or more, as it nearly can with a marker, where only INT64_MIN stays
// negative.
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
    : m_infoForm(kInfoForm_MarkerReportback), m_startTime(startTime),
      m_startTimeFrameRateNumerator(startTimeFrameRateNumerator),
      m_startTimeFrameRateDenominator(startTimeFrameRateDenominator), m_duration(duration),
      m_durationFrameRateNumerator(durationFrameRateNumerator),
      m_durationFrameRateDenominator(durationFrameRateDenominator),
      m_reportedClippedStartTime(reportedClippedStartTime),
      m_reportedClippedDuration(reportedClippedDuration), m_cuePointParamList(cuePointParams) {
    // Same slots as for a marker, with the containing instance and track slots filled in.
    // AssignMarkerReport writes this array too, so the two must stay alike.
    const std::string_view texts[detail::InfoTexts::kCount] = {Text(name),
                                                               Text(comment),
                                                               Text(reportedPartMapping),
                                                               Text(reportedContainingInstanceID),
                                                               Text(reportedTrackName),
                                                               Text(reportedTrackType),
                                                               Text(markerType),
                                                               Text(location),
                                                               Text(target),
                                                               Text(cuePointType),
                                                               Text(speaker),
                                                               Text(probability),
                                                               ""};
    m_texts = detail::InfoTexts(texts);
}

// The component report: it takes no cue points, so that list starts empty, and like the marker
// report it leaves a negative duration as it is.
XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(
    const char* name, const char* reportedContainingInstanceID, std::int64_t startTime,
    std::int64_t startTimeFrameRateNumerator, std::int64_t startTimeFrameRateDenominator,
    std::int64_t duration, std::int64_t durationFrameRateNumerator,
    std::int64_t durationFrameRateDenominator, std::int64_t reportedClippedStartTime,
    std::int64_t reportedClippedDuration, const char* reportedPartMapping,
    const char* componentMetadataInstanceId)
    : m_infoForm(kInfoForm_ComponentMetadataReportback), m_startTime(startTime),
      m_startTimeFrameRateNumerator(startTimeFrameRateNumerator),
      m_startTimeFrameRateDenominator(startTimeFrameRateDenominator), m_duration(duration),
      m_durationFrameRateNumerator(durationFrameRateNumerator),
      m_durationFrameRateDenominator(durationFrameRateDenominator),
      m_reportedClippedStartTime(reportedClippedStartTime),
      m_reportedClippedDuration(reportedClippedDuration) {
    // Of the 13 slots only four can hold text here: name, part mapping, containing instance and,
    // in the last one, the component's instance ID, which the other forms leave empty.
    const std::string_view texts[detail::InfoTexts::kCount] = {Text(name),
                                                               "",
                                                               Text(reportedPartMapping),
                                                               Text(reportedContainingInstanceID),
                                                               "",
                                                               "",
                                                               "",
                                                               "",
                                                               "",
                                                               "",
                                                               "",
                                                               "",
                                                               Text(componentMetadataInstanceId)};
    m_texts = detail::InfoTexts(texts);
}

// Answers null only for a field number out of range; a field that the record's form doesn't use
// gives empty text. The pointer leads into the record's own block, so it ends when the record is
// destroyed or given new texts.
const char* XMPTemporalMetadataInfo::GetMarkerFieldPtr(_infoFieldEnum field) const {
    // InfoTexts::Get doesn't check its index, so this test is what keeps a stray number from
    // reading outside the offset table.
    if (field < kInfoField_Name || field > kInfoField_ComponentMetadataInstanceId) {
        return nullptr;
    }
    // Counting from the name field gives the slot: the name is 0, and the field right after it is
    // 1.
    return m_texts.Get(static_cast<std::size_t>(field - kInfoField_Name));
}

void XMPTemporalMetadataInfo::GetMarkerField(std::string* value, _infoFieldEnum field) const {
    if (value == nullptr) {
        return;
    }
    // A field out of range empties `value`, so the caller can't tell it from an absent text here;
    // GetMarkerFieldPtr can, by its null.
    const char* text = GetMarkerFieldPtr(field);
    // Texts come from NUL-terminated arguments, so c_str() holds the whole member.
    value->assign(text == nullptr ? "" : text);
}

} // namespace orvtemporalxmp
