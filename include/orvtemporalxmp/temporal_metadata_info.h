// One marker: a named, typed point or span on a timeline, as stored in a track or as reported
// by a collector.
//
// Times are ticks (see temporal_types.h). Each of the start and the duration carries the frame
// rate in which it was expressed; 0/0 means none of its own (the track's rate applies).
#ifndef ORVTEMPORALXMP_TEMPORAL_METADATA_INFO_H
#define ORVTEMPORALXMP_TEMPORAL_METADATA_INFO_H

#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/export.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvtemporalxmp {

namespace detail {
struct TemporalMetadataInfoAccess;

// The thirteen texts of a record in one heap block: a table of where each starts, then the
// texts, each ended by a NUL. A collection holds hundreds of thousands of records whose texts
// are mostly empty or short, and thirteen separate strings cost more than the texts themselves.
// A record whose texts are all empty holds no block. Not for hosts: the record's accessors
// read it.
class ORVTEMPORALXMP_API InfoTexts {
public:
    static constexpr std::size_t kCount = 13;

    InfoTexts() = default;
    // Each text is taken up to its first NUL, as a NUL-terminated argument would be. Throws
    // std::length_error when they hold 4 GiB or more together.
    explicit InfoTexts(const std::string_view (&texts)[kCount]);
    InfoTexts(const InfoTexts& other);
    InfoTexts& operator=(const InfoTexts& other);
    InfoTexts(InfoTexts&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    InfoTexts& operator=(InfoTexts&& other) noexcept;
    ~InfoTexts();

    // Text `index` (0 to kCount - 1), NUL-terminated, valid while this holds it.
    const char* Get(std::size_t index) const;

private:
    std::size_t BlockSize() const;

    char* m_block = nullptr;
};
} // namespace detail

class ORVTEMPORALXMP_API XMPTemporalMetadataInfo {
public:
    // What a record is. The 32-bit underlying type is fixed so that any stored number is a
    // valid value of the enum (a dump names unknown ones).
    enum _infoFormEnum : std::int32_t {
        kInfoForm_Marker = 1,                      // a marker as stored in a track
        kInfoForm_MarkerReportback = 2,            // a marker found by a collector
        kInfoForm_ComponentMetadataReportback = 3, // a document found by a collector
    };

    // The text members, for GetMarkerField and GetMarkerFieldPtr. The fixed underlying type
    // lets a host pass any number; those outside 1 to 13 name no member.
    enum _infoFieldEnum : std::int32_t {
        kInfoField_Name = 1,
        kInfoField_Comment = 2,
        kInfoField_ReportedPartMapping = 3,
        kInfoField_ReportedContainingInstanceID = 4,
        kInfoField_ReportedTrackName = 5,
        kInfoField_ReportedTrackType = 6,
        kInfoField_MarkerType = 7,
        kInfoField_Location = 8,
        kInfoField_Target = 9,
        kInfoField_CuePointType = 10,
        kInfoField_Speaker = 11,
        kInfoField_Probability = 12,
        kInfoField_ComponentMetadataInstanceId = 13,
    };

    // A marker without rates of its own (all four rate members 0). Text arguments should not
    // be null; a null one is taken as "". A negative duration reverses the span: the start
    // becomes start + duration, the duration its magnitude, and the part mapping
    // "(debug:reversed)". Both steps wrap as two's complement, so a duration of INT64_MIN,
    // whose magnitude does not fit, stays INT64_MIN.
    XMPTemporalMetadataInfo(const char* name, const char* comment, std::int64_t startTime,
                            std::int64_t duration, const char* markerType, const char* location,
                            const char* target, const char* cuePointType,
                            const std::vector<XMPCuePointParam>& cuePointParams,
                            const char* speaker, const char* probability);
    // A marker with the rates of its start and duration.
    XMPTemporalMetadataInfo(const char* name, const char* comment, std::int64_t startTime,
                            std::int64_t startTimeFrameRateNumerator,
                            std::int64_t startTimeFrameRateDenominator, std::int64_t duration,
                            std::int64_t durationFrameRateNumerator,
                            std::int64_t durationFrameRateDenominator, const char* markerType,
                            const char* location, const char* target, const char* cuePointType,
                            const std::vector<XMPCuePointParam>& cuePointParams,
                            const char* speaker, const char* probability);
    XMPTemporalMetadataInfo(const XMPTemporalMetadataInfo& other) = default;
    XMPTemporalMetadataInfo& operator=(const XMPTemporalMetadataInfo& other) = default;
    ~XMPTemporalMetadataInfo() = default;

