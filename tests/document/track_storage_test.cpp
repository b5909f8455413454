/*
 * Tests how XMPDocOpsTemporal loads the xmpDM:Tracks array into XMPTrack objects and writes it
 * back. Loading tests build stored items by plain metadata calls and look at the track list;
 * writing tests add or change tracks, call PrepareForSave and read the stored fields. The round
 * trips share one pair of sample tracks, written by one document object and loaded by another,
 * directly or through serialised text. The list is read from the metadata when its iterators are
 * first asked for, not when the document is opened. The last test has exiftool read the written
 * packet, where it is installed.
 */
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace orvtemporalxmp {
namespace {

// Ticks in one frame at 24 frames per second. A second has 254016000000 ticks, so this is
// 10584000000 with no remainder, and multiples of it convert back to whole frames.
constexpr std::int64_t kFrame24 = kTicksPerSecond / 24;
const std::vector<XMPCuePointParam> kNoParams;

// ---- Fixtures built with plain metadata calls ----------------------------------------------

std::string ItemPath(int track) {
    // Positions in XMP start at 1: Tracks[1] is the stored form of tracks[0] in the vectors below.
    return "Tracks[" + std::to_string(track) + "]";
}

// Appends a track item; null texts are left out.
void AppendTrackItem(SXMPMeta& meta, const char* name, const char* type, const char* rate) {
    // Creates the Tracks array on the first call. "Tracks[last()]" then names the item just
    // appended, so the append must precede the field writes.
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    const std::string item = "Tracks[last()]";
    if (name != nullptr) {
        meta.SetStructField(kXMP_NS_DM, item.c_str(), kXMP_NS_DM, "trackName", name);
    }
    if (type != nullptr) {
        meta.SetStructField(kXMP_NS_DM, item.c_str(), kXMP_NS_DM, "trackType", type);
    }
    if (rate != nullptr) {
        meta.SetStructField(kXMP_NS_DM, item.c_str(), kXMP_NS_DM, "frameRate", rate);
    }
}

// Appends a marker to the last track item; a null duration is left out.
void AppendMarkerItem(SXMPMeta& meta, const char* name, const char* start, const char* duration) {
    // Goes to whichever track was appended last, so call it before appending the next track. Times
    // are raw text, frame counts such as "30" that are read at the track's rate.
    const std::string markers = "Tracks[last()]/xmpDM:markers";
    meta.AppendArrayItem(kXMP_NS_DM, markers.c_str(),
                         kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered, nullptr,
                         kXMP_PropValueIsStruct);
    const std::string item = markers + "[last()]";
    meta.SetStructField(kXMP_NS_DM, item.c_str(), kXMP_NS_DM, "name", name);
    meta.SetStructField(kXMP_NS_DM, item.c_str(), kXMP_NS_DM, "startTime", start);
    if (duration != nullptr) {
        meta.SetStructField(kXMP_NS_DM, item.c_str(), kXMP_NS_DM, "duration", duration);
    }
}

// Returns "" for a missing field as well as for an empty one; HasTrackField tells the two apart.
std::string TrackField(const SXMPMeta& meta, int track, const char* field) {
    std::string value;
    meta.GetStructField(kXMP_NS_DM, ItemPath(track).c_str(), kXMP_NS_DM, field, &value, nullptr);
    return value;
}

bool HasTrackField(const SXMPMeta& meta, int track, const char* field) {
    return meta.GetStructField(kXMP_NS_DM, ItemPath(track).c_str(), kXMP_NS_DM, field, nullptr,
                               nullptr);
}

std::string MarkerField(const SXMPMeta& meta, int track, int marker, const char* field) {
    const std::string item = ItemPath(track) + "/xmpDM:markers[" + std::to_string(marker) + "]";
    std::string value;
    meta.GetStructField(kXMP_NS_DM, item.c_str(), kXMP_NS_DM, field, &value, nullptr);
    return value;
}

// Asking for the iterators makes the document load its tracks, so a load error is thrown from
// here. The vector holds copies, which stay usable when the document's own list moves.
std::vector<XMPTrack> LoadedTracks(XMPDocOpsTemporal& doc) {
    return std::vector<XMPTrack>(doc.TrackListIteratorBegin(), doc.TrackListIteratorEnd());
}

// Turns the output parameter into a return value, so that a check can be written as one
// expression. TypeOf and FieldOf do the same.
std::string NameOf(const XMPTrack& track) {
    std::string name;
    track.GetTrackName(&name);
    return name;
}

std::string TypeOf(const XMPTrack& track) {
    std::string type;
    track.GetTrackType(&type);
    return type;
}

std::string FieldOf(const XMPTemporalMetadataInfo& marker,
                    XMPTemporalMetadataInfo::_infoFieldEnum field) {
    std::string value;
    marker.GetMarkerField(&value, field);
    return value;
}

// A host-side view of one marker, for comparing tracks written and read back.
struct MarkerView {
    // The order of the members matters: MarkersOf and the expected lists fill them by position.
    std::string name, type;
    std::int64_t start, startNumerator, startDenominator;
    std::int64_t duration, durationNumerator, durationDenominator;
    std::size_t paramCount;
    // A new member has to be added here and to the stream operator, or a difference in it goes
    // unnoticed.
    bool operator==(const MarkerView& o) const {
        return name == o.name && type == o.type && start == o.start &&
               startNumerator == o.startNumerator && startDenominator == o.startDenominator &&
               duration == o.duration && durationNumerator == o.durationNumerator &&
               durationDenominator == o.durationDenominator && paramCount == o.paramCount;
    }
};

// googletest prints the values of a failed comparison with this. The quotes make an empty type
// visible.
std::ostream& operator<<(std::ostream& os, const MarkerView& m) {
    return os << m.name << " type '" << m.type << "' " << m.start << "@" << m.startNumerator << "/"
              << m.startDenominator << " for " << m.duration << "@" << m.durationNumerator << "/"
              << m.durationDenominator << " params " << m.paramCount;
}

// Views follow the order of the track's own container, which the tests expect to be by start time.
// The value of each entry is the marker; its key is not used.
std::vector<MarkerView> MarkersOf(const XMPTrack& track) {
    std::vector<MarkerView> views;
    for (const auto& entry : track.GetMarkers()) {
        const XMPTemporalMetadataInfo& m = entry.second;
        views.push_back({FieldOf(m, XMPTemporalMetadataInfo::kInfoField_Name),
                         FieldOf(m, XMPTemporalMetadataInfo::kInfoField_MarkerType),
                         m.GetStartTime(), m.GetStartTimeFrameRateNumerator(),
                         m.GetStartTimeFrameRateDenominator(), m.GetDuration(),
                         m.GetDurationFrameRateNumerator(), m.GetDurationFrameRateDenominator(),
                         m.GetCuePointParamList().size()});
    }
    return views;
}

XMPTemporalMetadataInfo Marker(const char* name, std::int64_t start, std::int64_t startNumerator,
                               std::int64_t startDenominator, std::int64_t duration,
                               std::int64_t durationNumerator, std::int64_t durationDenominator,
                               const char* type,
                               const std::vector<XMPCuePointParam>& params = kNoParams) {
    return XMPTemporalMetadataInfo(name, "comment", start, startNumerator, startDenominator,
                                   duration, durationNumerator, durationDenominator, type,
                                   "location", "target", "cue", params, "speaker", "0.9");
}

// Two tracks that between them use every rule of the stored form.
std::vector<XMPTrack> SampleTracks() {
    XMPTrack speech("Speech track", "Speech", 24, 1);
    // One second in and one second long, at 24 frames per second. Its type equals the track's, the
    // case in which no type is stored.
    speech.AddMarker(Marker("track rates", 24 * kFrame24, 0, 0, 24 * kFrame24, 0, 0, "Speech"));
    // Both times have rates other than the track's, so the rate has to be stored with each. The
    // duration is 1001 frames of 8475667200 ticks, at 30000/1001 frames per second.
    speech.AddMarker(Marker("own rates", 2 * kTicksPerSecond, 25, 1, 8484142867200, 30000, 1001,
                            "Chapter", {{"aKey", "aValue"}, {"bKey", "bValue"}}));
    // The start names a rate of its own, but the same 24/1 as the track's, so it is stored as
    // plain "96" without a rate. The duration has no frame count at all.
    speech.AddMarker(Marker("open end", 96 * kFrame24, 24, 1, TIME_UNSPECIFIED, 0, 0, ""));
    speech.AddMarker(Marker("point", 120 * kFrame24, 0, 0, 0, 0, 0, "Speech"));
    XMPTrack plain; // no name, no type, rate 1/1, no markers
    return {speech, plain};
}

// What SampleTracks reads back as: the track's rate fills in for 0/0, and a marker type equal
// to the track's type comes back empty.
std::vector<MarkerView> ExpectedSpeechMarkers() {
    // The 24/1 is also expected beside the open and the zero duration, although no frame count is
    // stored for them.
    return {
        {"track rates", "", 24 * kFrame24, 24, 1, 24 * kFrame24, 24, 1, 0},
        {"own rates", "Chapter", 2 * kTicksPerSecond, 25, 1, 8484142867200, 30000, 1001, 2},
        {"open end", "", 96 * kFrame24, 24, 1, TIME_UNSPECIFIED, 24, 1, 0},
        {"point", "", 120 * kFrame24, 24, 1, 0, 24, 1, 0},
    };
}

void ExpectSampleTracks(const std::vector<XMPTrack>& tracks) {
    // An ASSERT returns from this helper alone, not from the calling test. It keeps the indexing
    // below within the list.
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(NameOf(tracks[0]), "Speech track");
    EXPECT_EQ(TypeOf(tracks[0]), "Speech");
    EXPECT_EQ(tracks[0].GetFrameRateNumerator(), 24);
    EXPECT_EQ(tracks[0].GetFrameRateDenominator(), 1);
    EXPECT_EQ(MarkersOf(tracks[0]), ExpectedSpeechMarkers());
    EXPECT_EQ(NameOf(tracks[1]), "");
    EXPECT_EQ(TypeOf(tracks[1]), "");
    EXPECT_EQ(tracks[1].GetFrameRateNumerator(), 1);
    EXPECT_EQ(tracks[1].GetFrameRateDenominator(), 1);
    EXPECT_TRUE(tracks[1].GetMarkers().empty());
}

// Writes SampleTracks into `meta` through a document, as a host would.
void WriteSampleTracks(SXMPMeta& meta) {
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    for (const XMPTrack& track : SampleTracks()) {
        // The stored name is the one passed here, not the one inside the track, so the track's own
        // name is handed over.
        doc.AddTrack(NameOf(track).c_str(), track);
    }
    doc.PrepareForSave("video/mp4");
}

// ---- Loading -------------------------------------------------------------------------------

TEST(TrackStorage, NoTracksPropertyGivesAnEmptyListAndLeavesTheXmpAlone) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    // Taken after OpenXMP, so that the comparison covers the iterator calls and nothing else.
    std::string before;
    meta.SerializeToString(&before);
    EXPECT_TRUE(doc.TrackListIteratorBegin() == doc.TrackListIteratorEnd());
    std::string after;
    meta.SerializeToString(&after);
    EXPECT_EQ(after, before);
}

TEST(TrackStorage, LoadsTrackItemsInOrderWithDefaultsForMissingFields) {
    SXMPMeta meta;
    // "f30000s1001" is the rate 30000/1001: the numerator follows "f", the denominator "s".
    AppendTrackItem(meta, "Cues", "Cue", "f30000s1001");
    AppendMarkerItem(meta, "at one second", "30", "60");
    AppendMarkerItem(meta, "no duration", "90", nullptr);
    // A negative duration stored by someone else is turned around when read.
    AppendMarkerItem(meta, "backwards", "300", "-30");
    // Markers stored out of order are sorted by start; equal starts keep their stored order.
    AppendMarkerItem(meta, "same start", "90", nullptr);
    AppendMarkerItem(meta, "early", "0", nullptr);
    // One track with no fields at all, then one whose rate is there but empty: both fall back to
    // 1/1.
    AppendTrackItem(meta, nullptr, nullptr, nullptr);
    AppendTrackItem(meta, "empty rate", nullptr, "");

    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    const std::vector<XMPTrack> tracks = LoadedTracks(doc);
    ASSERT_EQ(tracks.size(), 3u);

    EXPECT_EQ(NameOf(tracks[0]), "Cues");
    EXPECT_EQ(TypeOf(tracks[0]), "Cue");
    EXPECT_EQ(tracks[0].GetFrameRateNumerator(), 30000);
    EXPECT_EQ(tracks[0].GetFrameRateDenominator(), 1001);
    // Ticks in one frame at 30000/1001 frames per second: 254016000000 * 1001 / 30000.
    constexpr std::int64_t kFrame2997 = 8475667200;
    // "backwards" was stored as 300 with a duration of -30, so it covers the same span from frame
    // 270 for 30 frames. A missing duration reads as 0.
    const std::vector<MarkerView> expected{
        {"early", "", 0, 30000, 1001, 0, 30000, 1001, 0},
        {"at one second", "", 30 * kFrame2997, 30000, 1001, 60 * kFrame2997, 30000, 1001, 0},
        {"no duration", "", 90 * kFrame2997, 30000, 1001, 0, 30000, 1001, 0},
        {"same start", "", 90 * kFrame2997, 30000, 1001, 0, 30000, 1001, 0},
        {"backwards", "", 270 * kFrame2997, 30000, 1001, 30 * kFrame2997, 30000, 1001, 0},
    };
    EXPECT_EQ(MarkersOf(tracks[0]), expected);

    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tracks[i].GetFrameRateNumerator(), 1);
        EXPECT_EQ(tracks[i].GetFrameRateDenominator(), 1);
        EXPECT_TRUE(tracks[i].GetMarkers().empty());
        EXPECT_EQ(TypeOf(tracks[i]), "");
    }
    EXPECT_EQ(NameOf(tracks[2]), "empty rate");
}

