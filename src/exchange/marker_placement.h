// Placing collected markers on the spans that caption, chapter and timeline formats can hold.
//
// The collector reports clipped spans exactly as it mapped them: a span seen through a reversed
// ingredient runs backwards (negative duration) unless the collection normalised it, a time may
// be open-ended (TIME_UNSPECIFIED) and a marker may start before 0. None of the formats written
// here holds such a span, so every exporter places markers through these rules, each applied in
// this order and each reported as one note naming the marker:
//
//   1. A reversed span is written forwards: it starts where it ends on the top timeline, and the
//      reversal is kept (PlacedMarker::reversed) for formats that have a field for it.
//   2. A marker whose start is open-ended cannot be placed at all: it is left out.
//   3. An open-ended duration (or an end past the last tick) ends at the latest finite time the
//      collection knows (see LatestKnownTime); when that is not after its start, the marker
//      becomes a point.
//   4. Only for formats that count from 0 (StartAtZero): a start before 0 moves to 0, and a
//      marker that ends at or before 0 becomes a point at 0.
//
// Component reports (the documents the collector met) are not markers and are never placed.
#ifndef ORVTEMPORALXMP_EXCHANGE_MARKER_PLACEMENT_H
#define ORVTEMPORALXMP_EXCHANGE_MARKER_PLACEMENT_H

#include <orvtemporalxmp/provenance.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// One marker on a forward, finite span of the top timeline, in ticks.
struct PlacedMarker {
    const XMPProvenanceRecord* record = nullptr;
    std::int64_t startTicks = 0;
    std::int64_t endTicks = 0; // never before startTicks
    bool reversed = false;     // the marker runs backwards in its source
};

// `marker "name" at 1.5 s`, for notes. Open-ended times read "maximum".
std::string DescribeMarker(const XMPProvenanceRecord& record);

// The latest finite time of any report, marker or document, in ticks: the end of its clipped
// span, or its start when the span is open-ended. INT64_MIN when the collection has none.
std::int64_t LatestKnownTime(const XMPProvenanceCollection& collection);

// Rules 1 to 3 for every marker report, in collection order.
std::vector<PlacedMarker> PlaceMarkers(const XMPProvenanceCollection& collection,
                                       std::vector<std::string>* notes);

// Rule 4 on markers already placed.
void StartAtZero(std::vector<PlacedMarker>* markers, std::vector<std::string>* notes);

// Orders markers by start, keeping collection order among equal starts. Rule 1 can move a start,
// and caption and chapter readers expect their entries in time order.
void SortByStart(std::vector<PlacedMarker>* markers);

// The text a format shows for a marker that must have one: its name, else its effective type,
// else "Marker". A substitute is reported as a note.
std::string DisplayTitle(const XMPProvenanceRecord& record, std::vector<std::string>* notes);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_MARKER_PLACEMENT_H
