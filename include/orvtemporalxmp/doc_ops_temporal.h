// The temporal document: one media document's tracks, ingredients and pantry, kept in its XMP.
//
// A host creates one XMPDocOpsTemporal per document and binds it to a metadata object with
// NewXMP or OpenXMP; the document then shares that object, so everything it writes shows
// through the host's handle. Each of the three lists is read from the XMP the first time an
// operation needs it (xmpDM:Tracks, xmpMM:Ingredients, xmpMM:Pantry) and written back by
// PrepareForSave when it has changed, in the fixed order tracks, ingredients, pantry. Change
// flags stay set after a save; only StripXMPExceptInstanceID clears them.
//
// Hosts edit the lists through positions into the document's containers and announce edits
// made in place with TrackListChanged, IngredientListChanged and PantryListChanged.
//
// Operations that need a bound document throw XMP_Error (kXMPErr_BadObject) when it is not
// bound; null arguments that must not be null throw XMP_Error (kXMPErr_BadParam).
//
// The class also carries the time-notation conversions as static members. Times are ticks,
// kTicksPerSecond per second; TIME_UNSPECIFIED marks a time that is not given.
//
// Threads: documents bound to separate metadata objects may be used on separate threads at
// once. A document and the object it is bound to are one unit: using either from several
// threads needs the caller's lock around every call, as for a standard container.
#ifndef ORVTEMPORALXMP_DOC_OPS_TEMPORAL_H
#define ORVTEMPORALXMP_DOC_OPS_TEMPORAL_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/ingredient.h>
#include <orvtemporalxmp/pantry_entry.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_doc_ops.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orvtemporalxmp {

using XMPTrackList = std::vector<XMPTrack>;
using XMPIngredientList = std::multimap<std::string, XMP_internalIngredient>;
using XMPPantryList = std::map<std::string, XMP_internalPantryEntry>;

class ORVTEMPORALXMP_API XMPDocOpsTemporal {
public:
    XMPDocOpsTemporal();
    // Writes nothing: changes that were not prepared for saving are dropped.
    ~XMPDocOpsTemporal();
    XMPDocOpsTemporal(const XMPDocOpsTemporal&) = delete;
    XMPDocOpsTemporal& operator=(const XMPDocOpsTemporal&) = delete;

    // ---- Binding -------------------------------------------------------------------------

    // Binds to `xmpMeta` (replacing any earlier binding) and starts a new document on it.
    void NewXMP(SXMPMeta* xmpMeta, const char* mimeType, XMP_OptionBits options = 0);
    // Binds to `xmpMeta` only when not bound yet, then opens the existing document. A
    // document already bound stays with (and opens) its own metadata object, whatever is
    // passed. Lists loaded under an earlier binding stay loaded.
    void OpenXMP(SXMPMeta* xmpMeta, const char* mimeType, XMP_OptionBits options = 0);
    void OpenXMP(SXMPMeta* xmpMeta, const char* mimeType, const char* filePath,
                 XMP_OptionBits options = 0);
    void OpenXMP(SXMPMeta* xmpMeta, const char* mimeType, const char* filePath,
                 const XMP_DateTime& modTime, XMP_OptionBits options = 0);
    // Saves this document first when it is dirty, then derives `derivedDoc` from it, bound to
    // `derivedMeta` (which may be null). derivedDoc must not be null.
    void BranchXMP(XMPDocOpsTemporal* derivedDoc, SXMPMeta* derivedMeta, const char* mimeType,
                   XMP_OptionBits options = 0);
    // Saves, then empties the XMP but for xmpMM:InstanceID, and forgets all three lists.
    void StripXMPExceptInstanceID();

    // ---- Saving --------------------------------------------------------------------------

    // Writes the changed lists (tracks, ingredients, pantry), then prepares the document. When
    // those writes changed what the XMP holds, the save makes a new version (new instance ID
    // and a history event naming "/metadata"); rewriting unchanged content does not. A list
    // that cannot be written (e.g. a text XML cannot carry, see xmp_meta.h) throws and leaves
    // the XMP exactly as it was before the call, with no list half written.
    void PrepareForSave(const char* mimeType, XMP_OptionBits options = 0);
    void PrepareForSave(const char* mimeType, const char* filePath, XMP_OptionBits options = 0);
    void PrepareForSave(const char* mimeType, const char* filePath, const XMP_DateTime& modTime,
                        XMP_OptionBits options = 0);
    // True when the document operations say so or any list has changed.
    bool IsDirty() const;
    void TrackListChanged();
    void IngredientListChanged();
    void PantryListChanged();

    // ---- Forwarded document operations ---------------------------------------------------