// A rate that cannot be divided by reads every time as 0 ticks; the track keeps its rate.
TEST(TrackStorage, ZeroFrameRateReadsTimesAsZeroAndIsWrittenBack) {
    SXMPMeta meta;
    AppendTrackItem(meta, "zero", nullptr, "f0");
    AppendMarkerItem(meta, "m", "10", "5");
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    const std::vector<XMPTrack> tracks = LoadedTracks(doc);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].GetFrameRateNumerator(), 0);
    const std::vector<MarkerView> expected{{"m", "", 0, 0, 1, 0, 0, 1, 0}};
    EXPECT_EQ(MarkersOf(tracks[0]), expected);

    // Reading alone does not ask for a rewrite, so the list is reported as changed. That the
    // stored "10" turns into "0" shows that the markers were written again.
    doc.TrackListChanged();
    doc.PrepareForSave("video/mp4");
    EXPECT_EQ(TrackField(meta, 1, "frameRate"), "f0");
    EXPECT_EQ(MarkerField(meta, 1, 1, "startTime"), "0");
}

// A load that fails part-way keeps the tracks read before the failure and is not tried again,
// so the list the host sees afterwards is the one that was loaded.
TEST(TrackStorage, FailedLoadKeepsTheTracksReadSoFarAndIsNotRetried) {
    SXMPMeta meta;
    AppendTrackItem(meta, "good", nullptr, "f24");
    AppendMarkerItem(meta, "kept", "24", nullptr);
    AppendTrackItem(meta, "broken", nullptr, "f24");
    // Plain text where an array of markers is expected makes the second track fail, with a good
    // track before it and another after it.
    meta.SetStructField(kXMP_NS_DM, "Tracks[2]", kXMP_NS_DM, "markers", "not an array");
    AppendTrackItem(meta, "after", nullptr, "f24");

    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    EXPECT_THROW(doc.TrackListIteratorBegin(), XMP_Error);
    // This second request returns normally with the one track read before the error. "after" stays
    // out, though it could be read.
    const std::vector<XMPTrack> tracks = LoadedTracks(doc);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(NameOf(tracks[0]), "good");
    EXPECT_EQ(tracks[0].GetMarkers().size(), 1u);
}

