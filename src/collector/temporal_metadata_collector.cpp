#include "collector/collector_mapping.h"
#include "collector/collector_observer.h"
#include "collector/pantry_index.h"
#include "document/list_fields.h"
#include "document/marker_array.h"
#include "model/report_back.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstddef>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orvtemporalxmp {

namespace {

using detail::kIngredientsArray;
using detail::kInstanceIDProperty;
using detail::kLinearMapping;
using detail::kLinearReversedMapping;
using detail::kMaskAllMarkers;
using detail::kPantryArray;
using detail::PartTimes;
using detail::StructFieldText;

constexpr const char* kBaseDocumentReportName = "Base Document";
constexpr const char* kComponentReportName = "ComponentMetadata";

constexpr std::uint8_t kAllMarkers = kCollect_BaseMarkers | kCollect_IngredientMarkers;

// The path check ends cycles, but a pantry whose documents each place the next one twice is
// walked once per path through it, doubling with every level: a few kilobytes of XMP can ask
// for billions of passes. Real compositions stay far below these bounds; past them the
// collector gives up with an error instead of running for hours or exhausting memory. Only
// what nesting multiplies counts against the report bound: the top document's own markers are
// read once, so a long track of its own is never refused.
constexpr std::size_t kMaxNestedPasses = 100000;
constexpr std::size_t kMaxReports = 1000000;

constexpr const char* kTooManyPassesMessage =
    "XMPTemporalMetadataCollector: the composition places more than 100000 nested documents; "
    "collect with kCollect_SkipVisitedParts or over a narrower span";
constexpr const char* kTooManyReportsMessage =
    "XMPTemporalMetadataCollector: the composition's nested documents give more than 1000000 "
    "reports; collect over a narrower span";

const char* MappingName(bool reversed) {
    return reversed ? kLinearReversedMapping : kLinearMapping;
}

XMPTemporalMetadataInfoCollection::const_iterator
AddDocumentReport(XMPTemporalMetadataInfoCollection* collection, const char* name,
                  const std::string& instanceID, const detail::DocumentReportSpan& span) {
    return collection->emplace(span.clippedStart,
                               detail::TemporalMetadataInfoAccess::MakeComponentReport(
                                   name, instanceID.c_str(), 0, 1, 1, TIME_UNSPECIFIED, 1, 1,
                                   span.clippedStart, span.clippedDuration,
                                   MappingName(span.reversed), instanceID.c_str()));
}

} // namespace

// The walk goes depth-first without recursion: every document whose ingredients are still to
// be gone through has an entry on `pending`, innermost last, so the nesting depth costs heap
// memory rather than stack. The entries are also the walk path: `pathInstanceIDs` holds the
// instance IDs of the documents on it, and an ingredient that leads to one of them closes a
// cycle. Since each instance ID is on the path at most once and each finds one pantry item,
// the path is never longer than the pantry plus the top document.
struct XMPTemporalMetadataCollector::Walk {
    struct PendingIngredients {
        std::string instanceID;
        bool ownsPathEntry;
        std::string ingredientsPath;
        int ingredientCount;
        int nextIngredient;
        // The length of the observer's path while this document's ingredients are gone
        // through: the steps down to it.
        std::size_t pathDepth;
        detail::PassValues pass;
        detail::PassSpans spans;
        std::uint8_t flags;
    };

    Walk(const SXMPMeta& walkedMeta, detail::CollectorObserver* walkObserver)
        : meta(walkedMeta), observer(walkObserver) {}

    // Made on the first ingredient, so a document without any never reads its pantry.
    detail::PantryIndex& Pantry() {
        if (!pantry) {
            pantry.emplace(meta);
        }
        return *pantry;
    }

    const SXMPMeta& meta;
    // Null for the public constructors; the path is kept only for an observer.
    detail::CollectorObserver* observer;
    std::vector<detail::CollectorStep> path;
    std::optional<detail::PantryIndex> pantry;
    std::unordered_set<std::string> pathInstanceIDs;
    std::vector<PendingIngredients> pending;
    // Reused for every track: one bulk read per track.
    std::vector<DMO_MarkerInfo> records;
    std::size_t nestedPasses = 0;
};

