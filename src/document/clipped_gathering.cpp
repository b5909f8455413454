// The pantry step of adding an ingredient: filing the ingredient's own XMP and the XMP of the
// documents nested in it, either all of them or, clipped, only those the placement shows.
//
// The clipped walk follows the ingredient's nested ingredients level by level. Each level
// carries where the containing document's used stretch lands on the new document's timeline
// and the window of that timeline still in use:
//
//   containing time   sourceStart ------------> sourceStart + sourceDuration
//                          |   x scale                     |
//   new timeline      destinationStart -------> documentEnd    (the document span)
//                     windowStart ------------> windowStart + windowDuration (the window)
//
// A nested clip is kept when its mapped span overlaps both; the walk then goes one level down
// with the window narrowed to the part of the clip in use. Every deeper level is found in the
// ingredient's flat xmpMM:Pantry by instance ID.
//
// The walk runs on an explicit stack in the order a recursive walk would take (each clip, then
// its nested clips in item order), so a deep composition cannot exhaust the call stack. A
// pantry can name a document inside its own nesting; the walk does not go down into a document
// that is already on its current path, and refuses compositions nested deeper than
// kMaxGatherDepth levels.
#include "document/list_fields.h"
#include "time/tick_arithmetic.h"
#include "time/tick_mapping.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orvtemporalxmp {

namespace {

using detail::ArrayItemPath;
using detail::kIngredientsArray;
using detail::kInstanceIDProperty;
using detail::kPantryArray;
using detail::PartTimes;

// A second guard next to the path check: far deeper than any real composition, and the walk
// keeps its own stack, so the bound is about work on hostile input, not about stack space.
constexpr std::size_t kMaxGatherDepth = 10000;

constexpr const char* kTooDeepMessage =
    "XMPDocOpsTemporal::AddIngredientXMPTemporal: the ingredient's documents nest more than "
    "10000 levels deep; add it without clipping the pantry";

constexpr std::int64_t kOpen = TIME_UNSPECIFIED;

// The ratio of a placement's length to the length it shows of its source. A source stretch of
// length 0 is a single instant held over the placement: there is no rate to scale by, and
// dividing would give an infinite or undefined scale. It maps at scale 1.0 instead, so the
// instant lands exactly on the placement's start and the nested clips around it are kept.
double PlacementRatio(std::int64_t placedDuration, std::int64_t sourceDuration) {
    if (sourceDuration == 0) {
        return 1.0;
    }
    return static_cast<double>(placedDuration) / static_cast<double>(sourceDuration);
}

// The end of `duration` ticks from `start` on the mapped timeline; open when the duration is
// open or the end would pass TIME_UNSPECIFIED.
std::int64_t MappedEnd(std::int64_t start, std::int64_t duration, std::int64_t destination,
                       double scale) {
    if (start == kOpen || duration == kOpen || (duration > 0 && start >= kOpen - duration)) {
        return kOpen;
    }
    return detail::MapTicks(detail::WrapAdd(start, duration), start, destination, scale);
}

// A field of the stRef struct at `itemPath`.
std::string ReadRefField(const SXMPMeta& meta, const std::string& itemPath, const char* field) {
    return detail::StructFieldText(meta, kXMP_NS_XMP_MM, itemPath, kXMP_NS_XMP_ResourceRef, field);
}

// Written out like the item paths; xmpMM is the prefix the namespace table always gives that
// namespace.
constexpr const char* kNestedPantryStep = "/xmpMM:Pantry";

} // namespace

// State of one pantry step: the items still to look at, the documents on the current path,
// a lookup of the ingredient's pantry by ID, and what the step filed, so that a failure can
// take it all back.
struct XMPDocOpsTemporal::GatherWalk {
    struct PendingItem {
        std::string itemPath;
        std::size_t depth; // 1 for the ingredient's own ingredients
        std::int64_t destinationStart;
        std::int64_t sourceStart;
        std::int64_t sourceDuration;
        double scale;
        std::int64_t windowStart;
        std::int64_t windowDuration;
    };

    GatherWalk(XMPDocOpsTemporal& doc, const SXMPMeta& workingCopy)
        : document(doc), pantrySource(workingCopy.Clone(0)) {}