// ---- Writing -------------------------------------------------------------------------------

TEST(TrackStorage, AddTrackStoresACopyUnderTheGivenNameAfterTheLoadedTracks) {
    SXMPMeta meta;
    AppendTrackItem(meta, "loaded", nullptr, "f24");
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");

    XMPTrack hostTrack("host name", "Speech", 25, 1);
    doc.AddTrack("first", hostTrack);
    doc.AddTrack("second", hostTrack);
    // The new names went to the stored copies, not to the caller's track.
    EXPECT_EQ(NameOf(hostTrack), "host name");
    doc.PrepareForSave("video/mp4");

    ASSERT_EQ(meta.CountArrayItems(kXMP_NS_DM, "Tracks"), 3);
    EXPECT_EQ(TrackField(meta, 1, "trackName"), "loaded");
    EXPECT_EQ(TrackField(meta, 2, "trackName"), "first");
    EXPECT_EQ(TrackField(meta, 3, "trackName"), "second");
    EXPECT_EQ(TrackField(meta, 3, "trackType"), "Speech");
    // A denominator of 1 is left out of the stored rate: 25/1 becomes "f25".
    EXPECT_EQ(TrackField(meta, 3, "frameRate"), "f25");
}

TEST(TrackStorage, AddTrackAcceptsATrackTakenFromTheListItself) {
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    XMPTrack track("a", "", 24, 1);
    track.AddMarker(Marker("m", 0, 0, 0, 0, 0, 0, ""));
    doc.AddTrack("a", track);
    // Each append may move the list; the track passed in must survive that.
    for (int i = 0; i < 8; ++i) {
        doc.AddTrack("copy", *doc.TrackListIteratorBegin());
    }
    // One original and eight copies. The marker on the last one shows that the contents were
    // copied along with the track.
    const std::vector<XMPTrack> tracks = LoadedTracks(doc);
    ASSERT_EQ(tracks.size(), 9u);
    EXPECT_EQ(NameOf(tracks[8]), "copy");
    EXPECT_EQ(tracks[8].GetMarkers().size(), 1u);
}

