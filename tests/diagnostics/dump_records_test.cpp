/*
 * Pins the printed form of the plain records: cue point parameters, markers, report records and
 * tracks. These tests need no fixture, because the records are built and dumped without
 * initialising the toolkit. Their output holds no addresses or generated IDs, so it is compared
 * without masking. Exact comparisons include indentation, which reflects how deep a record sits
 * when it is printed as part of its owner.
 */
#include "model/report_back.h"
#include "support/capture_stdout.h"
#include "support/golden_file.h"

#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/track.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

using Info = XMPTemporalMetadataInfo;

// Gives start and duration different rates, 24/1 and 1/1, and fills the text fields, so a test
// need only name what it varies. Both times are in ticks.
Info Marker(const char* name, std::int64_t start, std::int64_t duration,
            const std::vector<XMPCuePointParam>& params = {}) {
    return Info(name, "comment", start, 24, 1, duration, 1, 1, "type", "location", "target",
                "cueType", params, "speaker", "0.5");
}

// The sixteen leading spaces are there even when the parameter is printed alone, because the
// indentation is fixed to its place inside a marker. The frame lines name debug_Dump without
// parentheses, unlike those of the other records.
TEST(DumpRecords, CuePointPrintsKeyAndValue) {
    const XMPCuePointParam param("aKey", "aValue");
    EXPECT_EQ(CaptureStdout([&] { param.debug_Dump(); }),
              R"(                [DEBUG orvtemporalxmp::XMPCuePointParam::debug_Dump] Entering
                  m_key=   'aKey'
                  m_value= 'aValue'
                [DEBUG orvtemporalxmp::XMPCuePointParam::debug_Dump] Exiting

)");
}

// Ticks are padded to 15 characters and seconds to 20 with 15 decimals, so 0 prints with leading
// spaces. TIME_UNSPECIFIED is the largest 64-bit value and is wider than both: its 19 digits
// divided by 254016000000 give about 36310201.08 seconds, printed unpadded. The suffix is chosen
// for each value by itself, so the clipped times, which stay 0 in a marker, do not get it.
TEST(DumpRecords, MarkerPrintsEveryMemberWithTheSuffixOnOpenEndedValuesOnly) {
    // Start and duration open-ended, rates of 1 and 24: only the two time lines get the suffix.
    const Info marker("m1", "c1", TIME_UNSPECIFIED, 24, 1, TIME_UNSPECIFIED, 1, 1, "mType", "loc",
                      "tgt", "cpType", {XMPCuePointParam("k", "v")}, "spk", "0.9");
    EXPECT_EQ(CaptureStdout([&] { marker.debug_Dump(); }),
              R"(          [DEBUG orvtemporalxmp::XMPTemporalMetadataInfo::debug_Dump()] Entering
            m_infoForm=                      '1' = 'kInfoForm_Marker'
            m_name=                          'm1'
            m_comment=                       'c1'
            m_reportedContainingInstanceID=  ''
            m_reportedTrackName=             ''
            m_reportedTrackType=             ''
            m_startTime=                     '9223372036854775807'='36310201.077313147485256 secs'='TIME_UNSPECIFIED'
            m_startTimeFrameRateNumerator=   '24'
            m_startTimeFrameRateDenominator= '1'
            m_duration=                      '9223372036854775807'='36310201.077313147485256 secs'='TIME_UNSPECIFIED'
            m_durationFrameRateNumerator=    '1'
            m_durationFrameRateDenominator=  '1'
            m_reportedClippedStartTime=      '              0'='   0.000000000000000 secs'
            m_reportedClippedDuration=       '              0'='   0.000000000000000 secs'
            m_reportedPartMapping=           ''
            m_markerType=                    'mType'
            m_location=                      'loc'
            m_target=                        'tgt'
            m_cuePointType=                  'cpType'
            m_cuePointParamList:
              CuePoint[1]:
                [DEBUG orvtemporalxmp::XMPCuePointParam::debug_Dump] Entering
                  m_key=   'k'
                  m_value= 'v'
                [DEBUG orvtemporalxmp::XMPCuePointParam::debug_Dump] Exiting

            m_speaker=                       'spk'
            m_probability=                   '0.9'
            m_componentMetadataInstanceId=   ''
          [DEBUG orvtemporalxmp::XMPTemporalMetadataInfo::debug_Dump()] Exiting

)");
}

