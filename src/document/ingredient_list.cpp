// The ingredient list of XMPDocOpsTemporal: loading it from xmpMM:Ingredients, writing it
// back, and the operations hosts use to add, remove and walk ingredients.
//
// Every operation here loads the ingredient list and then the pantry, in that order, because
// an add or a remove changes both and a save must never write a list that was not read.
#include "document/list_fields.h"
#include "model/text_argument.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

namespace orvtemporalxmp {

namespace {

using detail::kIngredientsArray;
using detail::kInstanceIDProperty;
using detail::kLinearMapping;
using detail::kLinearReversedMapping;
using detail::PartTimes;
using detail::ReadPartTimes;
using detail::TextOrEmpty;

constexpr const char* kNoteChangePart = "/metadata";
constexpr const char* kFreshInstanceIDPrefix = "xmp.iid:";
constexpr const char* kMaskNone = "None";

constexpr const char* kNullToPartMessage = "XMPDocOpsTemporal::AddIngredientXMP: null toPart";
constexpr const char* kNullFromPartMessage = "XMPDocOpsTemporal::AddIngredientXMP: null fromPart";
constexpr const char* kEndPositionMessage =
    "XMPDocOpsTemporal::RemoveIngredient: the position does not name an ingredient of this "
    "document (end position or a position of another list)";

using TextMember = std::string XMP_internalIngredient::*;

// Members 2 to 22 of a record with the stRef field that stores each, in member order: the
// order the writer sets them and the loader reads them.
struct StoredField {
    TextMember member;
    const char* fieldName;
};

constexpr std::array<StoredField, 21> kStoredFields{{
    {&XMP_internalIngredient::m_instanceID, "instanceID"},
    {&XMP_internalIngredient::m_documentID, "documentID"},
    {&XMP_internalIngredient::m_versionID, "versionID"},
    {&XMP_internalIngredient::m_renditionClass, "renditionClass"},
    {&XMP_internalIngredient::m_renditionParams, "renditionParams"},
    {&XMP_internalIngredient::m_manager, "manager"},
    {&XMP_internalIngredient::m_managerVariant, "managerVariant"},
    {&XMP_internalIngredient::m_manageTo, "manageTo"},
    {&XMP_internalIngredient::m_manageUI, "manageUI"},
    {&XMP_internalIngredient::m_fromPart, "fromPart"},
    {&XMP_internalIngredient::m_toPart, "toPart"},
    {&XMP_internalIngredient::m_partMapping, "partMapping"},
    {&XMP_internalIngredient::m_linkForm, "linkForm"},
    {&XMP_internalIngredient::m_linkCategory, "linkCategory"},
    {&XMP_internalIngredient::m_URI_filePath, "filePath"},
    {&XMP_internalIngredient::m_URI_alternatePaths, "alternatePaths"},
    {&XMP_internalIngredient::m_URI_lastModifyDate, "lastModifyDate"},
    {&XMP_internalIngredient::m_placedXResolution, "placedXResolution"},
    {&XMP_internalIngredient::m_placedYResolution, "placedYResolution"},
    {&XMP_internalIngredient::m_placedResolutionUnit, "placedResolutionUnit"},
    {&XMP_internalIngredient::m_maskMarkers, "maskMarkers"},
}};

// The members a caller may leave empty, with the top-level xmpMM property of the ingredient's
// own XMP that fills them then. The instance ID is handled apart (it may be made up), and the
// two part strings and the mask text always come from the caller.
struct FallbackField {
    TextMember member;
    const char* propertyName;
};

constexpr std::array<FallbackField, 17> kFallbackFields{{
    {&XMP_internalIngredient::m_documentID, "DocumentID"},
    {&XMP_internalIngredient::m_versionID, "VersionID"},
    {&XMP_internalIngredient::m_renditionClass, "RenditionClass"},
    {&XMP_internalIngredient::m_renditionParams, "RenditionParams"},
    {&XMP_internalIngredient::m_manager, "Manager"},
    {&XMP_internalIngredient::m_managerVariant, "ManagerVariant"},
    {&XMP_internalIngredient::m_manageTo, "ManageTo"},
    {&XMP_internalIngredient::m_manageUI, "ManageUI"},
    {&XMP_internalIngredient::m_partMapping, "partMapping"},
    {&XMP_internalIngredient::m_linkForm, "linkForm"},
    {&XMP_internalIngredient::m_linkCategory, "linkCategory"},
    {&XMP_internalIngredient::m_URI_filePath, "filePath"},
    {&XMP_internalIngredient::m_URI_alternatePaths, "alternatePaths"},
    {&XMP_internalIngredient::m_URI_lastModifyDate, "fileModTime"},
    {&XMP_internalIngredient::m_placedXResolution, "placedXResolution"},
    {&XMP_internalIngredient::m_placedYResolution, "placedYResolution"},
    {&XMP_internalIngredient::m_placedResolutionUnit, "placedResolutionUnit"},
}};

// The instance ID followed by the placement's time segment, times at rate 0/0. Added and
// loaded records make their keys the same way, so a key survives a save and a reload.
std::string MakeIngredientKey(const PartTimes& placement, const std::string& instanceID) {
    std::string key;
    XMPDocOpsTemporal::CreatePartString(&key, placement.start, 0, 0, placement.duration, 0, 0,
                                        TIME_UNSPECIFIED, instanceID.c_str());
    return key;
}

// "linear" and "" read forwards, so turning them round gives "linear-reversed"; other
// mappings name no direction and stay as they are.
void FlipPartMapping(std::string* partMapping) {
    if (partMapping->empty() || *partMapping == kLinearMapping) {
        *partMapping = kLinearReversedMapping;
    } else if (*partMapping == kLinearReversedMapping) {
        *partMapping = kLinearMapping;
    }
}

// A negative duration names the same stretch from its other end: the start moves to the
// stretch's low end and the duration becomes positive. TIME_UNSPECIFIED is positive, so an
// open end is never turned. The most negative duration has no positive counterpart; it wraps
// onto itself, as two's complement tick arithmetic does everywhere else.
bool TurnNegativeSpan(std::int64_t* start, std::int64_t* duration) {
    if (*duration >= 0) {
        return false;
    }
    *start = detail::WrapAdd(*start, *duration);
    *duration = detail::WrapNeg(*duration);
    return true;
}

std::string MakePartString(std::int64_t start, std::int64_t startNumerator,
                           std::int64_t startDenominator, std::int64_t duration,
                           std::int64_t durationNumerator, std::int64_t durationDenominator) {
    std::string part;
    XMPDocOpsTemporal::CreatePartString(&part, start, startNumerator, startDenominator, duration,
                                        durationNumerator, durationDenominator, TIME_UNSPECIFIED,
                                        "");
    return part;
}

} // namespace

// ---- Storage -------------------------------------------------------------------------------

// Items are taken as they come: one without an instance ID or a toPart still gives a record,
// so nothing a host stored is lost by a load and a save.
void XMPDocOpsTemporal::LoadIngredientList() {
    if (m_cachedIngredientData) {
        return;
    }
    m_cachedIngredientData = true;

    const SXMPMeta& meta = *m_xmpMetaPtr;
    const int itemCount = meta.CountArrayItems(kXMP_NS_XMP_MM, kIngredientsArray);
    std::string itemPath;
    for (int i = 1; i <= itemCount; ++i) {
        SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, kIngredientsArray, i, &itemPath);
        XMP_internalIngredient record(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
        for (const StoredField& field : kStoredFields) {
            meta.GetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), kXMP_NS_XMP_ResourceRef,
                                field.fieldName, &(record.*field.member), nullptr);
        }
        record.m_IngredientKey =
            MakeIngredientKey(ReadPartTimes(record.m_toPart.c_str()), record.m_instanceID);
        std::string key = record.m_IngredientKey;
        m_ingredientList.emplace(std::move(key), std::move(record));
    }
}