TEST(TrackStorage, WritesOnlyTheFieldsThatHaveValues) {
    // The three flags say which fields must exist. An empty name or type must leave no field at
    // all, which comparing texts would not show.
    struct Case {
        const char* note;
        const char* name;
        const char* type;
        bool withMarker;
        bool nameStored, typeStored, markersStored;
    };
    const Case cases[] = {
        {"nothing but the rate", "", "", false, false, false, false},
        {"markers without name or type", "", "", true, false, false, true},
        {"name and type", "n", "t", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        SXMPMeta meta;
        XMPDocOpsTemporal doc;
        doc.NewXMP(&meta, "video/mp4");
        // Built without a name, so that a stored name can come from AddTrack alone.
        XMPTrack track("", c.type, 30000, 1001);
        if (c.withMarker) {
            track.AddMarker(Marker("m", 0, 0, 0, 0, 0, 0, ""));
        }
        doc.AddTrack(c.name, track);
        doc.PrepareForSave("video/mp4");
        ASSERT_EQ(meta.CountArrayItems(kXMP_NS_DM, "Tracks"), 1);
        EXPECT_EQ(HasTrackField(meta, 1, "trackName"), c.nameStored);
        EXPECT_EQ(HasTrackField(meta, 1, "trackType"), c.typeStored);
        EXPECT_EQ(HasTrackField(meta, 1, "markers"), c.markersStored);
        EXPECT_EQ(TrackField(meta, 1, "frameRate"), "f30000s1001");
    }
}

TEST(TrackStorage, MarkersClearedThroughThePositionsAreWrittenWithoutAMarkersArray) {
    SXMPMeta meta;
    WriteSampleTracks(meta);
    // Without this, the check for a missing array at the end would pass even if no marker had been
    // stored in the first place.
    ASSERT_TRUE(HasTrackField(meta, 1, "markers"));

    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    // The positions refer to the document's own tracks, so this edits the list in place;
    // TrackListChanged then reports the edit.
    for (auto track = doc.TrackListIteratorBegin(); track != doc.TrackListIteratorEnd(); ++track) {
        track->ClearMarkers();
    }
    doc.TrackListChanged();
    doc.PrepareForSave("video/mp4");
    ASSERT_EQ(meta.CountArrayItems(kXMP_NS_DM, "Tracks"), 2);
    EXPECT_FALSE(HasTrackField(meta, 1, "markers"));
    EXPECT_EQ(TrackField(meta, 1, "trackName"), "Speech track");
}

TEST(TrackStorage, ChangedEmptyListRemovesTheTracksProperty) {
    SXMPMeta meta;
    // The stored array is empty, so the list loads as empty. Saving it must take the property away
    // rather than write an empty array again.
    meta.SetProperty(kXMP_NS_DM, "Tracks", nullptr, kXMP_PropValueIsArray);
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    doc.TrackListChanged();
    doc.PrepareForSave("video/mp4");
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_DM, "Tracks"));
}

