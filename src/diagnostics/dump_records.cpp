// Dumps of the value records: cue-point parameters, markers and tracks.
#include "diagnostics/dump_format.h"

#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/track.h>

#include <cstdio>

namespace orvtemporalxmp {

namespace {

// Prints tracks, markers and cue-point parameters to standard output. A track prints its own
// fields and then has each marker dump itself, and a marker does the same with its parameters. The
// indents are fixed per type at the depth the type has inside a track, 6, 10 and 16 columns, so a
// marker dumped alone is indented as well. Marker texts are fetched through GetMarkerFieldPtr,
// while times and rates are read straight from the members.
constexpr int kCuePointIndent = 16;
constexpr int kCuePointFieldIndent = 18;
constexpr int kMarkerIndent = 10;
constexpr int kMarkerFieldIndent = 12;
// Lies between the marker's fields at 12 and the parameter's block at 16, so the heading belongs
// visibly to both.
constexpr int kCuePointHeadingIndent = 14;
constexpr int kTrackIndent = 6;
constexpr int kTrackFieldIndent = 8;

// Takes an int, not the enumeration, so that any stored number can be passed in; one that matches
// no case gets the unknown text.
const char* InfoFormName(int form) {
    switch (form) {
    case XMPTemporalMetadataInfo::kInfoForm_Marker:
        return "kInfoForm_Marker";
    case XMPTemporalMetadataInfo::kInfoForm_MarkerReportback:
        return "kInfoForm_MarkerReportback";
    case XMPTemporalMetadataInfo::kInfoForm_ComponentMetadataReportback:
        return "kInfoForm_ComponentMetadataReportback";
    default:
        return "? UNKNOWN ?";
    }
}

} // namespace

void XMPCuePointParam::debug_Dump() const {
    constexpr const char* kName = "XMPCuePointParam::debug_Dump";
    detail::PrintEntering(kCuePointIndent, kName);
    detail::PrintTextLine(kCuePointFieldIndent, "m_key=   ", m_key.c_str());
    detail::PrintTextLine(kCuePointFieldIndent, "m_value= ", m_value.c_str());
    detail::PrintExiting(kCuePointIndent, kName);
}

// Prints the fields in a fixed order with labels of equal width. PrintTextLine shows a null text
// as '', so a field without a text and one with an empty text look the same here.
void XMPTemporalMetadataInfo::debug_Dump() const {
    constexpr const char* kName = "XMPTemporalMetadataInfo::debug_Dump()";
    constexpr int kIn = kMarkerFieldIndent;

    // Printed by number as well as by name, so that a form outside the known three still
    // shows what it holds.
    const int form = static_cast<int>(m_infoForm);

    detail::PrintEntering(kMarkerIndent, kName);
    detail::PrintIndent(kIn);
    std::printf("m_infoForm=                      '%d' = '%s'\n", form, InfoFormName(form));
    detail::PrintTextLine(kIn,
                          "m_name=                          ", GetMarkerFieldPtr(kInfoField_Name));
    detail::PrintTextLine(
        kIn, "m_comment=                       ", GetMarkerFieldPtr(kInfoField_Comment));
    detail::PrintTextLine(kIn, "m_reportedContainingInstanceID=  ",
                          GetMarkerFieldPtr(kInfoField_ReportedContainingInstanceID));
    detail::PrintTextLine(
        kIn, "m_reportedTrackName=             ", GetMarkerFieldPtr(kInfoField_ReportedTrackName));
    detail::PrintTextLine(
        kIn, "m_reportedTrackType=             ", GetMarkerFieldPtr(kInfoField_ReportedTrackType));
    // The seconds are computed for TIME_UNSPECIFIED too, so in that case the figure is no real
    // time; the suffix at the end of the line tells the reader so.
    detail::PrintTicksLine(kIn, "m_startTime=                     ", m_startTime);
    // Rates go through PrintCountLine, so one that holds TIME_UNSPECIFIED gets the suffix. The
    // part strings of an ingredient print their rates without that rule.
    detail::PrintCountLine(kIn, "m_startTimeFrameRateNumerator=   ", m_startTimeFrameRateNumerator);
    detail::PrintCountLine(kIn,
                           "m_startTimeFrameRateDenominator= ", m_startTimeFrameRateDenominator);
    detail::PrintTicksLine(kIn, "m_duration=                      ", m_duration);
    detail::PrintCountLine(kIn, "m_durationFrameRateNumerator=    ", m_durationFrameRateNumerator);
    detail::PrintCountLine(kIn,
                           "m_durationFrameRateDenominator=  ", m_durationFrameRateDenominator);
    detail::PrintTicksLine(kIn, "m_reportedClippedStartTime=      ", m_reportedClippedStartTime);
    detail::PrintTicksLine(kIn, "m_reportedClippedDuration=       ", m_reportedClippedDuration);
    detail::PrintTextLine(kIn, "m_reportedPartMapping=           ",
                          GetMarkerFieldPtr(kInfoField_ReportedPartMapping));
    detail::PrintTextLine(
        kIn, "m_markerType=                    ", GetMarkerFieldPtr(kInfoField_MarkerType));
    detail::PrintTextLine(
        kIn, "m_location=                      ", GetMarkerFieldPtr(kInfoField_Location));
    detail::PrintTextLine(
        kIn, "m_target=                        ", GetMarkerFieldPtr(kInfoField_Target));
    detail::PrintTextLine(
        kIn, "m_cuePointType=                  ", GetMarkerFieldPtr(kInfoField_CuePointType));
    detail::PrintIndent(kIn);
    // The heading is printed for an empty list as well, and is then followed directly by the
    // speaker line.
    std::printf("m_cuePointParamList:\n");
    int number = 1;
    for (const XMPCuePointParam& param : m_cuePointParamList) {
        detail::PrintIndent(kCuePointHeadingIndent);
        std::printf("CuePoint[%d]:\n", number++);
        param.debug_Dump();
    }
    detail::PrintTextLine(
        kIn, "m_speaker=                       ", GetMarkerFieldPtr(kInfoField_Speaker));
    detail::PrintTextLine(
        kIn, "m_probability=                   ", GetMarkerFieldPtr(kInfoField_Probability));
    detail::PrintTextLine(kIn, "m_componentMetadataInstanceId=   ",
                          GetMarkerFieldPtr(kInfoField_ComponentMetadataInstanceId));
    detail::PrintExiting(kMarkerIndent, kName);
}

// Prints name, type and rate, then the markers in the order of m_MarkerList, numbered from 1.
void XMPTrack::debug_Dump() const {
    constexpr const char* kName = "XMPTrack::debug_Dump()";
    constexpr int kIn = kTrackFieldIndent;

    detail::PrintEntering(kTrackIndent, kName);
    detail::PrintTextLine(kIn, "m_TrackName=                         ", m_TrackName.c_str());
    detail::PrintTextLine(kIn, "m_TrackType=                         ", m_TrackType.c_str());
    detail::PrintCountLine(kIn, "m_FrameRateNumerator=   ", m_FrameRateNumerator);
    detail::PrintCountLine(kIn, "m_FrameRateDenominator= ", m_FrameRateDenominator);
    int number = 1;
    for (const auto& [key, marker] : m_MarkerList) {
        detail::PrintIndent(kIn);
        // The key is shown in ticks only. The line is left open for EndValueLine, which puts the
        // suffix, if one is due, on the same line.
        std::printf("Marker[%d] Key='%lld'", number++, static_cast<long long>(key));
        detail::EndValueLine(key);
        marker.debug_Dump();
    }
    detail::PrintExiting(kTrackIndent, kName);
}

} // namespace orvtemporalxmp