// The array is built in a scratch object and moved into the document in one step, so a
// failure while building leaves the document's xmpMM:Ingredients exactly as it was rather
// than holding the first few records as if they were all. The move shares the built nodes.
void XMPDocOpsTemporal::WriteIngredientList() {
    SXMPMeta& meta = *m_xmpMetaPtr;
    if (m_ingredientList.empty()) {
        meta.DeleteProperty(kXMP_NS_XMP_MM, kIngredientsArray);
        return;
    }

    SXMPMeta scratch;
    std::string itemPath;
    SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, kIngredientsArray, -1, &itemPath);
    for (const auto& entry : m_ingredientList) {
        const XMP_internalIngredient& record = entry.second;
        scratch.AppendArrayItem(kXMP_NS_XMP_MM, kIngredientsArray, kXMP_PropValueIsArray, nullptr,
                                kXMP_PropValueIsStruct);
        for (const StoredField& field : kStoredFields) {
            const std::string& text = record.*field.member;
            if (!text.empty()) {
                scratch.SetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), kXMP_NS_XMP_ResourceRef,
                                       field.fieldName, text.c_str(), 0);
            }
        }
    }
    SXMPUtils::CopySubtree(scratch, &meta, kXMP_NS_XMP_MM, kIngredientsArray, kXMP_NS_XMP_MM,
                           kIngredientsArray, 0);
}

