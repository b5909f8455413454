#include "collector/collector_observer.h"
#include "collector/marker_report.h"
#include "collector/pantry_index.h"
#include "collector/report_spans.h"
#include "collector/walked_document.h"
#include "document/list_fields.h"
#include "model/report_back.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orvtemporalxmp {

namespace {

using detail::kLinearMapping;
using detail::kLinearReversedMapping;
using detail::WalkedDocument;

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

[[noreturn]] void ThrowTooManyPasses() {
    throw XMP_Error(kXMPErr_BadXMP,
                    "XMPTemporalMetadataCollector: the composition places more than " +
                        std::to_string(kMaxNestedPasses) +
                        " nested documents; collect with kCollect_SkipVisitedParts or over a "
                        "narrower span");
}

[[noreturn]] void ThrowTooManyReports() {
    throw XMP_Error(kXMPErr_BadXMP,
                    "XMPTemporalMetadataCollector: the composition's nested documents give more "
                    "than " +
                        std::to_string(kMaxReports) + " reports; collect over a narrower span");
}

const char* MappingName(bool reversed) {
    return reversed ? kLinearReversedMapping : kLinearMapping;
}

XMPTemporalMetadataInfoCollection::const_iterator
AddDocumentReport(XMPTemporalMetadataInfoCollection* collection, const char* name,
                  const std::string& instanceID, const detail::DocumentReportSpan& span) {
    // At the end, as a marker's report is filed: after every equal key either way.
    return collection->emplace_hint(collection->end(), span.clippedStart,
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
//
// Run is the driver loop; CollectPass is one pass over one document, which files its reports
// and markers and leaves its ingredients on `pending` for the loop. EnterIngredient only reads
// the stack: it tells the loop which pass to make next, so no entry of `pending` is referred to
// while a pass pushes onto it.
//
// A pantry document is entered once per path down to it, which nesting multiplies; what it
// holds is read on the first pass that needs it and kept in `pantryDocuments` for the rest of
// the walk, one entry per distinct pantry item entered (see walked_document.h). The top
// document is entered once and keeps none of its ingredients and tracks.
struct ORVTEMPORALXMP_HIDDEN XMPTemporalMetadataCollector::Walk {
    // One level down: the pantry document to read, through its pass, with the flags for it.
    struct NestedPass {
        WalkedDocument* document;
        detail::Pass pass;
        std::uint8_t flags;
    };

    struct PendingIngredients {
        // Owned by the walk, which outlives the entry.
        WalkedDocument* document;
        bool ownsPathEntry;
        int ingredientCount;
        int nextIngredient;
        // The length of the observer's path while this document's ingredients are gone
        // through: the steps down to it.
        std::size_t pathDepth;
        detail::Pass pass;
        detail::PassSpans spans;
        std::uint8_t flags;
    };

    Walk(const SXMPMeta& walkedMeta, detail::CollectorObserver* walkObserver,
         XMPTemporalMetadataInfoCollection& walkCollection)
        : meta(walkedMeta), observer(walkObserver), collection(walkCollection),
          topDocument(walkedMeta, 0, false) {}

    void Run(std::uint8_t flags, std::int64_t startTime, std::int64_t duration);
    void CollectPass(WalkedDocument& document, const detail::Pass& pass, std::uint8_t flags);
    std::optional<NestedPass> EnterIngredient(const PendingIngredients& current, int ingredient);
    void Observe(XMPTemporalMetadataInfoCollection::const_iterator report,
                 const detail::CollectorReportContext& context) const {
        if (observer != nullptr) {
            observer->OnReport(report, context);
        }
    }

    // Made on the first ingredient, so a document without any never reads its pantry.
    detail::PantryIndex& Pantry() {
        if (!pantry) {
            pantry.emplace(meta);
        }
        return *pantry;
    }

    WalkedDocument& PantryDocument(int pantryItem) {
        return pantryDocuments.try_emplace(pantryItem, meta, pantryItem, true).first->second;
    }

    const SXMPMeta& meta;
    // Null for the public constructors; the path is kept only for an observer.
    detail::CollectorObserver* observer;
    XMPTemporalMetadataInfoCollection& collection;
    std::vector<detail::CollectorStep> path;
    std::uint64_t stepSerials = 0; // the last serial given to a step of `path`
    std::optional<detail::PantryIndex> pantry;
    WalkedDocument topDocument;
    // Keyed by pantry item; a node map, so that the documents never move.
    std::unordered_map<int, WalkedDocument> pantryDocuments;
    // Views of the instance IDs held by the documents above.
    std::unordered_set<std::string_view> pathInstanceIDs;
    std::vector<PendingIngredients> pending;
    std::set<std::string> visitedParts;
    // The fields of the track being read for a document that does not keep its tracks (yet).
    detail::WalkedTrackFields scratchTrack;
    std::string scratch;
    std::size_t nestedPasses = 0;
};

namespace {

struct TrackContext {
    const std::string* instanceID;
    const detail::Pass* pass;
    const detail::PassSpans* spans;
    bool normalizeReversed;
    detail::CollectorObserver* observer;
    const std::vector<detail::CollectorStep>* path;
};

// Every track of `document`, each marker placed through the context's pass and filed as its
// record comes.
void CollectTracks(WalkedDocument& document, const TrackContext& context,
                   detail::WalkedTrackFields* scratchTrack, std::string* scratch,
                   XMPTemporalMetadataInfoCollection* collection) {
    // The records point into the metadata, which stays unchanged while the walk runs.
    auto file = [&context, scratch, collection](const detail::WalkedTrackFields& track,
                                                const detail::DMO_MarkerInfo& record,
                                                const detail::RecordTimes& times) {
        const detail::MarkerPlacement placement = detail::PlaceMarker(
            *context.pass, *context.spans, times.start, times.duration, context.normalizeReversed);
        if (!placement.reported) {
            return;
        }
        const detail::ReportedTrack reported{*context.instanceID, track.name, track.type};
        const auto report =
            detail::FileMarkerReport(collection, record, times, placement, reported, scratch);
        if (context.observer != nullptr) {
            context.observer->OnReport(report, detail::CollectorReportContext{
                                                   *context.path, track.name.c_str(),
                                                   track.type.c_str(), times.start, times.duration,
                                                   placement.start, placement.duration});
        }
    };
    const detail::TakeTrackRecord take(file);
    const int trackCount = document.StartTrackPass();
    for (int trackNumber = 1; trackNumber <= trackCount; ++trackNumber) {
        document.PassTrack(trackNumber, *scratchTrack, take);
    }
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
    Walk(meta, observer, m_infoCollection).Run(flags, startTime, duration);
}

XMPTemporalMetadataCollector::~XMPTemporalMetadataCollector() = default;

void XMPTemporalMetadataCollector::Walk::Run(std::uint8_t flags, std::int64_t startTime,
                                             std::int64_t duration) {
    CollectPass(topDocument, detail::TopPass(startTime, duration), flags);
    const std::size_t topDocumentReports = collection.size();
    // The stack is read by index: a pass pushes onto it, which may move its entries.
    while (!pending.empty()) {
        const std::size_t index = pending.size() - 1;
        if (observer != nullptr) {
            path.resize(pending[index].pathDepth);
        }
        if (pending[index].nextIngredient > pending[index].ingredientCount) {
            if (pending[index].ownsPathEntry) {
                pathInstanceIDs.erase(pending[index].document->InstanceID());
            }
            pending.pop_back();
            continue;
        }
        const int ingredient = pending[index].nextIngredient++;
        if (std::optional<NestedPass> next = EnterIngredient(pending[index], ingredient)) {
            CollectPass(*next->document, next->pass, next->flags);
        }
        if (collection.size() - topDocumentReports > kMaxReports) {
            ThrowTooManyReports();
        }
    }
}

// The pass through ingredient `ingredient` of `current`'s document, when it finds its document
// in the pantry and the flags leave something to gather there. Steps onto the observer's path
// for it; pushes nothing onto `pending`.
std::optional<XMPTemporalMetadataCollector::Walk::NestedPass>
XMPTemporalMetadataCollector::Walk::EnterIngredient(const PendingIngredients& current,
                                                    int ingredient) {
    detail::WalkedIngredient& item = current.document->Ingredient(ingredient);
    std::uint8_t childFlags = current.flags;
    if ((childFlags & kCollect_IgnoreMaskMarkers) == 0 && item.masked) {
        childFlags = static_cast<std::uint8_t>(childFlags & ~kAllMarkers);
    }

    if (!item.pantryItem) {
        item.pantryItem = Pantry().FindFirstItem(item.instanceID);
    }
    if (*item.pantryItem == 0) {
        return std::nullopt;
    }
    const detail::NestedWindow nested = detail::NestedWindowOfPlacement(
        current.pass, current.spans,
        detail::Placement{item.from.start, item.from.duration, item.to.start, item.to.duration,
                          item.reversed});
    if (!nested.meetsDocument ||
        (childFlags & (kCollect_ComponentReports | kCollect_IngredientMarkers)) == 0) {
        return std::nullopt;
    }
    if (++nestedPasses > kMaxNestedPasses) {
        ThrowTooManyPasses();
    }
    if (observer != nullptr) {
        path.push_back(detail::CollectorStep{
            item.instanceID, current.document->IngredientFilePath(ingredient), item.toPart,
            item.fromPart, item.reversed, item.masked, nested.pass.destinationStart,
            detail::ComputePassSpans(nested.pass).mappedDuration, ++stepSerials});
    }
    return NestedPass{&PantryDocument(*item.pantryItem), nested.pass, childFlags};
}

// One pass over one document.
void XMPTemporalMetadataCollector::Walk::CollectPass(WalkedDocument& document,
                                                     const detail::Pass& pass, std::uint8_t flags) {
    const bool isTop = document.IsTop();
    const std::string& instanceID = document.InstanceID();

    const detail::PassSpans spans = detail::ComputePassSpans(pass);

    if ((flags & kCollect_SkipVisitedParts) != 0) {
        std::string visitKey;
        XMPDocOpsTemporal::CreatePartString(&visitKey, pass.sourceStart, 0, 0, spans.mappedDuration,
                                            0, 0, TIME_UNSPECIFIED, instanceID.c_str());
        if (!visitedParts.insert(std::move(visitKey)).second) {
            return;
        }
    }

    const bool normalizeReversed = (flags & kCollect_NormalizeReversed) != 0;
    if ((flags & (isTop ? kCollect_BaseDocumentReport : kCollect_ComponentReports)) != 0) {
        const auto report =
            isTop ? AddDocumentReport(&collection, kBaseDocumentReportName, instanceID,
                                      detail::BaseDocumentReportSpan(pass, spans))
                  : AddDocumentReport(&collection, kComponentReportName, instanceID,
                                      detail::ComponentReportSpan(pass, spans, normalizeReversed));
        Observe(report, detail::CollectorReportContext{path, nullptr, nullptr, pass.sourceStart,
                                                       pass.sourceDuration, pass.destinationStart,
                                                       spans.mappedDuration});
    }

    // A document already on the walk path closes a cycle: its report above shows where the
    // nesting turns back, and it is not entered again, so the walk ends whatever the flags.
    if (!isTop && pathInstanceIDs.count(instanceID) != 0) {
        return;
    }

    if ((flags & (isTop ? kCollect_BaseMarkers : kCollect_IngredientMarkers)) != 0) {
        const TrackContext context{&instanceID, &pass, &spans, normalizeReversed, observer, &path};
        CollectTracks(document, context, &scratchTrack, &scratch, &collection);
    }

    const int ingredientCount = document.IngredientCount();
    if (ingredientCount > 0) {
        // The top document goes on the path by its ID only when it has one: an ingredient
        // without an ID names the first pantry item without one, which is another document.
        const bool ownsPathEntry =
            (!isTop || !instanceID.empty()) && pathInstanceIDs.insert(instanceID).second;
        pending.push_back(PendingIngredients{&document, ownsPathEntry, ingredientCount, 1,
                                             path.size(), pass, spans, flags});
    }
}

} // namespace orvtemporalxmp