    XMPDocOpsTemporal& document;
    // The ingredient as it came, pantry included: lifted entries point at its items, and it
    // stays whole when the working copy drops its pantry.
    SXMPMeta pantrySource;
    std::vector<PendingItem> pending;

    // pathIDs[0] is the added ingredient; pathIDs[d] the document whose ingredients hold the
    // items of depth d + 1.
    std::vector<std::string> pathIDs;
    std::unordered_multiset<std::string> onPath;
    std::size_t currentDepth = 0;

    struct PantryItemRef {
        int index;
        bool hasID;
    };
    std::unordered_map<std::string, PantryItemRef> firstPantryItem;
    bool pantryIndexed = false;

    std::vector<std::string> filedKeys;
    std::vector<std::string> addedVisitKeys;

    void EnterDepth(std::size_t depth) {
        while (pathIDs.size() > depth) {
            onPath.erase(onPath.find(pathIDs.back()));
            pathIDs.pop_back();
        }
        currentDepth = depth;
    }

    void PushPath(const std::string& instanceID) {
        pathIDs.push_back(instanceID);
        onPath.insert(instanceID);
    }

    // The first item of `meta`'s pantry holding the ID (a missing ID reads as empty); index 0
    // when none does. The pantry is read once per step rather than once per nested clip.
    PantryItemRef FindPantryItem(const SXMPMeta& meta, const std::string& instanceID) {
        if (!pantryIndexed) {
            pantryIndexed = true;
            const int itemCount = meta.CountArrayItems(kXMP_NS_XMP_MM, kPantryArray);
            std::string id;
            for (int i = 1; i <= itemCount; ++i) {
                id.clear();
                const bool hasID =
                    meta.GetStructField(kXMP_NS_XMP_MM, ArrayItemPath(kPantryArray, i).c_str(),
                                        kXMP_NS_XMP_MM, kInstanceIDProperty, &id, nullptr);
                firstPantryItem.emplace(id, PantryItemRef{i, hasID});
            }
        }
        const auto found = firstPantryItem.find(instanceID);
        return found == firstPantryItem.end() ? PantryItemRef{0, false} : found->second;
    }

    // Files `source` as AddPantryEntriesFrom does, noting the IDs that were not filed before.
    void File(const SXMPMeta& source) {
        std::vector<std::string> newIDs;
        std::string id;
        const int itemCount = source.CountArrayItems(kXMP_NS_XMP_MM, kPantryArray);
        for (int i = 1; i <= itemCount; ++i) {
            if (source.GetStructField(kXMP_NS_XMP_MM, ArrayItemPath(kPantryArray, i).c_str(),
                                      kXMP_NS_XMP_MM, kInstanceIDProperty, &id, nullptr) &&
                document.m_pantryList.count(id) == 0) {
                newIDs.push_back(id);
            }
        }
        if (source.GetProperty(kXMP_NS_XMP_MM, kInstanceIDProperty, &id, nullptr) &&
            document.m_pantryList.count(id) == 0) {
            newIDs.push_back(id);
        }
        document.AddPantryEntriesFrom(source);
        filedKeys.insert(filedKeys.end(), newIDs.begin(), newIDs.end());
    }

    // Files item `index` of the ingredient's pantry, which holds `instanceID` (the item has
    // no ID field at all unless `hasID`). The entry points at the item, so nothing is copied
    // now and the save shares the item's nodes. An item that holds a pantry of its own (XMP
    // from elsewhere) is rebuilt as a document instead, so that its nested items are filed too
    // and no saved item keeps a pantry. An item without an ID gives no entry of its own.
    void LiftItem(int index, const std::string& instanceID, bool hasID) {
        const std::string itemPath = ArrayItemPath(kPantryArray, index);
        if (pantrySource.PropertyExists(kXMP_NS_XMP_MM, (itemPath + kNestedPantryStep).c_str())) {
            SXMPMeta nested;
            ExtractXMPMetaFromPantry(&nested, pantrySource, itemPath.c_str());
            File(nested);
            return;
        }
        if (!hasID) {
            return;
        }
        if (document.m_pantryList.try_emplace(instanceID, instanceID.c_str(), pantrySource, index)
                .second) {
            filedKeys.push_back(instanceID);
        }
        document.m_hasPantryDataChanged = true;
    }

