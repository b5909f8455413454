/*
 * Reads one document of the walk on demand, either the top one or a pantry item, and remembers its
 * instance ID, counts and array paths from the first request on. With m_keep set, ingredients are
 * kept as they are read, and tracks from the second track pass on; without it, one ingredient slot
 * is reused and tracks go through the caller's scratch. The counting calls must come first:
 * IngredientCount sets the path that Ingredient reads through, and StartTrackPass the one that
 * PassTrack reads through.
 */
#include "collector/walked_document.h"

#include "document/marker_array.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <algorithm>

namespace orvtemporalxmp::detail {

WalkedDocument::WalkedDocument(const SXMPMeta& meta, int pantryItem, bool keep)
    : m_meta(meta), m_keep(keep) {
    // Item 0 stands for the top document, whose fields are reached without a pantry path.
    if (pantryItem != 0) {
        SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, kPantryArray, pantryItem, &m_pantryPath);
    }
}

const std::string& WalkedDocument::InstanceID() {
    if (!m_instanceID) {
        std::string instanceID;
        if (IsTop()) {
            m_meta.GetProperty(kXMP_NS_XMP_MM, kInstanceIDProperty, &instanceID, nullptr);
        } else {
            m_meta.GetStructField(kXMP_NS_XMP_MM, m_pantryPath.c_str(), kXMP_NS_XMP_MM,
                                  kInstanceIDProperty, &instanceID, nullptr);
        }
        // Stored even when empty, so a document without an ID is not read again. The walk's path
        // set holds views of this string, so it must not be assigned a second time.
        m_instanceID = std::move(instanceID);
    }
    return *m_instanceID;
}

int WalkedDocument::IngredientCount() {
    if (!m_ingredientCount) {
        m_ingredientsPath = kIngredientsArray;
        if (!IsTop()) {
            SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, m_pantryPath.c_str(), kXMP_NS_XMP_MM,
                                           kIngredientsArray, &m_ingredientsPath);
        }
        m_ingredientCount = m_meta.CountArrayItems(kXMP_NS_XMP_MM, m_ingredientsPath.c_str());
    }
    return *m_ingredientCount;
}

WalkedIngredient& WalkedDocument::Ingredient(int ingredient) {
    // The single slot is good until another ingredient is asked for. A repeated call for the same
    // number returns it with the pantryItem and filePath filled in since, which IngredientFilePath
    // relies on.
    if (!m_keep) {
        m_ingredients.resize(1);
        if (m_slotIngredient != ingredient) {
            // 0 is no ingredient number, so if the read below throws, a later call reads again
            // instead of taking a half-filled slot.
            m_slotIngredient = 0;
            m_ingredients[0] = WalkedIngredient();
            ReadIngredient(ingredient, &m_ingredients[0]);
            m_slotIngredient = ingredient;
        }
        return m_ingredients[0];
    }
    // Fills the gap up to the number asked for, so that number n sits at index n - 1: with 2 kept,
    // a call for 4 reads 3 and 4.
    while (static_cast<int>(m_ingredients.size()) < ingredient) {
        WalkedIngredient read;
        ReadIngredient(static_cast<int>(m_ingredients.size()) + 1, &read);
        m_ingredients.push_back(std::move(read));
    }
    return m_ingredients[static_cast<std::size_t>(ingredient) - 1];
}

const std::string& WalkedDocument::IngredientFilePath(int ingredient) {
    WalkedIngredient& item = Ingredient(ingredient);
    // The walk needs this text just for an observer's path, so it is left out of ReadIngredient
    // and read on request.
    if (!item.filePath) {
        std::string itemPath;
        SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, m_ingredientsPath.c_str(), ingredient,
                                     &itemPath);
        item.filePath =
            StructFieldText(m_meta, kXMP_NS_XMP_MM, itemPath, kXMP_NS_XMP_ResourceRef, "filePath");
    }
    return *item.filePath;
}

void WalkedDocument::ReadIngredient(int ingredient, WalkedIngredient* into) const {
    std::string itemPath;
    SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, m_ingredientsPath.c_str(), ingredient, &itemPath);
    const auto refField = [this, &itemPath](const char* fieldName) {
        return StructFieldText(m_meta, kXMP_NS_XMP_MM, itemPath, kXMP_NS_XMP_ResourceRef,
                               fieldName);
    };
    into->instanceID = refField("instanceID");
    into->fromPart = refField("fromPart");
    into->toPart = refField("toPart");
    into->from = ReadPartTimes(into->fromPart.c_str());
    into->to = ReadPartTimes(into->toPart.c_str());
    // Any other text gives false, here and for the mask below.
    into->reversed = refField("partMapping") == kLinearReversedMapping;
    into->masked = refField("maskMarkers") == kMaskAllMarkers;
}

