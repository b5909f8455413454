// Where each collected marker came from.
//
// XMPTemporalMetadataCollector returns the markers of a composition on one timeline, but not
// from which nested document, track or ingredient each came. CollectWithProvenance makes the
// same walk (the same collector, with the same flags and window) and gives every report
// together with its origin. The reports are those of the collector, in its order.
#ifndef ORVTEMPORALXMP_PROVENANCE_H
#define ORVTEMPORALXMP_PROVENANCE_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp {

// One step of a nesting path: the ingredient through which the walk entered a nested document.
struct XMPIngredientStep {
    std::string instanceID; // stRef:instanceID of the nested document
    std::string filePath;   // stRef:filePath, "" when the ingredient names none
    std::string toPart;     // stRef:toPart and stRef:fromPart as stored
    std::string fromPart;
    bool reversed = false; // the from-part runs backwards ("linear-reversed")
    bool masked = false;   // stRef:maskMarkers says "All"
    // The nested document's span on the top timeline, in ticks, before any clipping.
    std::int64_t mappedStart = 0;
    std::int64_t mappedDuration = 0;
};

// One report of the collector with its origin.
struct XMPProvenanceRecord {
    XMPTemporalMetadataInfo report; // exactly as the collector returns it
    // The document the report came from: the top one has an empty nesting path.
    std::string sourceInstanceID;
    std::string sourceFilePath; // the filePath of the last ingredient step; "" for the top
    std::vector<XMPIngredientStep> nestingPath;
    // Markers only: the track, and the effective marker type (the marker's own, else its
    // track's, as the Dynamic Media schema reads trackType).
    std::string trackName;
    std::string trackType;
    std::string effectiveType;
    // The marker's span in its own document, in ticks, as stored.
    std::int64_t originalStart = 0;
    std::int64_t originalDuration = 0;
    // The span on the top timeline before and after clipping to the window, in ticks.
    std::int64_t mappedStart = 0;
    std::int64_t mappedDuration = 0;
    std::int64_t clippedStart = 0;
    std::int64_t clippedDuration = 0;
    bool reversed = false; // seen through an odd number of reversed steps
    bool isComponent() const {
        return report.GetInfoForm() ==
               XMPTemporalMetadataInfo::kInfoForm_ComponentMetadataReportback;
    }
};

using XMPProvenanceCollection = std::vector<XMPProvenanceRecord>;

// Collects as XMPTemporalMetadataCollector(flags, meta, startTime, duration) does, and gives
// each report with its provenance, in the collector's order. Throws what the collector throws.
ORVTEMPORALXMP_API XMPProvenanceCollection CollectWithProvenance(std::uint8_t flags,
                                                                 const SXMPMeta& meta,
                                                                 std::int64_t startTime,
                                                                 std::int64_t duration);

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_PROVENANCE_H
