#include "collector/collector_observer.h"
#include "model/report_back.h"

#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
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

// Every record starts as a copy of this one, whose report holds nothing that allocates: a
// copy is a fraction of what making a blank report takes, which reads each of its texts.
const XMPProvenanceRecord& BlankRecord() {
    static const XMPProvenanceRecord blank;
    return blank;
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
//
// Every report of one pass has the same path, and a deep composition files many, so the steps
// are not compared from the root at each report: the storage keeps each step's serial, and the
// steps under a serial that still matches are the same steps. Only those above it are compared,
// by value, since the walk may step again into an ingredient equal to the one it left, and the
// path then shares the storage as it did before.
class PathKeeper {
public:
    // Also says whether the path turns its last document round: an odd count of reversed steps.
    XMPNestingPath PathOf(const std::vector<detail::CollectorStep>& path, bool* reversed) {
        if (path.empty()) {
            *reversed = false;
            return XMPNestingPath();
        }
        const std::size_t common = CommonSteps(path);
        if (common == path.size()) {
            m_held = std::max(m_held, common);
            *reversed = m_kept[common - 1].reversedThrough;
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
        m_kept.resize(common);
        bool through = common != 0 && m_kept[common - 1].reversedThrough;
        for (std::size_t i = common; i < path.size(); ++i) {
            m_storage->push_back(StepOf(path[i]));
            through = through != path[i].reversed;
            m_kept.push_back(KeptStep{path[i].serial, through});
        }
        m_held = path.size();
        *reversed = through;
        return XMPNestingPath(m_storage, path.size());
    }

private:
    // What the keeper knows of the storage's step at the same index.
    struct KeptStep {
        std::uint64_t serial;
        bool reversedThrough; // the parity of the reversed steps down to this one
    };

    // How many leading steps of `path` the storage holds as they are.
    std::size_t CommonSteps(const std::vector<detail::CollectorStep>& path) {
        const std::size_t shorter = std::min(path.size(), m_kept.size());
        std::size_t common = shorter;
        while (common > 0 && (path[common - 1].serial == 0 ||
                              m_kept[common - 1].serial != path[common - 1].serial)) {
            --common;
        }
        while (common < shorter && SameStep((*m_storage)[common], path[common])) {
            // An equal step the walk took again: the next report finds it by its serial.
            m_kept[common].serial = path[common].serial;
            ++common;
        }
        return common;
    }

    static constexpr std::size_t kMaxCopiedSteps = 2000000;
    static constexpr const char* kTooManyStepsMessage =
        "CollectWithProvenance: the composition nests too deep and too wide for every report to "
        "keep its path; collect over a narrower span";

    std::shared_ptr<std::vector<XMPIngredientStep>> m_storage =
        std::make_shared<std::vector<XMPIngredientStep>>();
    // One entry for each step of the storage.
    std::vector<KeptStep> m_kept;
    // How many steps of the storage some record holds.
    std::size_t m_held = 0;
    std::size_t m_copiedSteps = 0;
};

// A report's origin, kept apart from the report until the collection is complete. Records are
// the size of a report and more, so holding whole ones for the walk would cost the collection
// twice over at its peak. The texts of a record (its source's instance ID, the track's name
// and type, the effective type) are all in the report already, so they are made only when the
// record is: an origin holds no text of its own.
// Its path is a number in the recorder's list of the distinct paths met, for the reports of a
// track all share one: 48 bytes an origin rather than 72.
struct Origin {
    XMPTemporalMetadataInfoCollection::const_iterator report;
    std::int64_t originalStart = 0;
    std::int64_t originalDuration = 0;
    std::int64_t mappedStart = 0;
    std::int64_t mappedDuration = 0;
    std::uint32_t path = 0;
    bool reversed = false;
};

// A report's place in the collection's order: its key, then the order the walk filed it in.
struct Place {
    std::int64_t key;
    std::size_t walkIndex;
    bool operator<(const Place& other) const {
        return key != other.key ? key < other.key : walkIndex < other.walkIndex;
    }
};

// Keeps each report's origin as the walk files it, in walk order. The collection keeps equal
// keys in the order they were inserted, which is walk order, so ordering the origins by key and
// then walk order puts them in the collection's order: no lookup by node is needed. A deque,
// because it grows without moving what it holds, so it never holds its contents twice.
class ProvenanceRecorder : public detail::CollectorObserver {
public:
    void OnReport(XMPTemporalMetadataInfoCollection::const_iterator report,
                  const detail::CollectorReportContext& context) override {
        Origin& origin = m_origins.emplace_back();
        origin.report = report;
        origin.path = PathNumber(m_paths.PathOf(context.path, &origin.reversed));
        origin.originalStart = context.originalStart;
        origin.originalDuration = context.originalDuration;
        origin.mappedStart = context.mappedStart;
        origin.mappedDuration = context.mappedDuration;
    }

    // The records in the collection's order, each with its report moved out of `collection`,
    // whose nodes go as they are taken.
    XMPProvenanceCollection Take(XMPTemporalMetadataInfoCollection& collection) {
        if (m_origins.size() != collection.size()) {
            throw XMP_Error(kXMPErr_InternalFailure, kLostReportMessage);
        }
        const std::vector<std::size_t> order = CollectionOrder();

        XMPProvenanceCollection out;
        out.reserve(collection.size());
        for (std::size_t n = 0; n < m_origins.size(); ++n) {
            Origin& origin = m_origins[order.empty() ? n : order[n]];
            // The collector never erases a report, so its nodes are those the walk filed.
            if (origin.report != collection.cbegin()) {
                throw XMP_Error(kXMPErr_InternalFailure, kLostReportMessage);
            }
            XMPProvenanceRecord& record = out.emplace_back(BlankRecord());
            auto node = collection.extract(origin.report);
            XMPTemporalMetadataInfo& report = node.mapped();
            const XMPNestingPath& path = m_distinctPaths[origin.path];
            FillTexts(&record, report, path);
            detail::TemporalMetadataInfoAccess::MoveReport(&record.report, &report);
            record.nestingPath = path;
            record.originalStart = origin.originalStart;
            record.originalDuration = origin.originalDuration;
            record.mappedStart = origin.mappedStart;
            record.mappedDuration = origin.mappedDuration;
            record.clippedStart = record.report.GetReportedClippedStartTime();
            record.clippedDuration = record.report.GetReportedClippedDuration();
            record.reversed = origin.reversed;
        }
        m_origins.clear();
        m_distinctPaths.clear();
        return out;
    }

private:
    static constexpr const char* kLostReportMessage =
        "CollectWithProvenance: the collection does not hold the reports the walk filed";

    // Runs of reports filed in key order that are merged rather than sorted; past this many,
    // the walk filed them in no order worth following.
    static constexpr std::size_t kMaxMergedRuns = 64;

    std::int64_t KeyAt(std::size_t walkIndex) const { return m_origins[walkIndex].report->first; }

    // The walk indices of the origins in the collection's order, or none when that is walk
    // order. The walk files each track's markers, mostly in order, one track after another: a
    // few runs in key order, which are merged. Equal keys keep walk order, as in the
    // collection: the run filed first goes first.
    std::vector<std::size_t> CollectionOrder() const {
        const std::size_t count = m_origins.size();
        std::vector<std::size_t> runStarts{0};
        for (std::size_t i = 1; i < count; ++i) {
            if (KeyAt(i) < KeyAt(i - 1)) {
                if (runStarts.size() == kMaxMergedRuns) {
                    return SortedOrder();
                }
                runStarts.push_back(i);
            }
        }
        std::vector<std::size_t> order;
        if (runStarts.size() == 1) {
            return order;
        }
        // A heap of the runs' heads, the least key (then the earliest run) on top.
        struct Head {
            std::int64_t key;
            std::size_t at;
            std::size_t end;
        };
        const auto later = [](const Head& a, const Head& b) {
            return a.key != b.key ? a.key > b.key : a.at > b.at;
        };
        std::vector<Head> heads;
        heads.reserve(runStarts.size());
        for (std::size_t run = 0; run < runStarts.size(); ++run) {
            const std::size_t end = run + 1 < runStarts.size() ? runStarts[run + 1] : count;
            heads.push_back(Head{KeyAt(runStarts[run]), runStarts[run], end});
        }
        std::make_heap(heads.begin(), heads.end(), later);
        order.reserve(count);
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), later);
            Head& head = heads.back();
            order.push_back(head.at);
            if (++head.at == head.end) {
                heads.pop_back();
            } else {
                head.key = KeyAt(head.at);
                std::push_heap(heads.begin(), heads.end(), later);
            }
        }
        return order;
    }

    std::vector<std::size_t> SortedOrder() const {
        std::vector<Place> places;
        places.reserve(m_origins.size());
        for (std::size_t i = 0; i < m_origins.size(); ++i) {
            places.push_back(Place{KeyAt(i), i});
        }
        std::sort(places.begin(), places.end());
        std::vector<std::size_t> order;
        order.reserve(places.size());
        for (const Place& place : places) {
            order.push_back(place.walkIndex);
        }
        return order;
    }

    // The record's texts from its report. A marker report names the track it was read from
    // (the walk's track name and type are the report's); a document report names none.
    static void FillTexts(XMPProvenanceRecord* record, const XMPTemporalMetadataInfo& report,
                          const XMPNestingPath& path) {
        using Info = XMPTemporalMetadataInfo;
        record->sourceInstanceID =
            report.GetMarkerFieldPtr(Info::kInfoField_ReportedContainingInstanceID);
        if (!path.empty()) {
            record->sourceFilePath = path.back().filePath;
        }
        if (report.GetInfoForm() == Info::kInfoForm_MarkerReportback) {
            record->trackName = report.GetMarkerFieldPtr(Info::kInfoField_ReportedTrackName);
            record->trackType = report.GetMarkerFieldPtr(Info::kInfoField_ReportedTrackType);
            const char* ownType = report.GetMarkerFieldPtr(Info::kInfoField_MarkerType);
            record->effectiveType = ownType[0] != '\0' ? ownType : record->trackType;
        }
    }

    PathKeeper m_paths;
    // The number of `path` in m_distinctPaths: the last one met when it is the same (the same
    // steps of the same storage), else a new one.
    std::uint32_t PathNumber(XMPNestingPath path) {
        if (!m_distinctPaths.empty()) {
            const XMPNestingPath& last = m_distinctPaths.back();
            if (last.begin() == path.begin() && last.size() == path.size()) {
                return static_cast<std::uint32_t>(m_distinctPaths.size() - 1);
            }
        }
        if (m_distinctPaths.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw XMP_Error(kXMPErr_BadXMP, kTooManyPathsMessage);
        }
        m_distinctPaths.push_back(std::move(path));
        return static_cast<std::uint32_t>(m_distinctPaths.size() - 1);
    }

    static constexpr const char* kTooManyPathsMessage =
        "CollectWithProvenance: the composition changes its nesting path more than four billion "
        "times";

    std::vector<XMPNestingPath> m_distinctPaths;
    std::deque<Origin> m_origins;
};

} // namespace

