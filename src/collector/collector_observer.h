// A way for library code beside the collector to learn where each report came from, without
// walking the composition a second time.
//
// The collector keeps only what its records hold: a marker's name, times and containing
// instance ID, not the track it sat on or the chain of ingredients it was reached through.
// An observer given to the collector is told, for every report right after it is filed, the
// nesting path of the walk at that moment and the spans the collector worked with. Without
// an observer the collector does none of this work.
#ifndef ORVTEMPORALXMP_COLLECTOR_COLLECTOR_OBSERVER_H
#define ORVTEMPORALXMP_COLLECTOR_COLLECTOR_OBSERVER_H

#include <orvtemporalxmp/temporal_metadata_collector.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {

// The ingredient through which the walk entered a nested document.
struct CollectorStep {
    // stRef:instanceID, stRef:filePath, stRef:toPart and stRef:fromPart as stored; "" when
    // the ingredient has no such field.
    std::string instanceID;
    std::string filePath;
    std::string toPart;
    std::string fromPart;
    bool reversed = false; // stRef:partMapping is "linear-reversed": the from-part runs backwards
    bool masked = false;   // stRef:maskMarkers is "All" (honoured or not, as the flags say)
    // The used stretch of the nested document on the top timeline, in ticks: where the walk
    // starts reading it (for a reversed step, where the from-part's end lands) and how far,
    // signed, the other end lies from there; TIME_UNSPECIFIED when it is open-ended.
    std::int64_t mappedStart = 0;
    std::int64_t mappedDuration = 0;
    // A number the walk gives each step it takes, never twice in one walk (0: none given). A
    // step stays on the path until the walk backs out of it, so two paths with the same serial
    // at one depth agree on every step down to there: an observer learns what changed since
    // the last report without comparing the steps themselves.
    std::uint64_t serial = 0;
};

struct CollectorReportContext {
    // From the top document down to the document the report belongs to: empty for the top
    // document's markers and its "Base Document" report; for a "ComponentMetadata" report it
    // ends with the step that enters the reported document.
    const std::vector<CollectorStep>& path;
    // Marker reports: the name and type of the marker's track as stored ("" when missing).
    // Null for document reports.
    const char* trackName;
    const char* trackType;
    // Marker reports: the marker's start and duration in its own document, in ticks, as
    // stored. Document reports: the used stretch of the document in its own time as the walk
    // reads it: the from-part, turned round (from its end, with a negative duration) for a
    // reversed step, a missing duration taken from the to-part, TIME_UNSPECIFIED when open;
    // for the top document, the requested span.
    std::int64_t originalStart;
    std::int64_t originalDuration;
    // That span on the top timeline before clipping to the window. For a marker it is the
    // report's own start and duration (given forwards when the collector normalises reversed
    // spans); for a document, where it starts and how far its end lies from there.
    std::int64_t mappedStart;
    std::int64_t mappedDuration;
};

class CollectorObserver {
public:
    virtual ~CollectorObserver() = default;
    // Called once per report, right after it is inserted into the collection, in walk order.
    // The iterator stays valid for the collector's lifetime; the context only for the call.
    virtual void OnReport(XMPTemporalMetadataInfoCollection::const_iterator report,
                          const CollectorReportContext& context) = 0;
};

struct CollectorAccess {
    // Collects as XMPTemporalMetadataCollector(flags, meta, startTime, duration) does, telling
    // `observer` about every report on the way.
    static XMPTemporalMetadataCollector Collect(std::uint8_t flags, const SXMPMeta& meta,
                                                std::int64_t startTime, std::int64_t duration,
                                                CollectorObserver& observer) {
        return XMPTemporalMetadataCollector(flags, meta, startTime, duration, &observer);
    }
    // Hands the collection over, leaving the collector's empty. Its nodes move with it, so the
    // iterators an observer was given stay valid and point into the returned collection.
    static XMPTemporalMetadataInfoCollection
    TakeCollection(XMPTemporalMetadataCollector& collector) {
        return std::move(collector.m_infoCollection);
    }
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_COLLECTOR_COLLECTOR_OBSERVER_H