// ---- Adding --------------------------------------------------------------------------------

// Everything that can fail before the record goes in (cloning, reading the ingredient, making
// an ID) touches only the working copy. Once the record is in, a failure while filing the
// pantry takes the record out again and restores the flag, so a failed add leaves the lists
// as they were; the pantry step undoes its own part.
void XMPDocOpsTemporal::AddIngredientCore(
    const SXMPMeta& ingredientXMP, const char* toPart, const char* fromPart, const char* instanceID,
    const char* documentID, const char* versionID, const char* renditionClass,
    const char* renditionParams, const char* manager, const char* managerVariant,
    const char* manageTo, const char* manageUI, const char* partMapping, const char* linkForm,
    const char* linkCategory, const char* filePath, const char* alternatePaths,
    const char* lastModifyDate, const char* placedXResolution, const char* placedYResolution,
    const char* placedResolutionUnit, bool maskAllMarkers, bool clipPantry) {
    RequireBound();
    if (toPart == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullToPartMessage);
    }
    if (fromPart == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullFromPartMessage);
    }
    LoadIngredientList();
    LoadPantryList();

    // The caller's object is never written: the instance ID and the pantry step change the
    // clone only.
    SXMPMeta workingCopy = ingredientXMP.Clone(0);

    XMP_internalIngredient record(
        nullptr, instanceID, documentID, versionID, renditionClass, renditionParams, manager,
        managerVariant, manageTo, manageUI, fromPart, toPart, partMapping, linkForm, linkCategory,
        filePath, alternatePaths, lastModifyDate, placedXResolution, placedYResolution,
        placedResolutionUnit, maskAllMarkers ? detail::kMaskAllMarkers : kMaskNone);

    if (record.m_instanceID.empty()) {
        workingCopy.GetProperty(kXMP_NS_XMP_MM, kInstanceIDProperty, &record.m_instanceID, nullptr);
    }
    if (record.m_instanceID.empty()) {
        CreateID(&record.m_instanceID, kFreshInstanceIDPrefix);
    }
    // Set also when unchanged, so the pantry copy carries exactly the ID the record names.
    workingCopy.SetProperty(kXMP_NS_XMP_MM, kInstanceIDProperty, record.m_instanceID.c_str(), 0);

    for (const FallbackField& field : kFallbackFields) {
        std::string& text = record.*field.member;
        if (text.empty()) {
            workingCopy.GetProperty(kXMP_NS_XMP_MM, field.propertyName, &text, nullptr);
        }
    }

    const PartTimes to = ReadPartTimes(toPart);
    const PartTimes from = ReadPartTimes(fromPart);
    record.m_IngredientKey = MakeIngredientKey(to, record.m_instanceID);

    const bool ingredientChangedBefore = m_hasIngredientDataChanged;
    std::string key = record.m_IngredientKey;
    // A multimap inserts after the records with an equal key, so equal keys keep the order
    // in which they were added.
    const auto position = m_ingredientList.emplace(std::move(key), std::move(record));
    m_hasIngredientDataChanged = true;
    try {
        AddIngredientPantryEntries(workingCopy, to.start, to.duration, from.start, from.duration,
                                   clipPantry);
    } catch (...) {
        m_ingredientList.erase(position);
        m_hasIngredientDataChanged = ingredientChangedBefore;
        throw;
    }

    const char* const partNames[] = {kNoteChangePart};
    m_xmpDocOpsPtr->NoteChange(partNames, 1);
}