TEST(TrackStorage, MarkerTimesAreStoredAsFramesOfTheTrackOrOfTheirOwnRate) {
    SXMPMeta meta;
    WriteSampleTracks(meta);
    // Marker items follow the track's start order.
    EXPECT_EQ(MarkerField(meta, 1, 1, "startTime"), "24");
    EXPECT_EQ(MarkerField(meta, 1, 1, "duration"), "24");
    // Two seconds at 25 frames per second are 50 frames; the text after the count is the rate, in
    // the form used for tracks.
    EXPECT_EQ(MarkerField(meta, 1, 2, "startTime"), "50f25");
    EXPECT_EQ(MarkerField(meta, 1, 2, "duration"), "1001f30000s1001");
    EXPECT_EQ(MarkerField(meta, 1, 2, "type"), "Chapter");
    // TIME_UNSPECIFIED is stored as this word, since it has no frame count.
    EXPECT_EQ(MarkerField(meta, 1, 3, "duration"), "maximum");
    // A point marker has no duration, and a type equal to the track's is not repeated.
    const std::string point = ItemPath(1) + "/xmpDM:markers[4]";
    EXPECT_FALSE(
        meta.GetStructField(kXMP_NS_DM, point.c_str(), kXMP_NS_DM, "duration", nullptr, nullptr));
    EXPECT_FALSE(
        meta.GetStructField(kXMP_NS_DM, point.c_str(), kXMP_NS_DM, "type", nullptr, nullptr));
}