int WalkedDocument::StartTrackPass() {
    if (!m_trackCount) {
        m_tracksPath = "Tracks";
        if (!IsTop()) {
            SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, m_pantryPath.c_str(), kXMP_NS_DM,
                                           "Tracks", &m_tracksPath);
        }
        m_trackCount = m_meta.CountArrayItems(TracksNamespace(), m_tracksPath.c_str());
    }
    // The first pass streams its records, so a document placed once costs no copies. The second
    // switches to keeping and fills m_tracks; from the third on, the tracks are replayed without
    // reading the metadata.
    if (m_keep && !m_tracksKept && ++m_trackPasses == 2) {
        // Reserved whole, so that a track's texts, which the reports' observer is handed,
        // never move while the tracks after it are read.
        m_tracks.reserve(static_cast<std::size_t>(std::max(*m_trackCount, 0)));
        m_tracksKept = true;
    }
    return *m_trackCount;
}

void WalkedDocument::PassTrack(int track, WalkedTrackFields& scratch, const TakeTrackRecord& take) {
    // The texts in scratch last until the next track is read into it, so `take` must be done with
    // them by then.
    if (!m_tracksKept) {
        const std::string markersPath = ReadTrackFields(track, &scratch);
        // The answer only tells whether the array exists; a missing one hands on no records.
        ReadMarkerArrayWindows(
            m_meta, TracksNamespace(), markersPath.c_str(),
            [&scratch, &take](const DMO_MarkerInfo& record) {
                take(scratch, record,
                     ReadRecordTimes(record, scratch.rateNumerator, scratch.rateDenominator));
            });
        return;
    }
    while (static_cast<int>(m_tracks.size()) < track) {
        KeptTrack& kept = m_tracks.emplace_back();
        // The entry just added makes the size equal to its own track number: with 2 tracks kept,
        // the new entry reads item 3.
        const std::string markersPath =
            ReadTrackFields(static_cast<int>(m_tracks.size()), &kept.fields);
        ReadMarkerArray(&m_meta, TracksNamespace(), markersPath.c_str(), &kept.records);
        // Times share the index of their record and do not depend on the pass, so each later pass
        // only has to place them.
        kept.times.reserve(kept.records.size());
        for (const DMO_MarkerInfo& record : kept.records) {
            kept.times.push_back(
                ReadRecordTimes(record, kept.fields.rateNumerator, kept.fields.rateDenominator));
        }
    }
    const KeptTrack& kept = m_tracks[static_cast<std::size_t>(track) - 1];
    for (std::size_t record = 0; record < kept.records.size(); ++record) {
        take(kept.fields, kept.records[record], kept.times[record]);
    }
}

// A path is resolved in the namespace of its first step: Tracks itself for the top document, the
// pantry array for the others, where Tracks is a field further down.
const char* WalkedDocument::TracksNamespace() const {
    return IsTop() ? kXMP_NS_DM : kXMP_NS_XMP_MM;
}

std::string WalkedDocument::ReadTrackFields(int track, WalkedTrackFields* into) const {
    const char* ns = TracksNamespace();
    std::string trackPath;
    SXMPUtils::MakeArrayItemPath(ns, m_tracksPath.c_str(), track, &trackPath);
    into->name = StructFieldText(m_meta, ns, trackPath, kXMP_NS_DM, "trackName");
    into->type = StructFieldText(m_meta, ns, trackPath, kXMP_NS_DM, "trackType");
    const std::string frameRate = StructFieldText(m_meta, ns, trackPath, kXMP_NS_DM, "frameRate");
    // Set before the test because scratch still holds the rate of the track before; a track
    // without a frameRate text keeps 1/1.
    into->rateNumerator = 1;
    into->rateDenominator = 1;
    if (!frameRate.empty()) {
        XMPDocOpsTemporal::ParseExternalFrameRateString(frameRate.c_str(), &into->rateNumerator,
                                                        &into->rateDenominator);
    }
    std::string markersPath;
    SXMPUtils::MakeStructFieldPath(ns, trackPath.c_str(), kXMP_NS_DM, "markers", &markersPath);
    return markersPath;
}

} // namespace orvtemporalxmp::detail
