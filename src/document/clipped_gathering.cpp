// The pantry step of adding an ingredient: filing the ingredient's own XMP and the XMP of the
// documents nested in it, either all of them or, clipped, only those the placement shows.
//
// The clipped walk follows the ingredient's nested ingredients level by level. Each level
// carries a pass (time/nested_window.h): where the containing document's used stretch lands
// on the new document's timeline and the window of that timeline still in use, which starts
// as the placement of the added ingredient. A nested clip is kept when the collector could
// show its markers, by the same rule that takes the collector one level down; the walk then
// goes on with the window narrowed to the part of the clip in use. Every deeper level is found
// in the ingredient's flat xmpMM:Pantry by instance ID.
//
// The walk runs on an explicit stack in the order a recursive walk would take (each clip, then
// its nested clips in item order), so a deep composition cannot exhaust the call stack. A
// pantry can name a document inside its own nesting; the walk does not go down into a document
// that is already on its current path, and refuses compositions nested deeper than
// kMaxGatherDepth levels.
#include "document/list_fields.h"
#include "time/nested_window.h"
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

[[noreturn]] void ThrowTooDeep() {
    throw XMP_Error(kXMPErr_BadXMP,
                    "XMPDocOpsTemporal::AddIngredientXMPTemporal: the ingredient's documents nest "
                    "more than " +
                        std::to_string(kMaxGatherDepth) +
                        " levels deep; add it without clipping the pantry");
}

constexpr std::int64_t kOpen = TIME_UNSPECIFIED;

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
struct ORVTEMPORALXMP_HIDDEN XMPDocOpsTemporal::GatherWalk {
    struct PendingItem {
        std::string itemPath;
        std::size_t depth; // 1 for the ingredient's own ingredients
        detail::Pass pass; // of the document whose ingredient the item is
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

    void GatherClipped(const SXMPMeta& workingCopy, const detail::Placement& placement);
    void GatherItem(const SXMPMeta& meta, const PendingItem& item);
    void PushIngredients(const std::string& ingredientsPath, int count, std::size_t depth,
                         const detail::Pass& pass) {
        for (int j = count; j >= 1; --j) {
            pending.push_back(PendingItem{ArrayItemPath(ingredientsPath, j), depth, pass});
        }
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
            walk.GatherClipped(workingCopy, detail::Placement{fromStart, fromDuration, toStart,
                                                              toDuration, false});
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

// The driver loop of the clipped walk. The added ingredient is seen through its own
// placement, as the collector of a document holding it would see it when asked for just the
// placed span.
void XMPDocOpsTemporal::GatherWalk::GatherClipped(const SXMPMeta& workingCopy,
                                                  const detail::Placement& placement) {
    const std::int64_t windowDuration =
        placement.toDuration == kOpen ? placement.fromDuration : placement.toDuration;
    const detail::Pass request = detail::TopPass(placement.toStart, windowDuration);
    const detail::Pass own =
        detail::NestedWindowOfPlacement(request, detail::ComputePassSpans(request), placement).pass;

    std::string ownID;
    workingCopy.GetProperty(kXMP_NS_XMP_MM, kInstanceIDProperty, &ownID, nullptr);
    PushPath(ownID);
    PushIngredients(kIngredientsArray,
                    workingCopy.CountArrayItems(kXMP_NS_XMP_MM, kIngredientsArray), 1, own);
    while (!pending.empty()) {
        const PendingItem item = std::move(pending.back());
        pending.pop_back();
        EnterDepth(item.depth);
        GatherItem(workingCopy, item);
    }
}

// One nested clip: the ingredient item of `meta` at item.itemPath, seen through the pass of
// the document that holds it. Its own ingredients are queued on the walk rather than walked
// here.
void XMPDocOpsTemporal::GatherWalk::GatherItem(const SXMPMeta& meta, const PendingItem& item) {
    const std::string& path = item.itemPath;
    const std::string instanceID = ReadRefField(meta, path, "instanceID");
    const PartTimes fromPart = detail::ReadPartTimes(ReadRefField(meta, path, "fromPart").c_str());
    const PartTimes toPart = detail::ReadPartTimes(ReadRefField(meta, path, "toPart").c_str());
    const bool reversed = ReadRefField(meta, path, "partMapping") == detail::kLinearReversedMapping;
    const detail::NestedWindow nested =
        detail::NestedWindowOfPlacement(item.pass, detail::ComputePassSpans(item.pass),
                                        detail::Placement{fromPart.start, fromPart.duration,
                                                          toPart.start, toPart.duration, reversed});
    if (!nested.meetsWindow) {
        return;
    }

    // The key names the clip by its own start, not by where its used part begins: the same
    // clip used for the same length is walked once, whichever stretch of it is seen.
    const detail::Pass& clip = nested.pass;
    const std::int64_t usedStart =
        detail::UnmapTicks(clip.window.lo, clip.sourceStart, clip.destinationStart, clip.scale);
    const std::int64_t usedEnd =
        detail::UnmapTicks(clip.window.hi, clip.sourceStart, clip.destinationStart, clip.scale);
    std::string visitKey;
    CreatePartString(&visitKey, clip.sourceStart, 0, 0, detail::SaturatingSub(usedEnd, usedStart),
                     0, 0, kOpen, instanceID.c_str());
    if (!Visit(visitKey)) {
        return;
    }

    const PantryItemRef pantryItem = FindPantryItem(meta, instanceID);
    if (pantryItem.index == 0) {
        return;
    }
    const std::string pantryItemPath = ArrayItemPath(kPantryArray, pantryItem.index);
    if (document.m_pantryList.count(instanceID) == 0) {
        LiftItem(pantryItem.index, instanceID, pantryItem.hasID);
    }

    // A document already on the path is its own ancestor: going down again would repeat the
    // same levels without end.
    if (onPath.count(instanceID) != 0) {
        return;
    }
    const std::size_t childDepth = currentDepth + 1;
    std::string listPath;
    SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, pantryItemPath.c_str(), kXMP_NS_XMP_MM,
                                   kIngredientsArray, &listPath);
    const int childCount = meta.CountArrayItems(kXMP_NS_XMP_MM, listPath.c_str());
    if (childCount == 0) {
        return;
    }
    if (childDepth > kMaxGatherDepth) {
        ThrowTooDeep();
    }
    PushPath(instanceID);
    PushIngredients(listPath, childCount, childDepth, clip);
}

} // namespace orvtemporalxmp
