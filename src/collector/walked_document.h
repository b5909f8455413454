// What the collector reads of one document of a composition: its instance ID, its ingredients
// and its tracks with their markers.
//
// A pantry document placed many times is entered once per path down to it, and a few
// kilobytes of nested pantry can have tens of thousands of paths. None of these fields depend
// on the pass that enters the document, so a kept document reads each of them once, through
// path strings, and every later pass works from what it holds; what does depend on the pass
// (windows, clipping, flags) is never kept here.
//
// Every field is read the first time a pass asks for it, in the order in which the walk asks,
// so a malformed field fails at the point and with the error it would without the keeping.
// Ingredients and tracks are asked for in order, from the first; asking for one reads those
// before it that are not read yet.
//
// A document that is not kept (the top document, entered once) holds one ingredient and one
// track's fields at a time, and reads the track's markers a window at a time, each record
// placed as it comes: a long track of its own is never held whole beside its reports (at
// 170,000 markers the records and their times took 26 MB at the peak of collecting). A kept
// document keeps its tracks only from its second pass through them on, and reads them so
// until then: most sources of an edit are placed once, and keeping a record per marker of
// each to the end of the walk raised the peak memory of collecting a flat edit of 10,000
// sources by a sixth for nothing. A source entered many times so reads its tracks twice; its
// ingredients, a few short texts each, are kept from the first pass.
//
// The marker records point into `meta`, which must outlive the document and stay unchanged.
#ifndef ORVTEMPORALXMP_COLLECTOR_WALKED_DOCUMENT_H
#define ORVTEMPORALXMP_COLLECTOR_WALKED_DOCUMENT_H

#include "collector/marker_report.h"
#include "document/list_fields.h"
#include "xmp/marker_records.h"

#include <orvtemporalxmp/xmp_meta.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// One item of the document's xmpMM:Ingredients; texts as stored, "" when missing.
struct WalkedIngredient {
    std::string instanceID;
    std::string fromPart;
    std::string toPart;
    PartTimes from;
    PartTimes to;
    bool reversed = false; // stRef:partMapping is "linear-reversed"
    bool masked = false;   // stRef:maskMarkers is "All"
    // The pantry item holding the ingredient's document, 0 when none does; left to the walk,
    // which looks it up after the fields above, and unset until then.
    std::optional<int> pantryItem;
    // stRef:filePath, read only for an observer.
    std::optional<std::string> filePath;
};

// What one item of the document's xmpDM:Tracks holds besides its markers; texts as stored,
// "" when missing.
struct WalkedTrackFields {
    std::string name;
    std::string type;
    std::int64_t rateNumerator = 1;
    std::int64_t rateDenominator = 1;
};

// Takes one marker record of a track, with its times at the track's rate, during a pass
// through the track. The record's texts point into the metadata; the record and the track's
// fields are valid only during the call for a track that is not kept.
//
// Borrows the callable it is made from, which must outlive it, where a std::function would
// copy it, onto the heap once it holds more than two pointers, on every pass through a
// document's tracks: a walk through reused sources makes hundreds of thousands of passes.
class TakeTrackRecord {
public:
    template <typename Take>
    explicit TakeTrackRecord(Take& take)
        : m_take(&take), m_call([](void* borrowed, const WalkedTrackFields& track,
                                   const DMO_MarkerInfo& record, const RecordTimes& times) {
              (*static_cast<Take*>(borrowed))(track, record, times);
          }) {}

    void operator()(const WalkedTrackFields& track, const DMO_MarkerInfo& record,
                    const RecordTimes& times) const {
        m_call(m_take, track, record, times);
    }

private:
    void* m_take;
    void (*m_call)(void*, const WalkedTrackFields&, const DMO_MarkerInfo&, const RecordTimes&);
};

class WalkedDocument {
public:
    // The top document when pantryItem is 0, else item `pantryItem` of the top-level pantry.
    // Reads nothing yet.
    WalkedDocument(const SXMPMeta& meta, int pantryItem, bool keep);

    WalkedDocument(const WalkedDocument&) = delete;
    WalkedDocument& operator=(const WalkedDocument&) = delete;

    bool IsTop() const { return m_pantryPath.empty(); }

    // xmpMM:InstanceID, "" when missing.
    const std::string& InstanceID();

    // Number of items of xmpMM:Ingredients, 0 when there is none.
    int IngredientCount();

    // Ingredient `ingredient` (from 1, at most IngredientCount()). The reference stays valid
    // until the next call on this document for a not kept one, else as long as the document.
    WalkedIngredient& Ingredient(int ingredient);

    // stRef:filePath of ingredient `ingredient`, which must have been asked for last (for a
    // document that is not kept) or before.
    const std::string& IngredientFilePath(int ingredient);

    // Starts a pass through the tracks and answers the number of items of xmpDM:Tracks, 0
    // when there is none.
    int StartTrackPass();

    // Goes through track `track` (from 1, at most the count above): reads its fields, then
    // hands each of its records with its times to `take`, in record order. While the tracks
    // are not kept, the fields go into `scratch`, which the walk shares among all documents,
    // and the records are read a window at a time, each record's times worked out as it
    // comes, so that no track's records are ever held whole; else the track is read whole
    // once and kept, with the times of its records.
    void PassTrack(int track, WalkedTrackFields& scratch, const TakeTrackRecord& take);

private:
    // A kept track: its records, and each record's times at the track's rate.
    struct KeptTrack {
        WalkedTrackFields fields;
        std::vector<DMO_MarkerInfo> records;
        std::vector<RecordTimes> times;
    };

    void ReadIngredient(int ingredient, WalkedIngredient* into) const;
    // Reads the fields of track `track` into `into` and answers the path of its markers.
    std::string ReadTrackFields(int track, WalkedTrackFields* into) const;
    const char* TracksNamespace() const;

    const SXMPMeta& m_meta;
    // "" for the top document.
    std::string m_pantryPath;
    bool m_keep;
    std::optional<std::string> m_instanceID;
    std::string m_ingredientsPath;
    std::optional<int> m_ingredientCount;
    // Kept: items 1..size() so far. Not kept: the one asked for last, item m_slotIngredient.
    std::vector<WalkedIngredient> m_ingredients;
    int m_slotIngredient = 0;
    std::string m_tracksPath;
    std::optional<int> m_trackCount;
    int m_trackPasses = 0;
    bool m_tracksKept = false;
    // Tracks 1..size() so far, once they are kept.
    std::vector<KeptTrack> m_tracks;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_COLLECTOR_WALKED_DOCUMENT_H
