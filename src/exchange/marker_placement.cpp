/*
 * Turns provenance records into spans that run forwards and have a definite end, adding a note for
 * a marker that is left out or changed on the way. PlaceMarkers builds the list in collection
 * order; StartAtZero and SortByStart then rework that list in place. Placed markers point at their
 * records rather than copying them, so the collection must stay alive and unmoved while they are
 * in use.
 */
#include "exchange/marker_placement.h"

#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

#include <algorithm>

namespace orvtemporalxmp::detail {

namespace {

const char* NameOf(const XMPProvenanceRecord& record) {
    return record.report.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name);
}

} // namespace

std::string DescribeMarker(const XMPProvenanceRecord& record) {
    return "marker \"" + std::string(NameOf(record)) + "\" at " +
           FormatSecondsText(record.report.GetReportedClippedStartTime()) + " s";
}

// Component records count here too, although PlaceMarkers skips them. Without a single known start
// the result is kInt64Min.
std::int64_t LatestKnownTime(const XMPProvenanceCollection& collection) {
    std::int64_t latest = kInt64Min;
    for (const XMPProvenanceRecord& record : collection) {
        const std::int64_t start = record.report.GetReportedClippedStartTime();
        const std::int64_t duration = record.report.GetReportedClippedDuration();
        if (start == TIME_UNSPECIFIED) {
            continue;
        }
        // The start counts by itself, so a marker with an open end or a negative duration still
        // contributes: start 100 with duration -30 gives 100, not 70.
        latest = std::max(latest, start);
        if (duration != TIME_UNSPECIFIED) {
            // An end that reaches the last tick is as open as TIME_UNSPECIFIED itself.
            const std::int64_t end = SaturatingAdd(start, duration);
            if (end != TIME_UNSPECIFIED) {
                latest = std::max(latest, end);
            }
        }
    }
    return latest;
}

std::vector<PlacedMarker> PlaceMarkers(const XMPProvenanceCollection& collection,
                                       std::vector<std::string>* notes) {
    const std::int64_t latest = LatestKnownTime(collection);
    std::vector<PlacedMarker> placed;
    for (const XMPProvenanceRecord& record : collection) {
        if (record.isComponent()) {
            continue;
        }
        const std::int64_t start = record.report.GetReportedClippedStartTime();
        const std::int64_t duration = record.report.GetReportedClippedDuration();
        if (start == TIME_UNSPECIFIED) {
            notes->push_back(DescribeMarker(record) + ": its start is open-ended; left out");
            continue;
        }
        PlacedMarker marker;
        marker.record = &record;
        marker.reversed = record.reversed || duration < 0;
        // Start 100 with duration -30 becomes 70 to 100, and the reversed flag keeps the direction
        // that the swapped ends no longer show.
        if (duration < 0) {
            // Forwards: the span reaches back from its start. Saturating, so a span that would
            // begin before the first tick begins there.
            marker.startTicks = SaturatingAdd(start, duration);
            marker.endTicks = start;
            notes->push_back(DescribeMarker(record) + ": reversed span written forwards from " +
                             FormatSecondsText(marker.startTicks) + " s");
            placed.push_back(marker);
            continue;
        }
        marker.startTicks = start;
        std::int64_t end = 0;
        // A sum that overflows or lands exactly on TIME_UNSPECIFIED is treated as open-ended, just
        // like a missing duration.
        if (duration != TIME_UNSPECIFIED && CheckedAdd(start, duration, &end) &&
            end != TIME_UNSPECIFIED) {
            marker.endTicks = end;
        } else {
            // An open marker starting at 10 ends at 40 if that is the latest known time; one that
            // itself starts at 40 becomes a point.
            marker.endTicks = std::max(start, latest);
            notes->push_back(DescribeMarker(record) + ": open-ended; ends at " +
                             FormatSecondsText(marker.endTicks) +
                             " s, the latest time the collection knows");
        }
        placed.push_back(marker);
    }
    return placed;
}

void StartAtZero(std::vector<PlacedMarker>* markers, std::vector<std::string>* notes) {
    for (PlacedMarker& marker : *markers) {
        if (marker.startTicks >= 0) {
            continue;
        }
        // A span from -20 to -5 collapses to 0, while -20 to 30 becomes 0 to 30 and so loses the
        // part before 0.
        if (marker.endTicks <= 0) {
            marker.startTicks = 0;
            marker.endTicks = 0;
            notes->push_back(DescribeMarker(*marker.record) +
                             ": lies before 0; written as a point at 0");
        } else {
            marker.startTicks = 0;
            notes->push_back(DescribeMarker(*marker.record) + ": starts before 0; starts at 0");
        }
    }
}

void SortByStart(std::vector<PlacedMarker>* markers) {
    // Stable, so markers with equal starts keep their earlier order, including those StartAtZero
    // moved to 0.
    std::stable_sort(
        markers->begin(), markers->end(),
        [](const PlacedMarker& a, const PlacedMarker& b) { return a.startTicks < b.startTicks; });
}

std::string DisplayTitle(const XMPProvenanceRecord& record, std::vector<std::string>* notes) {
    const std::string name = NameOf(record);
    if (!name.empty()) {
        return name;
    }
    // The effective type stands in for a missing name, and "Marker" for a missing type, so the
    // title is not empty.
    const std::string title = !record.effectiveType.empty() ? record.effectiveType : "Marker";
    notes->push_back(DescribeMarker(record) + ": has no name; titled \"" + title + "\"");
    return title;
}

} // namespace orvtemporalxmp::detail