void XMPDocOpsTemporal::AddIngredientXMP(const SXMPMeta& ingredientXMP, const char* toPart,
                                         const char* fromPart, const char* linkForm,
                                         const char* linkCategory, const char* filePath,
                                         const char* alternatePaths, const char* lastModifyDate,
                                         const char* placedXResolution,
                                         const char* placedYResolution,
                                         const char* placedResolutionUnit) {
    AddIngredientCore(ingredientXMP, toPart, fromPart, "", "", "", "", "", "", "", "", "", "",
                      linkForm, linkCategory, filePath, alternatePaths, lastModifyDate,
                      placedXResolution, placedYResolution, placedResolutionUnit, false, false);
}

void XMPDocOpsTemporal::AddIngredientXMPTemporal(
    const SXMPMeta& ingredientXMP, std::int64_t toStart, std::int64_t toStartRateNumerator,
    std::int64_t toStartRateDenominator, std::int64_t toDuration,
    std::int64_t toDurationRateNumerator, std::int64_t toDurationRateDenominator,
    std::int64_t fromStart, std::int64_t fromStartRateNumerator,
    std::int64_t fromStartRateDenominator, std::int64_t fromDuration,
    std::int64_t fromDurationRateNumerator, std::int64_t fromDurationRateDenominator,
    const char* filePath, const char* lastModifyDate, const char* partMapping, bool maskAllMarkers,
    bool clipPantry) {
    RequireBound();
    LoadIngredientList();
    LoadPantryList();

    std::string mapping = partMapping != nullptr ? partMapping : kLinearMapping;
    // Each negative duration turns its span round and the direction of the mapping with it,
    // so a placement with both negative reads forwards again.
    if (TurnNegativeSpan(&fromStart, &fromDuration)) {
        FlipPartMapping(&mapping);
    }
    if (TurnNegativeSpan(&toStart, &toDuration)) {
        FlipPartMapping(&mapping);
    }

    const std::string fromPart =
        MakePartString(fromStart, fromStartRateNumerator, fromStartRateDenominator, fromDuration,
                       fromDurationRateNumerator, fromDurationRateDenominator);
    const std::string toPart =
        MakePartString(toStart, toStartRateNumerator, toStartRateDenominator, toDuration,
                       toDurationRateNumerator, toDurationRateDenominator);

    AddIngredientCore(ingredientXMP, toPart.c_str(), fromPart.c_str(), "", "", "", "", "", "", "",
                      "", "", mapping.c_str(), "", "", TextOrEmpty(filePath), "",
                      TextOrEmpty(lastModifyDate), "", "", "", maskAllMarkers, clipPantry);
}