// ---- Round trips ---------------------------------------------------------------------------

TEST(TrackStorage, TracksWrittenAreLoadedBackByANewDocument) {
    SXMPMeta meta;
    WriteSampleTracks(meta);
    // A second document object has no list in memory yet, so what it returns must come from the
    // metadata.
    XMPDocOpsTemporal reader;
    reader.OpenXMP(&meta, "video/mp4");
    ExpectSampleTracks(LoadedTracks(reader));
}

TEST(TrackStorage, TracksSurviveSerialisingAndParsingIntoAFreshObject) {
    SXMPMeta written;
    WriteSampleTracks(written);
    // One pass uses the default layout, the other the compact form without the packet wrapper; the
    // tracks read back must not depend on either.
    for (const XMP_OptionBits options :
         {XMP_OptionBits{0}, kXMP_OmitPacketWrapper | kXMP_UseCompactFormat}) {
        SCOPED_TRACE(options);
        std::string packet;
        written.SerializeToString(&packet, options);
        SXMPMeta parsed;
        parsed.ParseFromBuffer(packet.data(), packet.size());
        XMPDocOpsTemporal reader;
        reader.OpenXMP(&parsed, "video/mp4");
        ExpectSampleTracks(LoadedTracks(reader));
    }
}

TEST(TrackStorage, StripThenAddTrackWritesThatSingleTrack) {
    SXMPMeta meta;
    WriteSampleTracks(meta);
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    // Requests a rewrite of the two sample tracks before the strip. Neither that request nor the
    // stored array may bring them back, so the track added afterwards must stand alone.
    doc.TrackListChanged();
    doc.StripXMPExceptInstanceID();
    doc.AddTrack("only", XMPTrack(24, 1));
    doc.PrepareForSave("video/mp4");
    ASSERT_EQ(meta.CountArrayItems(kXMP_NS_DM, "Tracks"), 1);
    EXPECT_EQ(TrackField(meta, 1, "trackName"), "only");
}