    void NoteChange(const char* partName);
    // The list must hold at least one name.
    void NoteChange(const std::vector<const char*>& partNames);
    XMP_Int8 HasPartChanged(const char* prevInstanceID, const char* partName) const;
    XMP_Int8 HasPartChanged(const char* prevInstanceID,
                            const std::vector<const char*>& partNames) const;
    // False, without asking, when changeID is null.
    bool GetPartChangeID(const char* partName, std::string* changeID) const;
    bool GetPartChangeID(const std::vector<const char*>& partNames, std::string* changeID) const;
    bool EnsureIDsExist(XMP_OptionBits options = 0);
    // Does nothing when id is null.
    static void CreateID(std::string* id, const char* prefix);
    // Names the application in history events: appName + " (XMPDocOpsTemporal:2008.08.26)".
    // Changes a setting shared by every document.
    void SetAppName(const char* appName);

    // ---- Tracks --------------------------------------------------------------------------

    // Appends a copy of `track`, named `trackName`.
    void AddTrack(const char* trackName, const XMPTrack& track);
    // Positions into the track list (loaded on first use). AddTrack invalidates them.
    XMPTrackList::iterator TrackListIteratorBegin();
    XMPTrackList::iterator TrackListIteratorEnd();

    // ---- Ingredients ---------------------------------------------------------------------

    // Adds `ingredientXMP` (cloned; the caller's object is not changed) placed by two part
    // strings (not null). Null optional texts count as empty; empty ones are taken from the
    // ingredient's own xmpMM properties.
    void AddIngredientXMP(const SXMPMeta& ingredientXMP, const char* toPart, const char* fromPart,
                          const char* linkForm, const char* linkCategory, const char* filePath,
                          const char* alternatePaths, const char* lastModifyDate,
                          const char* placedXResolution, const char* placedYResolution,
                          const char* placedResolutionUnit);
    // Adds an ingredient placed by tick values with their frame rates. A negative duration
    // turns its span around and flips the part mapping ("linear" <-> "linear-reversed"); a
    // null partMapping counts as "linear". With clipPantry, only the nested documents that the
    // placement actually shows go into the pantry.
    void AddIngredientXMPTemporal(const SXMPMeta& ingredientXMP, std::int64_t toStart,
                                  std::int64_t toStartRateNumerator,
                                  std::int64_t toStartRateDenominator, std::int64_t toDuration,
                                  std::int64_t toDurationRateNumerator,
                                  std::int64_t toDurationRateDenominator, std::int64_t fromStart,
                                  std::int64_t fromStartRateNumerator,
                                  std::int64_t fromStartRateDenominator, std::int64_t fromDuration,
                                  std::int64_t fromDurationRateNumerator,
                                  std::int64_t fromDurationRateDenominator, const char* filePath,
                                  const char* lastModifyDate, const char* partMapping,
                                  bool maskAllMarkers, bool clipPantry);
    void AddIngredientXMPTemporal(const SXMPMeta& ingredientXMP, std::int64_t toStart,
                                  std::int64_t toStartRateNumerator,
                                  std::int64_t toStartRateDenominator, std::int64_t toDuration,
                                  std::int64_t toDurationRateNumerator,
                                  std::int64_t toDurationRateDenominator, std::int64_t fromStart,
                                  std::int64_t fromStartRateNumerator,
                                  std::int64_t fromStartRateDenominator, std::int64_t fromDuration,
                                  std::int64_t fromDurationRateNumerator,
                                  std::int64_t fromDurationRateDenominator, const char* filePath,
                                  const char* lastModifyDate, const char* partMapping,
                                  bool maskAllMarkers);
    // All four rates 1/1, no masking, no clipping.
    void AddIngredientXMPTemporal(const SXMPMeta& ingredientXMP, std::int64_t toStart,
                                  std::int64_t toDuration, std::int64_t fromStart,
                                  std::int64_t fromDuration, const char* filePath,
                                  const char* lastModifyDate, const char* partMapping);
    // Removes one record; its pantry entry goes with it when no other record has its instance
    // ID. The end position throws XMP_Error (kXMPErr_BadParam).
    void RemoveIngredient(XMPIngredientList::iterator position);
    // Removes the index-th record (from 1); an index out of range removes nothing.
    void RemoveIngredient(int index);
    void ClearIngredients();
    XMPIngredientList::iterator IngredientListIteratorBegin();
    XMPIngredientList::iterator IngredientListIteratorEnd();

    // ---- Pantry helpers ------------------------------------------------------------------

    // Finds the pantry item of `instanceID` in `meta`: the empty path when it is meta's own
    // ID, else the path of the first xmpMM:Pantry item with that ID. False, with `path`
    // untouched, when there is none.
    static bool LookupXMPPantryPathGivenInstanceId(const SXMPMeta& meta, const char* instanceID,
                                                   std::string* path);
    // Makes `out` hold the document at `path` of `source`'s pantry, as top-level properties.
    // The empty path makes `out` share `source` itself.
    static void ExtractXMPMetaFromPantry(SXMPMeta* out, const SXMPMeta& source, const char* path);

