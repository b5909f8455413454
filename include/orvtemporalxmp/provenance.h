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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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
    // The used stretch of the nested document on the top timeline, in ticks, before any
    // clipping: where the walk starts reading it (for a reversed step, where the from-part's
    // end lands) and how far, signed, the other end lies from there; TIME_UNSPECIFIED when it
    // is open-ended.
    std::int64_t mappedStart = 0;
    std::int64_t mappedDuration = 0;
};

// The chain of ingredient steps from the top document down to a report's document, read like
// a vector. The records of one collection share the steps their paths have in common, so a
// deep composition holds each step about once rather than once per report below it.
class XMPNestingPath {
public:
    using value_type = XMPIngredientStep;
    using const_iterator = const XMPIngredientStep*;
    using iterator = const_iterator;

    XMPNestingPath() = default;
    // A path of its own, e.g. for a record made by hand.
    XMPNestingPath(std::vector<XMPIngredientStep> steps)
        : m_steps(std::make_shared<std::vector<XMPIngredientStep>>(std::move(steps))),
          m_size(m_steps->size()) {}
    // The first `size` steps of shared storage.
    XMPNestingPath(std::shared_ptr<const std::vector<XMPIngredientStep>> steps, std::size_t size)
        : m_steps(std::move(steps)), m_size(m_steps ? std::min(size, m_steps->size()) : 0) {}

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const_iterator begin() const { return m_size == 0 ? nullptr : m_steps->data(); }
    const_iterator end() const { return begin() + m_size; }
    const XMPIngredientStep& operator[](std::size_t i) const { return (*m_steps)[i]; }
    const XMPIngredientStep& front() const { return (*m_steps)[0]; }
    const XMPIngredientStep& back() const { return (*m_steps)[m_size - 1]; }
    std::vector<XMPIngredientStep> ToVector() const { return {begin(), end()}; }

private:
    std::shared_ptr<const std::vector<XMPIngredientStep>> m_steps;
    std::size_t m_size = 0;
};

// One report of the collector with its origin.
struct XMPProvenanceRecord {
    // Exactly as the collector returns it; an empty marker in a record made by hand.
    XMPTemporalMetadataInfo report{"", "", 0, 0, "", "", "", "", {}, "", ""};
    // The document the report came from: the top one has an empty nesting path.
    std::string sourceInstanceID;
    std::string sourceFilePath; // the filePath of the last ingredient step; "" for the top
    XMPNestingPath nestingPath;
    // Markers only: the track, and the effective marker type (the marker's own, else its
    // track's, as the Dynamic Media schema reads trackType).
    std::string trackName;
    std::string trackType;
    std::string effectiveType;
    // A marker's span in its own document, in ticks, as stored. For a document report, the
    // used stretch of the document in its own time as the walk reads it: the from-part,
    // turned round (from its end, with a negative duration) for a reversed step; for the top
    // document, the requested span.
    std::int64_t originalStart = 0;
    std::int64_t originalDuration = 0;
    // The span on the top timeline before and after clipping to the window, in ticks. Before
    // clipping a reversed marker's duration is negative unless the collector normalises
    // reversed spans; a document's is how far its end lies from its start.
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
// each report with its provenance, in the collector's order. Throws what the collector throws,
// and XMP_Error kXMPErr_BadXMP for a composition nested so deep and so wide that its paths
// would need more than two million steps held apart (real compositions stay far below).
ORVTEMPORALXMP_API XMPProvenanceCollection CollectWithProvenance(std::uint8_t flags,
                                                                 const SXMPMeta& meta,
                                                                 std::int64_t startTime,
                                                                 std::int64_t duration);

// CollectWithProvenance in two steps, for a host holding a document so large that its tree and
// the records should not be held together: the walk is made on construction (throwing what
// CollectWithProvenance throws), after which the document is no longer needed and may be let
// go; Take then makes the records. Take gives them once: a second call answers none.
class ORVTEMPORALXMP_API XMPProvenanceWalk {
public:
    XMPProvenanceWalk(std::uint8_t flags, const SXMPMeta& meta, std::int64_t startTime,
                      std::int64_t duration);
    ~XMPProvenanceWalk();
    XMPProvenanceWalk(XMPProvenanceWalk&& other) noexcept;
    XMPProvenanceWalk& operator=(XMPProvenanceWalk&& other) noexcept;
    XMPProvenanceWalk(const XMPProvenanceWalk&) = delete;
    XMPProvenanceWalk& operator=(const XMPProvenanceWalk&) = delete;

    // How many records Take will give.
    std::size_t size() const;
    XMPProvenanceCollection Take();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_PROVENANCE_H
