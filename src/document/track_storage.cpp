// The document's track list and its xmpDM:Tracks layout:
//
//   xmpDM:Tracks            rdf:Bag, one struct per track, in track-list order
//     xmpDM:trackName       only when not empty
//     xmpDM:trackType       only when not empty
//     xmpDM:frameRate       always, e.g. "f24" or "f30000s1001"
//     xmpDM:markers         only when the track has markers; written and read in bulk
#include "document/list_fields.h"
#include "document/marker_array.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvtemporalxmp {

namespace {

constexpr const char* kTracks = "Tracks";
constexpr const char* kTrackName = "trackName";
constexpr const char* kTrackType = "trackType";
constexpr const char* kFrameRate = "frameRate";
constexpr const char* kMarkers = "markers";
constexpr const char* kNullTrackNameMessage = "XMPDocOpsTemporal::AddTrack: null track name";

std::string TrackField(const SXMPMeta& meta, const std::string& itemPath, const char* field) {
    return detail::StructFieldText(meta, kXMP_NS_DM, itemPath, kXMP_NS_DM, field);
}

// Reads one track item with its markers. A failure drops only this track.
XMPTrack ReadTrackItem(const SXMPMeta& meta, int index) {
    std::string itemPath;
    SXMPUtils::MakeArrayItemPath(kXMP_NS_DM, kTracks, index, &itemPath);
    const std::string name = TrackField(meta, itemPath, kTrackName);
    const std::string type = TrackField(meta, itemPath, kTrackType);
    const std::string rateText = TrackField(meta, itemPath, kFrameRate);

    std::int64_t rateNumerator = 1;
    std::int64_t rateDenominator = 1;
    if (!rateText.empty()) {
        XMPDocOpsTemporal::ParseExternalFrameRateString(rateText.c_str(), &rateNumerator,
                                                        &rateDenominator);
    }
    XMPTrack track(name.c_str(), type.c_str(), rateNumerator, rateDenominator);

    std::string markersPath;
    SXMPUtils::MakeStructFieldPath(kXMP_NS_DM, itemPath.c_str(), kXMP_NS_DM, kMarkers,
                                   &markersPath);
    // The records point into the metadata object: each is turned into a marker as it comes,
    // before anything else touches it. Markers are stored in ascending order, so each goes in
    // at the end in constant time.
    detail::ReadMarkerArrayWindows(
        meta, kXMP_NS_DM, markersPath.c_str(), [&](const detail::DMO_MarkerInfo& record) {
            const detail::MarkerFields f =
                detail::MarkerFieldsFromRecord(record, rateNumerator, rateDenominator);
            const XMPTemporalMetadataInfo marker(
                f.name.c_str(), f.comment.c_str(), f.startTime, f.startTimeFrameRateNumerator,
                f.startTimeFrameRateDenominator, f.duration, f.durationFrameRateNumerator,
                f.durationFrameRateDenominator, f.markerType.c_str(), f.location.c_str(),
                f.target.c_str(), f.cuePointType.c_str(), f.cuePointParams, f.speaker.c_str(),
                f.probability.c_str());
            track.AddMarker(track.MarkerListIteratorEnd(), marker);
        });
    return track;
}

// Appends one track item to `meta`'s xmpDM:Tracks.
void WriteTrackItem(SXMPMeta& meta, const XMPTrack& track) {
    meta.AppendArrayItem(kXMP_NS_DM, kTracks, kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    std::string itemPath;
    SXMPUtils::MakeArrayItemPath(kXMP_NS_DM, kTracks, -1, &itemPath);

    std::string name;
    std::string type;
    track.GetTrackName(&name);
    track.GetTrackType(&type);
    if (!name.empty()) {
        meta.SetStructField(kXMP_NS_DM, itemPath.c_str(), kXMP_NS_DM, kTrackName, name.c_str());
    }
    if (!type.empty()) {
        meta.SetStructField(kXMP_NS_DM, itemPath.c_str(), kXMP_NS_DM, kTrackType, type.c_str());
    }
    const std::int64_t rateNumerator = track.GetFrameRateNumerator();
    const std::int64_t rateDenominator = track.GetFrameRateDenominator();
    std::string rateText;
    XMPDocOpsTemporal::CreateExternalFrameRateString(&rateText, rateNumerator, rateDenominator);
    meta.SetStructField(kXMP_NS_DM, itemPath.c_str(), kXMP_NS_DM, kFrameRate, rateText.c_str());

    const XMPMarkerList& markers = track.GetMarkers();
    if (markers.empty()) {
        return;
    }
    // The records are made a window at a time as the array is built, so that a save of half a
    // million markers does not first lay out 90 MB of records and 30 MB of time texts. The
    // records of a window point into these texts, which the next window reuses.
    constexpr std::size_t kWindow = 512;
    std::vector<detail::RecordTimeTexts> timeTexts(std::min(kWindow, markers.size()));
    auto next = markers.begin();
    const auto fill = [&](detail::DMO_MarkerInfo* first, std::size_t room) {
        std::size_t filled = 0;
        for (; filled < room && filled < timeTexts.size() && next != markers.end();
             ++filled, ++next) {
            first[filled] = detail::RecordFromMarker(next->second, rateNumerator, rateDenominator,
                                                     type, &timeTexts[filled]);
        }
        return filled;
    };
    std::string markersPath;
    SXMPUtils::MakeStructFieldPath(kXMP_NS_DM, itemPath.c_str(), kXMP_NS_DM, kMarkers,
                                   &markersPath);
    detail::BulkWriteMarkers(meta, kXMP_NS_DM, markersPath.c_str(), markers.size(), fill,
                             detail::GetCuePointEntries);
}

} // namespace

// The cached flag is set before anything is read: a load that fails part-way keeps the tracks
// completed so far and is not retried, since a second read would append those tracks again.
void XMPDocOpsTemporal::LoadTrackList() {
    if (m_cachedTrackData) {
        return;
    }
    RequireBound();
    m_cachedTrackData = true;
    const SXMPMeta& meta = *m_xmpMetaPtr;
    const int trackCount = meta.CountArrayItems(kXMP_NS_DM, kTracks);
    for (int index = 1; index <= trackCount; ++index) {
        m_trackList.push_back(ReadTrackItem(meta, index));
    }
}

// The new xmpDM:Tracks is built in a scratch object and put in place only once it is
// complete, so a failure part-way leaves the document's tracks as they were instead of
// half of them. Putting it in place shares the built nodes and copies nothing.
void XMPDocOpsTemporal::WriteTrackList() {
    RequireBound();
    SXMPMeta scratch;
    for (const XMPTrack& track : m_trackList) {
        WriteTrackItem(scratch, track);
    }
    m_xmpMetaPtr->DeleteProperty(kXMP_NS_DM, kTracks);
    if (!m_trackList.empty()) {
        SXMPUtils::CopySubtree(scratch, m_xmpMetaPtr.get(), kXMP_NS_DM, kTracks, kXMP_NS_DM,
                               kTracks);
    }
}

void XMPDocOpsTemporal::AddTrack(const char* trackName, const XMPTrack& track) {
    if (trackName == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullTrackNameMessage);
    }
    RequireBound();
    // Before its first load the list is empty, so `track` cannot be one of its elements and the
    // load cannot move it; after that, push_back copes with a track taken from this very list.
    // Either way the track is copied once.
    LoadTrackList();
    m_trackList.push_back(track);
    m_trackList.back().SetTrackName(trackName);
    m_hasTrackDataChanged = true;
}

XMPTrackList::iterator XMPDocOpsTemporal::TrackListIteratorBegin() {
    RequireBound();
    LoadTrackList();
    return m_trackList.begin();
}

XMPTrackList::iterator XMPDocOpsTemporal::TrackListIteratorEnd() {
    RequireBound();
    LoadTrackList();
    return m_trackList.end();
}

} // namespace orvtemporalxmp
