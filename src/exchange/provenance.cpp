#include "collector/collector_observer.h"

#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvtemporalxmp {

namespace {

XMPIngredientStep StepOf(const detail::CollectorStep& step) {
    XMPIngredientStep out;
    out.instanceID = step.instanceID;
    out.filePath = step.filePath;
    out.toPart = step.toPart;
    out.fromPart = step.fromPart;
    out.reversed = step.reversed;
    out.masked = step.masked;
    out.mappedStart = step.mappedStart;
    out.mappedDuration = step.mappedDuration;
    return out;
}

bool SameStep(const XMPIngredientStep& kept, const detail::CollectorStep& step) {
    return kept.mappedStart == step.mappedStart && kept.mappedDuration == step.mappedDuration &&
           kept.reversed == step.reversed && kept.masked == step.masked &&
           kept.instanceID == step.instanceID && kept.toPart == step.toPart &&
           kept.fromPart == step.fromPart && kept.filePath == step.filePath;
}

// The walk's path at each report, as prefixes of shared storage. The storage follows the walk:
// a path that is a prefix of it is shared as it stands; one that extends it, or turns off past
// the steps any record holds, is written in place; only one that turns off inside steps a
// record holds starts new storage, copying the common part. A wide fan of ingredients under a deep
// chain makes such copies over and over, so they are bounded.
class PathKeeper {
public:
    XMPNestingPath PathOf(const std::vector<detail::CollectorStep>& path) {
        if (path.empty()) {
            return XMPNestingPath();
        }
        std::size_t common = 0;
        const std::size_t shorter = std::min(path.size(), m_storage->size());
        while (common < shorter && SameStep((*m_storage)[common], path[common])) {
            ++common;
        }
        if (common == path.size()) {
            m_held = std::max(m_held, common);
            return XMPNestingPath(m_storage, common);
        }
        if (common < m_held) {
            if (m_copiedSteps > kMaxCopiedSteps - common) {
                throw XMP_Error(kXMPErr_BadXMP, kTooManyStepsMessage);
            }
            m_copiedSteps += common;
            m_storage = std::make_shared<std::vector<XMPIngredientStep>>(
                m_storage->begin(), m_storage->begin() + static_cast<std::ptrdiff_t>(common));
        } else {
            m_storage->resize(common);
        }
        for (std::size_t i = common; i < path.size(); ++i) {
            m_storage->push_back(StepOf(path[i]));
        }
        m_held = path.size();
        return XMPNestingPath(m_storage, path.size());
    }

private:
    static constexpr std::size_t kMaxCopiedSteps = 2000000;
    static constexpr const char* kTooManyStepsMessage =
        "CollectWithProvenance: the composition nests too deep and too wide for every report to "
        "keep its path; collect over a narrower span";

    std::shared_ptr<std::vector<XMPIngredientStep>> m_storage =
        std::make_shared<std::vector<XMPIngredientStep>>();
    // How many steps of the storage some record holds.
    std::size_t m_held = 0;
    std::size_t m_copiedSteps = 0;
};

// A report's origin, kept apart from the report until the collection is complete. Records are
// the size of a report and more, so holding whole ones for the walk would cost the collection
// twice over at its peak.
struct Origin {
    std::string sourceInstanceID;
    std::string sourceFilePath;
    XMPNestingPath nestingPath;
    std::string trackName;
    std::string trackType;
    std::string effectiveType;
    std::int64_t originalStart = 0;
    std::int64_t originalDuration = 0;
    std::int64_t mappedStart = 0;
    std::int64_t mappedDuration = 0;
    std::int64_t clippedStart = 0;
    std::int64_t clippedDuration = 0;
    bool reversed = false;
};

// Keeps each report's origin as the walk files it, in walk order, and finds it again by the
// report's node: the collection is in time order, not in walk order. A deque, because it grows
// without moving what it holds, so it never holds its contents twice.
class ProvenanceRecorder : public detail::CollectorObserver {
public:
    void OnReport(XMPTemporalMetadataInfoCollection::const_iterator report,
                  const detail::CollectorReportContext& context) override {
        const XMPTemporalMetadataInfo& info = report->second;
        Origin origin;
        origin.sourceInstanceID = info.GetMarkerFieldPtr(
            XMPTemporalMetadataInfo::kInfoField_ReportedContainingInstanceID);
        origin.nestingPath = m_paths.PathOf(context.path);
        for (const detail::CollectorStep& step : context.path) {
            origin.reversed = origin.reversed != step.reversed;
        }
        if (!context.path.empty()) {
            origin.sourceFilePath = context.path.back().filePath;
        }
        if (context.trackName != nullptr) {
            origin.trackName = context.trackName;
            origin.trackType = context.trackType != nullptr ? context.trackType : "";
            const char* ownType =
                info.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_MarkerType);
            origin.effectiveType = ownType[0] != '\0' ? ownType : origin.trackType;
        }
        origin.originalStart = context.originalStart;
        origin.originalDuration = context.originalDuration;
        origin.mappedStart = context.mappedStart;
        origin.mappedDuration = context.mappedDuration;
        origin.clippedStart = info.GetReportedClippedStartTime();
        origin.clippedDuration = info.GetReportedClippedDuration();
        // A node erased and its memory reused would come back under the same address: the
        // latest report there is the one that stands.
        m_index[&*report] = m_origins.size();
        m_origins.push_back(std::move(origin));
    }

    // The records in the collection's order, each with its report moved out of `collection`,
    // whose nodes go as they are taken.
    XMPProvenanceCollection Take(XMPTemporalMetadataInfoCollection& collection) {
        XMPProvenanceCollection out;
        out.reserve(collection.size());
        while (!collection.empty()) {
            const auto first = collection.begin();
            // The collector tells the observer of every report it files, so each is found.
            Origin& origin = m_origins[m_index.at(&*first)];
            XMPProvenanceRecord& record = out.emplace_back();
            record.report = std::move(collection.extract(first).mapped());
            record.sourceInstanceID = std::move(origin.sourceInstanceID);
            record.sourceFilePath = std::move(origin.sourceFilePath);
            record.nestingPath = std::move(origin.nestingPath);
            record.trackName = std::move(origin.trackName);
            record.trackType = std::move(origin.trackType);
            record.effectiveType = std::move(origin.effectiveType);
            record.originalStart = origin.originalStart;
            record.originalDuration = origin.originalDuration;
            record.mappedStart = origin.mappedStart;
            record.mappedDuration = origin.mappedDuration;
            record.clippedStart = origin.clippedStart;
            record.clippedDuration = origin.clippedDuration;
            record.reversed = origin.reversed;
        }
        return out;
    }

private:
    PathKeeper m_paths;
    std::deque<Origin> m_origins;
    std::unordered_map<const void*, std::size_t> m_index;
};

} // namespace

XMPProvenanceCollection CollectWithProvenance(std::uint8_t flags, const SXMPMeta& meta,
                                              std::int64_t startTime, std::int64_t duration) {
    ProvenanceRecorder recorder;
    XMPTemporalMetadataCollector collector =
        detail::CollectorAccess::Collect(flags, meta, startTime, duration, recorder);
    XMPTemporalMetadataInfoCollection collection =
        detail::CollectorAccess::TakeCollection(collector);
    return recorder.Take(collection);
}

} // namespace orvtemporalxmp