    _infoFormEnum GetInfoForm() const { return m_infoForm; }
    const std::vector<XMPCuePointParam>& GetCuePointParamList() const {
        return m_cuePointParamList;
    }
    std::int64_t GetStartTime() const { return m_startTime; }
    std::int64_t GetStartTimeFrameRateNumerator() const { return m_startTimeFrameRateNumerator; }
    std::int64_t GetStartTimeFrameRateDenominator() const {
        return m_startTimeFrameRateDenominator;
    }
    std::int64_t GetDuration() const { return m_duration; }
    std::int64_t GetDurationFrameRateNumerator() const { return m_durationFrameRateNumerator; }
    std::int64_t GetDurationFrameRateDenominator() const { return m_durationFrameRateDenominator; }
    // Reports only: the span after clipping to the collected window; 0 in plain markers.
    std::int64_t GetReportedClippedStartTime() const { return m_reportedClippedStartTime; }
    std::int64_t GetReportedClippedDuration() const { return m_reportedClippedDuration; }

    // The text member that `field` names; "" for a value outside 1 to 13. A null `value` is
    // skipped.
    void GetMarkerField(std::string* value, _infoFieldEnum field) const;
    // Pointer to the text member that `field` names, valid while the record lives; null for a
    // value outside 1 to 13.
    const char* GetMarkerFieldPtr(_infoFieldEnum field) const;

    // Prints the record to standard output.
    void debug_Dump() const;

private:
    friend struct detail::TemporalMetadataInfoAccess;

    // Marker report-back: every member takes its argument unchanged (a negative duration is
    // not reversed); the info form is kInfoForm_MarkerReportback.
    XMPTemporalMetadataInfo(
        const char* name, const char* comment, const char* reportedContainingInstanceID,
        const char* reportedTrackName, const char* reportedTrackType, std::int64_t startTime,
        std::int64_t startTimeFrameRateNumerator, std::int64_t startTimeFrameRateDenominator,
        std::int64_t duration, std::int64_t durationFrameRateNumerator,
        std::int64_t durationFrameRateDenominator, std::int64_t reportedClippedStartTime,
        std::int64_t reportedClippedDuration, const char* reportedPartMapping,
        const char* markerType, const char* location, const char* target, const char* cuePointType,
        const std::vector<XMPCuePointParam>& cuePointParams, const char* speaker,
        const char* probability);
    // Component-metadata report-back; the info form is kInfoForm_ComponentMetadataReportback
    // and the texts it does not name are empty.
    XMPTemporalMetadataInfo(const char* name, const char* reportedContainingInstanceID,
                            std::int64_t startTime, std::int64_t startTimeFrameRateNumerator,
                            std::int64_t startTimeFrameRateDenominator, std::int64_t duration,
                            std::int64_t durationFrameRateNumerator,
                            std::int64_t durationFrameRateDenominator,
                            std::int64_t reportedClippedStartTime,
                            std::int64_t reportedClippedDuration, const char* reportedPartMapping,
                            const char* componentMetadataInstanceId);

    _infoFormEnum m_infoForm = kInfoForm_Marker;
    std::int64_t m_startTime = 0;
    std::int64_t m_startTimeFrameRateNumerator = 0;
    std::int64_t m_startTimeFrameRateDenominator = 0;
    std::int64_t m_duration = 0;
    std::int64_t m_durationFrameRateNumerator = 0;
    std::int64_t m_durationFrameRateDenominator = 0;
    std::int64_t m_reportedClippedStartTime = 0;
    std::int64_t m_reportedClippedDuration = 0;
    std::vector<XMPCuePointParam> m_cuePointParamList;
    // The text fields, text i being field i + 1 of _infoFieldEnum.
    detail::InfoTexts m_texts;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_TEMPORAL_METADATA_INFO_H
