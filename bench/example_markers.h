// The markers a typical host writes, shared by the benchmarks that build documents and parse
// them, so that their sizes mean the same packets.
#ifndef ORVTEMPORALXMP_BENCH_EXAMPLE_MARKERS_H
#define ORVTEMPORALXMP_BENCH_EXAMPLE_MARKERS_H

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/track.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench_support {

// Marker k starts at 6k s counted at 24 fps and lasts 6 s counted in ticks, with two cue-point
// parameters and every text field filled: about 1 KB of packet a marker.
inline void AddExampleMarkers(orvtemporalxmp::XMPTrack* track, std::int64_t count) {
    using namespace orvtemporalxmp;
    const std::vector<XMPCuePointParam> params{{"aKey", "aValue"}, {"bKey", "bValue"}};
    for (std::int64_t k = 0; k < count; ++k) {
        const std::string name = "exampleMarkerName_" + std::to_string(k + 1);
        const XMPTemporalMetadataInfo marker(
            name.c_str(), "exampleComment", 6 * k * kTicksPerSecond, 24, 1, 6 * kTicksPerSecond,
            kTicksPerSecond, 1, "exampleMarkerType", "exampleLocation", "exampleTarget",
            "exampleCuePointType", params, "exampleSpeaker", "exampleProbability");
        track->AddMarker(track->MarkerListIteratorEnd(), marker);
    }
}

} // namespace bench_support

#endif // ORVTEMPORALXMP_BENCH_EXAMPLE_MARKERS_H