// ---- Read by an independent XMP reader -----------------------------------------------------

std::string RunCommand(const std::string& command) {
    // Stays empty both when the pipe cannot be opened and when the command prints nothing. The
    // exit status is not reported, so callers judge by the text.
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t got = 0;
    // fread returns 0 at the end of the output. Bytes are appended by count, so the buffer needs
    // no terminator.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    pclose(pipe);
    return output;
}

bool ExifToolAvailable() {
    // A version number has a dot in it. If the program is missing, the shell's message goes to
    // /dev/null and the output is empty.
    return RunCommand("exiftool -ver 2>/dev/null").find('.') != std::string::npos;
}

TEST(TrackStorage, ExifToolReadsTheMarkersWeWrite) {
    if (!ExifToolAvailable()) {
        GTEST_SKIP() << "exiftool is not installed";
    }
    SXMPMeta meta;
    WriteSampleTracks(meta);
    std::string packet;
    meta.SerializeToString(&packet);

    // The process ID keeps test processes that run at the same time from using one another's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("orvtemporalxmp_tracks_" + std::to_string(getpid()) + ".xmp");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before exiftool opens it.
    std::ofstream(file, std::ios::binary) << packet;
    // -j asks for JSON and -struct for nested structures instead of flattened tags. Error output
    // joins the text, so a failure can be read in the assertion messages below.
    const std::string json =
        RunCommand("exiftool -j -struct -XMP-xmpDM:Tracks '" + file.string() + "' 2>&1");
    // Removed before the first assertion, since a failing ASSERT leaves the test at once and the
    // file would stay behind.
    std::filesystem::remove(file);

    // With exceptions turned off, a text that is not JSON gives a discarded value, which the next
    // line checks.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << json;
    ASSERT_TRUE(parsed.is_array() && parsed.size() == 1) << json;
    const nlohmann::json& tracks = parsed[0]["Tracks"];
    ASSERT_TRUE(tracks.is_array()) << json;
    ASSERT_EQ(tracks.size(), 2u) << json;
    EXPECT_EQ(tracks[0]["TrackName"], "Speech track");
    EXPECT_EQ(tracks[0]["FrameRate"], "f24");

    struct Expected {
        const char* name;
        const char* start;
        const char* duration; // null: none stored
    };
    const Expected expected[] = {
        {"track rates", "24", "24"},
        {"own rates", "50f25", "1001f30000s1001"},
        {"open end", "96", "maximum"},
        {"point", "120", nullptr},
    };
    const nlohmann::json& markers = tracks[0]["Markers"];
    ASSERT_TRUE(markers.is_array()) << json;
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(markers.size(), std::size(expected)) << json;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        // exiftool turns texts that look like numbers into numbers.
        EXPECT_EQ(markers[i]["Name"], expected[i].name);
        // "24" arrives as a number and "50f25" as a string. dump() gives the digits of a number
        // but would put quotes around a string, hence the two branches.
        const nlohmann::json& start = markers[i]["StartTime"];
        EXPECT_EQ(start.is_string() ? start.get<std::string>() : start.dump(), expected[i].start);
        if (expected[i].duration == nullptr) {
            EXPECT_FALSE(markers[i].contains("Duration"));
        } else {
            const nlohmann::json& duration = markers[i]["Duration"];
            EXPECT_EQ(duration.is_string() ? duration.get<std::string>() : duration.dump(),
                      expected[i].duration);
        }
    }
}

} // namespace
} // namespace orvtemporalxmp