namespace {

struct TrackContext {
    const char* ns;
    const std::string* instanceID;
    const detail::PassValues* pass;
    const detail::PassSpans* spans;
    bool normalizeReversed;
    detail::CollectorObserver* observer;
    const std::vector<detail::CollectorStep>* path;
};

// Every track of the array at ns/tracksPath, each track's markers read in one bulk call.
void CollectTracks(const SXMPMeta& meta, const std::string& tracksPath, const TrackContext& context,
                   std::vector<DMO_MarkerInfo>* records,
                   XMPTemporalMetadataInfoCollection* collection) {
    const int trackCount = meta.CountArrayItems(context.ns, tracksPath.c_str());
    std::string trackPath;
    std::string markersPath;
    for (int track = 1; track <= trackCount; ++track) {
        SXMPUtils::MakeArrayItemPath(context.ns, tracksPath.c_str(), track, &trackPath);
        const std::string trackName =
            StructFieldText(meta, context.ns, trackPath, kXMP_NS_DM, "trackName");
        const std::string trackType =
            StructFieldText(meta, context.ns, trackPath, kXMP_NS_DM, "trackType");
        const std::string frameRate =
            StructFieldText(meta, context.ns, trackPath, kXMP_NS_DM, "frameRate");
        std::int64_t rateNumerator = 1;
        std::int64_t rateDenominator = 1;
        if (!frameRate.empty()) {
            XMPDocOpsTemporal::ParseExternalFrameRateString(frameRate.c_str(), &rateNumerator,
                                                            &rateDenominator);
        }

        SXMPUtils::MakeStructFieldPath(context.ns, trackPath.c_str(), kXMP_NS_DM, "markers",
                                       &markersPath);
        // The answer only tells whether the array exists; a missing one leaves no records.
        detail::ReadMarkerArray(&meta, context.ns, markersPath.c_str(), records);

        // The records point into `meta`: everything is copied out below before the next call
        // on it.
        for (const DMO_MarkerInfo& record : *records) {
            const detail::MarkerFields marker =
                detail::MarkerFieldsFromRecord(record, rateNumerator, rateDenominator);
            const detail::MarkerPlacement placement =
                detail::PlaceMarker(*context.pass, *context.spans, marker.startTime,
                                    marker.duration, context.normalizeReversed);
            if (!placement.reported) {
                continue;
            }
            const auto report = collection->emplace(
                placement.clippedStart,
                detail::TemporalMetadataInfoAccess::MakeMarkerReport(
                    marker.name.c_str(), marker.comment.c_str(), context.instanceID->c_str(),
                    trackName.c_str(), trackType.c_str(), placement.start,
                    marker.startTimeFrameRateNumerator, marker.startTimeFrameRateDenominator,
                    placement.duration, marker.durationFrameRateNumerator,
                    marker.durationFrameRateDenominator, placement.clippedStart,
                    placement.clippedDuration, MappingName(placement.reversed),
                    marker.markerType.c_str(), marker.location.c_str(), marker.target.c_str(),
                    marker.cuePointType.c_str(), marker.cuePointParams, marker.speaker.c_str(),
                    marker.probability.c_str()));
            if (context.observer != nullptr) {
                context.observer->OnReport(
                    report, detail::CollectorReportContext{*context.path, trackName.c_str(),
                                                           trackType.c_str(), marker.startTime,
                                                           marker.duration, placement.start,
                                                           placement.duration});
            }
        }
    }
    records->clear();
}

} // namespace

XMPTemporalMetadataCollector::XMPTemporalMetadataCollector(const SXMPMeta& meta,
                                                           std::int64_t startTime,
                                                           std::int64_t duration)
    : XMPTemporalMetadataCollector(kCollect_BaseDocumentReport | kCollect_ComponentReports |
                                       kCollect_BaseMarkers | kCollect_IngredientMarkers,
                                   meta, startTime, duration) {}

XMPTemporalMetadataCollector::XMPTemporalMetadataCollector(std::uint8_t flags, const SXMPMeta& meta,
                                                           std::int64_t startTime,
                                                           std::int64_t duration)
    : XMPTemporalMetadataCollector(flags, meta, startTime, duration, nullptr) {}