void XMPDocOpsTemporal::AddIngredientXMPTemporal(
    const SXMPMeta& ingredientXMP, std::int64_t toStart, std::int64_t toStartRateNumerator,
    std::int64_t toStartRateDenominator, std::int64_t toDuration,
    std::int64_t toDurationRateNumerator, std::int64_t toDurationRateDenominator,
    std::int64_t fromStart, std::int64_t fromStartRateNumerator,
    std::int64_t fromStartRateDenominator, std::int64_t fromDuration,
    std::int64_t fromDurationRateNumerator, std::int64_t fromDurationRateDenominator,
    const char* filePath, const char* lastModifyDate, const char* partMapping,
    bool maskAllMarkers) {
    AddIngredientXMPTemporal(ingredientXMP, toStart, toStartRateNumerator, toStartRateDenominator,
                             toDuration, toDurationRateNumerator, toDurationRateDenominator,
                             fromStart, fromStartRateNumerator, fromStartRateDenominator,
                             fromDuration, fromDurationRateNumerator, fromDurationRateDenominator,
                             filePath, lastModifyDate, partMapping, maskAllMarkers, false);
}

void XMPDocOpsTemporal::AddIngredientXMPTemporal(const SXMPMeta& ingredientXMP,
                                                 std::int64_t toStart, std::int64_t toDuration,
                                                 std::int64_t fromStart, std::int64_t fromDuration,
                                                 const char* filePath, const char* lastModifyDate,
                                                 const char* partMapping) {
    AddIngredientXMPTemporal(ingredientXMP, toStart, 1, 1, toDuration, 1, 1, fromStart, 1, 1,
                             fromDuration, 1, 1, filePath, lastModifyDate, partMapping, false,
                             false);
}

// ---- Removing ------------------------------------------------------------------------------

// A position is checked before anything is loaded or changed. Only the cheap cases are caught:
// the end position, and any position while the list is empty (it cannot name a record of
// ours). A position into another document's non-empty list cannot be told apart cheaply.
void XMPDocOpsTemporal::RemoveIngredient(XMPIngredientList::iterator position) {
    RequireBound();
    if (m_ingredientList.empty() || position == m_ingredientList.end()) {
        throw XMP_Error(kXMPErr_BadParam, kEndPositionMessage);
    }
    LoadIngredientList();
    LoadPantryList();
    m_visitedIngredientParts.clear();

    // Only ingredient records decide: documents that other records reach through their own
    // nesting keep their entries only while a record of their own names them.
    const std::string& instanceID = position->second.m_instanceID;
    int sameInstanceCount = 0;
    for (const auto& entry : m_ingredientList) {
        if (entry.second.m_instanceID == instanceID) {
            ++sameInstanceCount;
        }
    }
    if (sameInstanceCount == 1) {
        m_pantryList.erase(instanceID);
        m_hasPantryDataChanged = true;
    }
    m_ingredientList.erase(position);
    m_hasIngredientDataChanged = true;
}

void XMPDocOpsTemporal::RemoveIngredient(int index) {
    RequireBound();
    LoadIngredientList();
    LoadPantryList();
    m_visitedIngredientParts.clear();
    if (index < 1 || static_cast<std::size_t>(index) > m_ingredientList.size()) {
        return;
    }
    auto position = m_ingredientList.begin();
    std::advance(position, index - 1);
    RemoveIngredient(position);
}

void XMPDocOpsTemporal::ClearIngredients() {
    RequireBound();
    LoadIngredientList();
    LoadPantryList();
    m_ingredientList.clear();
    m_pantryList.clear();
    m_visitedIngredientParts.clear();
    m_hasIngredientDataChanged = true;
    m_hasPantryDataChanged = true;
}

// ---- Positions -----------------------------------------------------------------------------

XMPIngredientList::iterator XMPDocOpsTemporal::IngredientListIteratorBegin() {
    RequireBound();
    LoadIngredientList();
    LoadPantryList();
    return m_ingredientList.begin();
}

XMPIngredientList::iterator XMPDocOpsTemporal::IngredientListIteratorEnd() {
    RequireBound();
    LoadIngredientList();
    LoadPantryList();
    return m_ingredientList.end();
}

} // namespace orvtemporalxmp