    // ---- Time notation -------------------------------------------------------------------
    // These never fail: text that holds no readable number counts as 0.

    static double ConvertTicksToSeconds(std::int64_t ticks);
    // Reads a time string ("1800", "90f24", "1001f30000s1001", "maximum") counted at the given
    // default rate.
    static std::int64_t ConvertExternalTimeStringToTicks(const char* timeString,
                                                         std::int64_t frameRateNumerator,
                                                         std::int64_t frameRateDenominator,
                                                         std::int64_t ticksPerSecond);
    // As above; the pointed-to rate is the default, and a rate stated in the string is
    // written back through the pointers.
    static std::int64_t ConvertExternalTimeStringToTicks(const char* timeString,
                                                         std::int64_t* frameRateNumerator,
                                                         std::int64_t* frameRateDenominator,
                                                         std::int64_t ticksPerSecond);
    // Writes ticks as the nearest whole number of frames, with the rate appended when asked.
    static void ConvertTicksToExternalTimeString(std::string* timeString, std::int64_t ticks,
                                                 std::int64_t frameRateNumerator,
                                                 std::int64_t frameRateDenominator,
                                                 std::int64_t ticksPerSecond, bool appendRate);
    // "f24" -> 24/1, "f30000s1001" -> 30000/1001. Both outputs are always written.
    static void ParseExternalFrameRateString(const char* frameRateString,
                                             std::int64_t* frameRateNumerator,
                                             std::int64_t* frameRateDenominator);
    static void CreateExternalFrameRateString(std::string* frameRateString,
                                              std::int64_t frameRateNumerator,
                                              std::int64_t frameRateDenominator);
    // Takes a part string ("/path/time:1d2", "time:1r2") apart. The four rates are in/out:
    // preset them to the rates that apply when a time states none.
    static void ParsePart(const char* partString, std::int64_t* startTime,
                          std::int64_t* startTimeFrameRateNumerator,
                          std::int64_t* startTimeFrameRateDenominator, std::int64_t* duration,
                          std::int64_t* durationFrameRateNumerator,
                          std::int64_t* durationFrameRateDenominator,
                          std::int64_t durationForStartOnly, std::string* path);
    // Writes a part string; the duration is left out when it equals noDurationValue.
    static void CreatePartString(std::string* partString, std::int64_t startTime,
                                 std::int64_t startTimeFrameRateNumerator,
                                 std::int64_t startTimeFrameRateDenominator, std::int64_t duration,
                                 std::int64_t durationFrameRateNumerator,
                                 std::int64_t durationFrameRateDenominator,
                                 std::int64_t noDurationValue, const char* path);

    // ---- Diagnostics ---------------------------------------------------------------------

    // Prints the flags, the two addresses and the three lists as cached (nothing is loaded).
    void debug_Dump() const;

private:
    struct GatherWalk;

    void RequireBound() const;
    void RunSaveWrites();

    void LoadTrackList();
    void WriteTrackList();
    void LoadIngredientList();
    void WriteIngredientList();
    void LoadPantryList();
    void WritePantryList();

    void AddIngredientCore(const SXMPMeta& ingredientXMP, const char* toPart, const char* fromPart,
                           const char* instanceID, const char* documentID, const char* versionID,
                           const char* renditionClass, const char* renditionParams,
                           const char* manager, const char* managerVariant, const char* manageTo,
                           const char* manageUI, const char* partMapping, const char* linkForm,
                           const char* linkCategory, const char* filePath,
                           const char* alternatePaths, const char* lastModifyDate,
                           const char* placedXResolution, const char* placedYResolution,
                           const char* placedResolutionUnit, bool maskAllMarkers, bool clipPantry);
    void AddPantryEntriesFrom(const SXMPMeta& source);
    void AddIngredientPantryEntries(SXMPMeta& workingCopy, std::int64_t toStart,
                                    std::int64_t toDuration, std::int64_t fromStart,
                                    std::int64_t fromDuration, bool clipPantry);

    void debug_DumpTrackList() const;
    void debug_DumpIngredientList() const;
    void debug_DumpPantryList() const;

    bool m_hasTrackDataChanged = false;
    bool m_hasIngredientDataChanged = false;
    bool m_hasPantryDataChanged = false;
    bool m_cachedTrackData = false;
    bool m_cachedIngredientData = false;
    bool m_cachedPantryData = false;
    XMPTrackList m_trackList;
    XMPIngredientList m_ingredientList;
    std::set<std::string> m_visitedIngredientParts;
    XMPPantryList m_pantryList;
    std::unique_ptr<TXMPDocOps> m_xmpDocOpsPtr;
    std::unique_ptr<SXMPMeta> m_xmpMetaPtr;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_DOC_OPS_TEMPORAL_H