// The list heading is printed even for an empty list. The blank line seen before the speaker in
// the test above comes from the end of a cue point, so it is absent here.
TEST(DumpRecords, MarkerWithoutParametersGoesStraightToTheSpeaker) {
    const std::string text = CaptureStdout([] { Marker("m", 0, 0).debug_Dump(); });
    EXPECT_NE(text.find("            m_cuePointParamList:\n            m_speaker="),
              std::string::npos)
        << text;
}

TEST(DumpRecords, InfoFormPrintsItsNumberAndName) {
    Info unknown = Marker("m", 0, 0);
    // The value 7 has no name in the dump, so it is forced in through the test access to reach the
    // fallback text. This has to happen before the table below is built, because the table copies
    // the record.
    detail::TemporalMetadataInfoAccess::SetInfoFormForTest(&unknown, 7);
    struct Case {
        Info record;
        const char* line;
    };
    const Case cases[] = {
        {Marker("m", 0, 0), "m_infoForm=                      '1' = 'kInfoForm_Marker'\n"},
        {detail::TemporalMetadataInfoAccess::MakeMarkerReport("m", "", "id", "track", "type", 0, 1,
                                                              1, 0, 1, 1, 0, 0, "linear", "", "",
                                                              "", "", {}, "", ""),
         "m_infoForm=                      '2' = 'kInfoForm_MarkerReportback'\n"},
        {detail::TemporalMetadataInfoAccess::MakeComponentReport("ComponentMetadata", "id", 0, 1, 1,
                                                                 TIME_UNSPECIFIED, 1, 1, 0,
                                                                 TIME_UNSPECIFIED, "linear", "id"),
         "m_infoForm=                      '3' = 'kInfoForm_ComponentMetadataReportback'\n"},
        {unknown, "m_infoForm=                      '7' = '? UNKNOWN ?'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = CaptureStdout([&] { c.record.debug_Dump(); });
        // The leading newline and twelve spaces, together with the newline that ends the expected
        // text, tie the match to one complete line.
        EXPECT_NE(text.find(std::string("\n            ") + c.line), std::string::npos) << text;
    }
}

TEST(DumpRecords, TrackPrintsMarkersInKeyOrderWithTheirKeys) {
    // Two markers share a key and print in the order added; the open-ended key comes last
    // with its suffix; a reversed marker is keyed by its moved start.
    XMPTrack track("Chapters", "Chapter", 25, 1);
    // Added first although it must print last: TIME_UNSPECIFIED is the largest 64-bit value, so no
    // other key can sort behind it.
    track.AddMarker(Marker("last", TIME_UNSPECIFIED, 0));
    // One frame at 24 frames per second: 254016000000 / 24 = 10584000000 ticks. The next marker
    // has the same start but a longer duration, which shows that duration plays no part in the
    // key.
    track.AddMarker(Marker("first", 10584000000, 0));
    track.AddMarker(Marker("second", 10584000000, 254016000000));
    // A negative duration runs backwards from the start, so the span begins at 30 - 20 = 10. That
    // key puts this marker, added last, ahead of the two at 10584000000.
    track.AddMarker(Info("reversed", "", 30, -20, "", "", "", "", {}, "", ""));
    ExpectMatchesGolden("track_dump.txt", CaptureStdout([&] { track.debug_Dump(); }));
}

// A rate equal to TIME_UNSPECIFIED gets the suffix but no conversion to seconds, since it is not a
// time. An empty track prints no heading for its markers.
TEST(DumpRecords, EmptyTrackPrintsItsFieldsAndRateSuffix) {
    const XMPTrack track(TIME_UNSPECIFIED, 1);
    EXPECT_EQ(CaptureStdout([&] { track.debug_Dump(); }),
              R"(      [DEBUG orvtemporalxmp::XMPTrack::debug_Dump()] Entering
        m_TrackName=                         ''
        m_TrackType=                         ''
        m_FrameRateNumerator=   '9223372036854775807'='TIME_UNSPECIFIED'
        m_FrameRateDenominator= '1'
      [DEBUG orvtemporalxmp::XMPTrack::debug_Dump()] Exiting

)");
}

} // namespace
} // namespace orvtemporalxmp::test