    bool Visit(const std::string& key) {
        if (!document.m_visitedIngredientParts.insert(key).second) {
            return false;
        }
        addedVisitKeys.push_back(key);
        return true;
    }

    void Undo() {
        for (const std::string& key : filedKeys) {
            document.m_pantryList.erase(key);
        }
        for (const std::string& key : addedVisitKeys) {
            document.m_visitedIngredientParts.erase(key);
        }
    }
};

// Without clipping, every document of the ingredient's pantry is filed; an ID filed already is
// not even extracted. Then the ingredient itself, without its pantry, which now lives here.
// A failure takes back every entry and visit key this step made, so a failed add leaves the
// pantry as it was.
void XMPDocOpsTemporal::AddIngredientPantryEntries(SXMPMeta& workingCopy, std::int64_t toStart,
                                                   std::int64_t toDuration, std::int64_t fromStart,
                                                   std::int64_t fromDuration, bool clipPantry) {
    const bool pantryChangedBefore = m_hasPantryDataChanged;
    GatherWalk walk(*this, workingCopy);
    try {
        if (clipPantry) {
            // Both durations are not negative here: the only form that clips turns negative
            // durations round before it builds the part strings.
            const std::int64_t sourceDuration = fromDuration == kOpen ? toDuration : fromDuration;
            const double scale = (toDuration == kOpen || fromDuration == kOpen)
                                     ? 1.0
                                     : PlacementRatio(toDuration, fromDuration);
            const std::int64_t windowDuration = toDuration == kOpen ? fromDuration : toDuration;

            std::string ownID;
            workingCopy.GetProperty(kXMP_NS_XMP_MM, kInstanceIDProperty, &ownID, nullptr);
            walk.PushPath(ownID);

            const int itemCount = workingCopy.CountArrayItems(kXMP_NS_XMP_MM, kIngredientsArray);
            for (int j = itemCount; j >= 1; --j) {
                walk.pending.push_back(GatherWalk::PendingItem{
                    ArrayItemPath(kIngredientsArray, j), 1, toStart, fromStart, sourceDuration,
                    scale, toStart, windowDuration});
            }
            while (!walk.pending.empty()) {
                GatherWalk::PendingItem item = std::move(walk.pending.back());
                walk.pending.pop_back();
                walk.EnterDepth(item.depth);
                GatherNestedPantryEntries(walk, workingCopy, item.itemPath.c_str(),
                                          item.destinationStart, item.sourceStart,
                                          item.sourceDuration, item.scale, item.windowStart,
                                          item.windowDuration);
            }
        } else {
            const int itemCount = workingCopy.CountArrayItems(kXMP_NS_XMP_MM, kPantryArray);
            std::string id;
            for (int i = 1; i <= itemCount; ++i) {
                const std::string itemPath = ArrayItemPath(kPantryArray, i);
                id.clear();
                const bool hasID =
                    workingCopy.GetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), kXMP_NS_XMP_MM,
                                               kInstanceIDProperty, &id, nullptr);
                if (m_pantryList.count(id) == 0) {
                    walk.LiftItem(i, id, hasID);
                }
            }
        }
        workingCopy.DeleteProperty(kXMP_NS_XMP_MM, kPantryArray);
        walk.File(workingCopy);
    } catch (...) {
        walk.Undo();
        m_hasPantryDataChanged = pantryChangedBefore;
        throw;
    }
}

