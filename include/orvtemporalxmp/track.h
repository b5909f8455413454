// A named, typed track of markers with the frame rate in which its times are written.
//
// Markers are held by value, keyed by their start time (ticks) when added, in ascending signed
// order; markers with equal keys keep the order in which they were added.
#ifndef ORVTEMPORALXMP_TRACK_H
#define ORVTEMPORALXMP_TRACK_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/temporal_metadata_info.h>

#include <cstdint>
#include <map>
#include <string>

namespace orvtemporalxmp {

using XMPMarkerList = std::multimap<std::int64_t, XMPTemporalMetadataInfo>;

class ORVTEMPORALXMP_API XMPTrack {
public:
    // Rate 1/1, no name, no type. Rates are stored unchecked (zero or negative are accepted).
    // Text arguments, here and in the setters, should not be null; a null one is taken as "".
    // Getters skip a null output.
    XMPTrack();
    explicit XMPTrack(std::int64_t frameRateNumerator);
    XMPTrack(std::int64_t frameRateNumerator, std::int64_t frameRateDenominator);
    XMPTrack(const char* trackName, std::int64_t frameRateNumerator,
             std::int64_t frameRateDenominator);
    XMPTrack(const char* trackName, const char* trackType, std::int64_t frameRateNumerator,
             std::int64_t frameRateDenominator);
    XMPTrack(const XMPTrack& other) = default;
    XMPTrack& operator=(const XMPTrack& other) = default;
    ~XMPTrack() = default;

    void GetTrackName(std::string* name) const;
    void SetTrackName(const char* name);
    void GetTrackType(std::string* type) const;
    void SetTrackType(const char* type);
    std::int64_t GetFrameRateNumerator() const { return m_FrameRateNumerator; }
    std::int64_t GetFrameRateDenominator() const { return m_FrameRateDenominator; }

    // Inserts a copy keyed by the marker's start time, after every marker with an equal key.
    void AddMarker(const XMPTemporalMetadataInfo& marker);
    // Inserts a copy keyed by its start time, as close before `hint` as the key order allows.
    void AddMarker(XMPMarkerList::iterator hint, const XMPTemporalMetadataInfo& marker);
    // Removes the marker at `position`; other positions stay valid. The end position throws
    // std::out_of_range and changes nothing.
    void RemoveMarker(XMPMarkerList::iterator position);
    void ClearMarkers();

    const XMPMarkerList& GetMarkers() const { return m_MarkerList; }
    XMPMarkerList::iterator MarkerListIteratorBegin() { return m_MarkerList.begin(); }
    XMPMarkerList::iterator MarkerListIteratorEnd() { return m_MarkerList.end(); }

    // Prints the track and its markers to standard output.
    void debug_Dump() const;

private:
    std::string m_TrackName;
    std::string m_TrackType;
    std::int64_t m_FrameRateNumerator;
    std::int64_t m_FrameRateDenominator;
    XMPMarkerList m_MarkerList;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_TRACK_H