XMPTemporalMetadataCollector::XMPTemporalMetadataCollector(std::uint8_t flags, const SXMPMeta& meta,
                                                           std::int64_t startTime,
                                                           std::int64_t duration,
                                                           detail::CollectorObserver* observer) {
    Walk walk(meta, observer);
    const detail::PassValues top = detail::TopPass(startTime, duration);
    CollectDocument(walk, std::string(), top.destinationStart, top.sourceStart, top.sourceDuration,
                    top.scale, top.windowStart, top.windowDuration, flags);
}

XMPTemporalMetadataCollector::~XMPTemporalMetadataCollector() = default;

// One pass over one document: the top document when pantryPath is empty, else the pantry
// item at that path. Called for the top document, it also runs every nested pass, in walk
// order; called for a nested one, it files the document's reports and markers and leaves its
// ingredients on the walk's pending list for the caller's loop.
void XMPTemporalMetadataCollector::CollectDocument(
    Walk& walk, const std::string& pantryPath, std::int64_t destinationStart,
    std::int64_t sourceStart, std::int64_t sourceDuration, double scale, std::int64_t windowStart,
    std::int64_t windowDuration, std::uint8_t flags) {
    const bool isTop = pantryPath.empty();
    const detail::PassValues pass{destinationStart, sourceStart,   sourceDuration, scale,
                                  windowStart,      windowDuration};
    const SXMPMeta& meta = walk.meta;

    std::string instanceID;
    if (isTop) {
        meta.GetProperty(kXMP_NS_XMP_MM, kInstanceIDProperty, &instanceID, nullptr);
    } else {
        meta.GetStructField(kXMP_NS_XMP_MM, pantryPath.c_str(), kXMP_NS_XMP_MM, kInstanceIDProperty,
                            &instanceID, nullptr);
    }

    const detail::PassSpans spans = detail::ComputePassSpans(pass);

    if ((flags & kCollect_SkipVisitedParts) != 0) {
        std::string visitKey;
        XMPDocOpsTemporal::CreatePartString(&visitKey, sourceStart, 0, 0, spans.mappedDuration, 0,
                                            0, TIME_UNSPECIFIED, instanceID.c_str());
        if (!m_visitedParts.insert(std::move(visitKey)).second) {
            return;
        }
    }

    const bool normalizeReversed = (flags & kCollect_NormalizeReversed) != 0;
    const bool documentReport =
        (flags & (isTop ? kCollect_BaseDocumentReport : kCollect_ComponentReports)) != 0;
    if (documentReport) {
        const auto report =
            isTop ? AddDocumentReport(&m_infoCollection, kBaseDocumentReportName, instanceID,
                                      detail::BaseDocumentReportSpan(pass, spans))
                  : AddDocumentReport(&m_infoCollection, kComponentReportName, instanceID,
                                      detail::ComponentReportSpan(pass, spans, normalizeReversed));
        if (walk.observer != nullptr) {
            walk.observer->OnReport(
                report, detail::CollectorReportContext{walk.path, nullptr, nullptr, sourceStart,
                                                       sourceDuration, destinationStart,
                                                       spans.mappedDuration});
        }
    }

    // A document already on the walk path closes a cycle: its report above shows where the
    // nesting turns back, and it is not entered again, so the walk ends whatever the flags.
    if (!isTop && walk.pathInstanceIDs.count(instanceID) != 0) {
        return;
    }

    if ((flags & (isTop ? kCollect_BaseMarkers : kCollect_IngredientMarkers)) != 0) {
        const TrackContext context{isTop ? kXMP_NS_DM : kXMP_NS_XMP_MM,
                                   &instanceID,
                                   &pass,
                                   &spans,
                                   normalizeReversed,
                                   walk.observer,
                                   &walk.path};
        std::string tracksPath = "Tracks";
        if (!isTop) {
            SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, pantryPath.c_str(), kXMP_NS_DM, "Tracks",
                                           &tracksPath);
        }
        CollectTracks(meta, tracksPath, context, &walk.records, &m_infoCollection);
    }

    std::string ingredientsPath = kIngredientsArray;
    if (!isTop) {
        SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, pantryPath.c_str(), kXMP_NS_XMP_MM,
                                       kIngredientsArray, &ingredientsPath);
    }
    const int ingredientCount = meta.CountArrayItems(kXMP_NS_XMP_MM, ingredientsPath.c_str());
    if (ingredientCount > 0) {
        // The top document goes on the path by its ID only when it has one: an ingredient
        // without an ID names the first pantry item without one, which is another document.
        const bool ownsPathEntry =
            (!isTop || !instanceID.empty()) && walk.pathInstanceIDs.insert(instanceID).second;
        walk.pending.push_back(Walk::PendingIngredients{std::move(instanceID), ownsPathEntry,
                                                        std::move(ingredientsPath), ingredientCount,
                                                        1, walk.path.size(), pass, spans, flags});
    }
    if (!isTop) {
        return;
    }

    const std::size_t topDocumentReports = m_infoCollection.size();
    std::string itemPath;
    std::string childPath;
    while (!walk.pending.empty()) {
        Walk::PendingIngredients& current = walk.pending.back();
        if (walk.observer != nullptr) {
            walk.path.resize(current.pathDepth);
        }
        if (current.nextIngredient > current.ingredientCount) {
            if (current.ownsPathEntry) {
                walk.pathInstanceIDs.erase(current.instanceID);
            }
            walk.pending.pop_back();
            continue;
        }
        SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, current.ingredientsPath.c_str(),
                                     current.nextIngredient++, &itemPath);

        std::uint8_t childFlags = current.flags;
        const auto refField = [&meta, &itemPath](const char* fieldName) {
            return StructFieldText(meta, kXMP_NS_XMP_MM, itemPath, kXMP_NS_XMP_ResourceRef,
                                   fieldName);
        };
        std::string ingredientID = refField("instanceID");
        std::string fromPart = refField("fromPart");
        std::string toPart = refField("toPart");
        const PartTimes from = detail::ReadPartTimes(fromPart.c_str());
        const PartTimes to = detail::ReadPartTimes(toPart.c_str());
        const bool reversedMapping = refField("partMapping") == kLinearReversedMapping;
        const bool masked = refField("maskMarkers") == kMaskAllMarkers;
        if ((childFlags & kCollect_IgnoreMaskMarkers) == 0 && masked) {
            childFlags = static_cast<std::uint8_t>(childFlags & ~kAllMarkers);
        }

        const int pantryItem = walk.Pantry().FindFirstItem(ingredientID);
        if (pantryItem == 0) {
            continue;
        }
        const detail::NestedPass nested = detail::DeriveNestedPass(
            current.pass, current.spans,
            detail::IngredientPlacement{from.start, from.duration, to.start, to.duration,
                                        reversedMapping});
        if (!nested.visit ||
            (childFlags & (kCollect_ComponentReports | kCollect_IngredientMarkers)) == 0) {
            continue;
        }
        if (++walk.nestedPasses > kMaxNestedPasses) {
            throw XMP_Error(kXMPErr_BadXMP, kTooManyPassesMessage);
        }
        SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, kPantryArray, pantryItem, &childPath);
        if (walk.observer != nullptr) {
            walk.path.push_back(detail::CollectorStep{
                std::move(ingredientID), refField("filePath"), std::move(toPart),
                std::move(fromPart), reversedMapping, masked, nested.pass.destinationStart,
                detail::ComputePassSpans(nested.pass).mappedDuration});
        }
        // May add to walk.pending, which leaves `current` dangling; it is not used again.
        CollectDocument(walk, childPath, nested.pass.destinationStart, nested.pass.sourceStart,
                        nested.pass.sourceDuration, nested.pass.scale, nested.pass.windowStart,
                        nested.pass.windowDuration, childFlags);
        if (m_infoCollection.size() - topDocumentReports > kMaxReports) {
            throw XMP_Error(kXMPErr_BadXMP, kTooManyReportsMessage);
        }
    }
}

} // namespace orvtemporalxmp