// The walk's collection and the origins of its reports, until the records are made.
struct XMPProvenanceWalk::State {
    ProvenanceRecorder recorder;
    XMPTemporalMetadataInfoCollection collection;
};

XMPProvenanceWalk::XMPProvenanceWalk(std::uint8_t flags, const SXMPMeta& meta,
                                     std::int64_t startTime, std::int64_t duration)
    : m_state(std::make_unique<State>()) {
    XMPTemporalMetadataCollector collector =
        detail::CollectorAccess::Collect(flags, meta, startTime, duration, m_state->recorder);
    m_state->collection = detail::CollectorAccess::TakeCollection(collector);
}

XMPProvenanceWalk::~XMPProvenanceWalk() = default;
XMPProvenanceWalk::XMPProvenanceWalk(XMPProvenanceWalk&& other) noexcept = default;
XMPProvenanceWalk& XMPProvenanceWalk::operator=(XMPProvenanceWalk&& other) noexcept = default;

std::size_t XMPProvenanceWalk::size() const {
    return m_state ? m_state->collection.size() : 0;
}

XMPProvenanceCollection XMPProvenanceWalk::Take() {
    if (!m_state) {
        return {};
    }
    XMPProvenanceCollection records = m_state->recorder.Take(m_state->collection);
    m_state.reset();
    return records;
}

XMPProvenanceCollection CollectWithProvenance(std::uint8_t flags, const SXMPMeta& meta,
                                              std::int64_t startTime, std::int64_t duration) {
    return XMPProvenanceWalk(flags, meta, startTime, duration).Take();
}

} // namespace orvtemporalxmp
