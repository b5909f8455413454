// Gathers the markers of a composed document, through all its nesting, onto one timeline.
//
// The collector walks the document's own tracks, then its ingredients depth-first through the
// copies of their XMP kept in the document's pantry, maps every marker onto the top timeline,
// keeps those that fall into the requested span and clips them to it. It also reports each
// document it visits. All the work happens in the constructor; the result is read-only and
// independent of the metadata object, which may change or go away afterwards. Collectors over
// separate objects may be built on separate threads at once; while one is built, its object
// follows the rule of SXMPMeta for one object used from several threads.
//
// Spans are half-open, [start, start + duration); a zero-length span covers one tick.
//
// Bounds: a pantry whose documents each place the next one twice is walked once per path
// through it, so a few kilobytes of XMP can ask for billions of passes. The constructor throws
// XMP_Error (kXMPErr_BadXMP) once a composition places more than 100,000 nested documents or
// its nested documents give more than 1,000,000 reports; the top document's own markers never
// count against these. Within them a small hostile file can still give a collection of a few
// hundred megabytes; a host that collects files it does not trust passes
// kCollect_SkipVisitedParts, which gathers each document part once, or a narrower span.
#ifndef ORVTEMPORALXMP_TEMPORAL_METADATA_COLLECTOR_H
#define ORVTEMPORALXMP_TEMPORAL_METADATA_COLLECTOR_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstdint>
#include <map>

namespace orvtemporalxmp {

namespace detail {
class CollectorObserver;
struct CollectorAccess;
} // namespace detail

// Collection flags; combine with |.
constexpr std::uint8_t kCollect_BaseDocumentReport = 0x01; // "Base Document" report
constexpr std::uint8_t kCollect_ComponentReports = 0x02;   // "ComponentMetadata" reports
constexpr std::uint8_t kCollect_BaseMarkers = 0x04;        // markers of the top document
constexpr std::uint8_t kCollect_IngredientMarkers = 0x08;  // markers of nested documents
constexpr std::uint8_t kCollect_IgnoreMaskMarkers = 0x10;  // do not honour stRef:maskMarkers
constexpr std::uint8_t kCollect_NormalizeReversed = 0x20;  // report reversed spans forwards
constexpr std::uint8_t kCollect_SkipVisitedParts = 0x40;   // gather each document part once

using XMPTemporalMetadataInfoCollection = std::multimap<std::int64_t, XMPTemporalMetadataInfo>;

class ORVTEMPORALXMP_API XMPTemporalMetadataCollector {
public:
    // Collects with flags 0x0F (both kinds of reports and markers, masks honoured).
    // `duration` may be TIME_UNSPECIFIED for an open-ended span.
    XMPTemporalMetadataCollector(const SXMPMeta& meta, std::int64_t startTime,
                                 std::int64_t duration);
    XMPTemporalMetadataCollector(std::uint8_t flags, const SXMPMeta& meta, std::int64_t startTime,
                                 std::int64_t duration);
    ~XMPTemporalMetadataCollector();
    XMPTemporalMetadataCollector(const XMPTemporalMetadataCollector&) = delete;
    XMPTemporalMetadataCollector& operator=(const XMPTemporalMetadataCollector&) = delete;

    // Reports keyed by their clipped start; equal keys in walk order.
    const XMPTemporalMetadataInfoCollection& GetXMPTemporalMetadataInfoCollection() const {
        return m_infoCollection;
    }

    // Prints the collection to standard output.
    void debug_Dump() const;

private:
    friend struct detail::CollectorAccess;
    struct Walk;

    // Library code beside the collector passes an observer that learns where each report
    // came from; the public constructors pass none.
    XMPTemporalMetadataCollector(std::uint8_t flags, const SXMPMeta& meta, std::int64_t startTime,
                                 std::int64_t duration, detail::CollectorObserver* observer);

    XMPTemporalMetadataInfoCollection m_infoCollection;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_TEMPORAL_METADATA_COLLECTOR_H
