// The collector's way to build report records; hosts cannot build them.
#ifndef ORVTEMPORALXMP_MODEL_REPORT_BACK_H
#define ORVTEMPORALXMP_MODEL_REPORT_BACK_H

#include <orvtemporalxmp/temporal_metadata_info.h>

#include <cstdint>
#include <string_view>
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

    // What a marker report holds but its cue points. The texts are views, so that a report can
    // be filled straight from the texts it is read from; each is taken up to its first NUL, as
    // the NUL-terminated arguments of MakeMarkerReport are.
    struct MarkerReportFields {
        std::string_view name;
        std::string_view comment;
        std::string_view reportedContainingInstanceID;
        std::string_view reportedTrackName;
        std::string_view reportedTrackType;
        std::string_view reportedPartMapping;
        std::string_view markerType;
        std::string_view location;
        std::string_view target;
        std::string_view cuePointType;
        std::string_view speaker;
        std::string_view probability;
        std::int64_t startTime = 0;
        std::int64_t startNumerator = 0;
        std::int64_t startDenominator = 0;
        std::int64_t duration = 0;
        std::int64_t durationNumerator = 0;
        std::int64_t durationDenominator = 0;
        std::int64_t reportedClippedStartTime = 0;
        std::int64_t reportedClippedDuration = 0;
    };

    // Makes `info`, whatever it held, the marker report of `fields` with no cue points, as
    // MakeMarkerReport makes one: for a report built where it is kept (in a collection's
    // node), so that it is never copied once built.
    static void AssignMarkerReport(XMPTemporalMetadataInfo* info, const MarkerReportFields& fields);

    // The report's cue-point list, for filling in place.
    static std::vector<XMPCuePointParam>& CuePointParams(XMPTemporalMetadataInfo* info);

    // Moves every member of `from` into `to`; `from` is left valid but unspecified. The public
    // class declares its copies, and so has no moves: assigning from an rvalue copies it.
    static void MoveReport(XMPTemporalMetadataInfo* to, XMPTemporalMetadataInfo* from);

    // Any form number, for the dump of a record whose form is out of range.
    static void SetInfoFormForTest(XMPTemporalMetadataInfo* info, int form);
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_MODEL_REPORT_BACK_H
