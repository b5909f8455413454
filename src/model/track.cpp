#include "model/text_argument.h"

#include <orvtemporalxmp/track.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvtemporalxmp {

namespace {

// The text hosts have always seen for removing at the end position.
constexpr const char* kInvalidPositionMessage = "invalid map/set<T> iterator";

} // namespace

XMPTrack::XMPTrack() : XMPTrack("", "", 1, 1) {}

XMPTrack::XMPTrack(std::int64_t frameRateNumerator) : XMPTrack("", "", frameRateNumerator, 1) {}

XMPTrack::XMPTrack(std::int64_t frameRateNumerator, std::int64_t frameRateDenominator)
    : XMPTrack("", "", frameRateNumerator, frameRateDenominator) {}

XMPTrack::XMPTrack(const char* trackName, std::int64_t frameRateNumerator,
                   std::int64_t frameRateDenominator)
    : XMPTrack(trackName, "", frameRateNumerator, frameRateDenominator) {}

XMPTrack::XMPTrack(const char* trackName, const char* trackType, std::int64_t frameRateNumerator,
                   std::int64_t frameRateDenominator)
    : m_TrackName(detail::TextArgument(trackName)), m_TrackType(detail::TextArgument(trackType)),
      m_FrameRateNumerator(frameRateNumerator), m_FrameRateDenominator(frameRateDenominator) {}

void XMPTrack::GetTrackName(std::string* name) const {
    if (name != nullptr) {
        *name = m_TrackName;
    }
}

void XMPTrack::SetTrackName(const char* name) {
    m_TrackName = detail::TextArgument(name);
}

void XMPTrack::GetTrackType(std::string* type) const {
    if (type != nullptr) {
        *type = m_TrackType;
    }
}

void XMPTrack::SetTrackType(const char* type) {
    m_TrackType = detail::TextArgument(type);
}

void XMPTrack::AddMarker(const XMPTemporalMetadataInfo& marker) {
    // A multimap inserts after every element with an equal key, which keeps markers that
    // start together in the order they were added.
    m_MarkerList.emplace(marker.GetStartTime(), marker);
}

void XMPTrack::AddMarker(XMPMarkerList::iterator hint, const XMPTemporalMetadataInfo& marker) {
    // Hinted insertion places the copy as close as the key order allows just before `hint`,
    // and falls back to the plain insertion when the key does not fit there.
    m_MarkerList.emplace_hint(hint, marker.GetStartTime(), marker);
}

void XMPTrack::RemoveMarker(XMPMarkerList::iterator position) {
    if (position == m_MarkerList.end()) {
        throw std::out_of_range(kInvalidPositionMessage);
    }
    m_MarkerList.erase(position);
}

void XMPTrack::ClearMarkers() {
    m_MarkerList.clear();
}

} // namespace orvtemporalxmp