// One nested clip: the ingredient item at `itemPath` of `meta`, seen from a document whose
// time `sourceStart` lands on `destinationStart` at `scale`, within the window. Its own
// ingredients are queued on the walk rather than walked here.
void XMPDocOpsTemporal::GatherNestedPantryEntries(
    GatherWalk& walk, const SXMPMeta& meta, const char* itemPath, std::int64_t destinationStart,
    std::int64_t sourceStart, std::int64_t sourceDuration, double scale, std::int64_t windowStart,
    std::int64_t windowDuration) {
    const std::int64_t documentEnd =
        MappedEnd(sourceStart, sourceDuration, destinationStart, scale);
    const detail::TickSpan document = detail::SpanOf(destinationStart, documentEnd);
    // An open window runs to TIME_UNSPECIFIED without the one extra tick of a span, so a
    // window that starts there is empty.
    const detail::TickSpan window =
        (windowStart != kOpen && windowDuration != kOpen)
            ? detail::SpanOf(windowStart, detail::WrapAdd(windowStart, windowDuration))
            : detail::TickSpan{windowStart, kOpen};

    const std::string path = itemPath;
    const std::string instanceID = ReadRefField(meta, path, "instanceID");
    const PartTimes fromPart = detail::ReadPartTimes(ReadRefField(meta, path, "fromPart").c_str());
    const PartTimes toPart = detail::ReadPartTimes(ReadRefField(meta, path, "toPart").c_str());
    std::int64_t fromStart = fromPart.start;
    std::int64_t fromDuration = fromPart.duration;
    std::int64_t toStart = toPart.start;
    std::int64_t toDuration = toPart.duration;

    // A reversed clip is read from the end of its used stretch, so that end lands on the start
    // of its placement.
    if (ReadRefField(meta, path, "partMapping") == detail::kLinearReversedMapping) {
        if (fromDuration != kOpen) {
            fromStart = detail::WrapAdd(fromStart, fromDuration);
            fromDuration = detail::WrapNeg(fromDuration);
        } else if (toDuration != kOpen) {
            toStart = detail::WrapAdd(toStart, toDuration);
            toDuration = detail::WrapNeg(toDuration);
        }
    }
    if (toDuration == kOpen) {
        toDuration = fromDuration;
    }
    if (fromDuration == kOpen) {
        fromDuration = toDuration;
    }

    const double ratio = (toDuration == kOpen || toDuration == fromDuration)
                             ? 1.0
                             : PlacementRatio(toDuration, fromDuration);
    const double nestedScale = scale * ratio;
    const std::int64_t nestedStart =
        detail::MapTicks(toStart, sourceStart, destinationStart, scale);
    const std::int64_t nestedEnd = MappedEnd(fromStart, fromDuration, nestedStart, nestedScale);
    const detail::TickSpan nested = detail::SpanOf(nestedStart, nestedEnd);

    if (!detail::Overlaps(nested, document) || !detail::Overlaps(nested, window)) {
        return;
    }

    const std::int64_t usedLow = std::max(nested.lo, window.lo);
    const std::int64_t usedHigh = std::min(nested.hi, window.hi);
    const std::int64_t usedStart = detail::UnmapTicks(usedLow, fromStart, nestedStart, nestedScale);
    const std::int64_t usedEnd = detail::UnmapTicks(usedHigh, fromStart, nestedStart, nestedScale);

    // The key names the clip by its own start, not by where its used part begins: the same
    // clip used for the same length is walked once, whichever stretch of it is seen.
    std::string visitKey;
    CreatePartString(&visitKey, fromStart, 0, 0, detail::WrapSub(usedEnd, usedStart), 0, 0, kOpen,
                     instanceID.c_str());
    if (!walk.Visit(visitKey)) {
        return;
    }

    const GatherWalk::PantryItemRef pantryItem = walk.FindPantryItem(meta, instanceID);
    if (pantryItem.index == 0) {
        return;
    }
    const std::string pantryItemPath = ArrayItemPath(kPantryArray, pantryItem.index);
    if (m_pantryList.count(instanceID) == 0) {
        walk.LiftItem(pantryItem.index, instanceID, pantryItem.hasID);
    }

    // A document already on the path is its own ancestor: going down again would repeat the
    // same levels without end.
    if (walk.onPath.count(instanceID) != 0) {
        return;
    }
    const std::size_t childDepth = walk.currentDepth + 1;
    std::string listPath;
    SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, pantryItemPath.c_str(), kXMP_NS_XMP_MM,
                                   kIngredientsArray, &listPath);
    const int childCount = meta.CountArrayItems(kXMP_NS_XMP_MM, listPath.c_str());
    if (childCount == 0) {
        return;
    }
    if (childDepth > kMaxGatherDepth) {
        throw XMP_Error(kXMPErr_BadXMP, kTooDeepMessage);
    }
    walk.PushPath(instanceID);
    for (int j = childCount; j >= 1; --j) {
        walk.pending.push_back(GatherWalk::PendingItem{
            ArrayItemPath(listPath, j), childDepth, nestedStart, fromStart, fromDuration,
            nestedScale, usedLow, detail::WrapSub(usedHigh, usedLow)});
    }
}

} // namespace orvtemporalxmp
