// An ingredient record: which document a composition uses, which stretch of it and where.
//
// Every member is a text; an empty text means the value is absent (and is not written). The
// records are kept in XMPDocOpsTemporal's ingredient list under m_IngredientKey: the
// ingredient's instance ID followed by "/time:" and the placement of its toPart.
#ifndef ORVTEMPORALXMP_INGREDIENT_H
#define ORVTEMPORALXMP_INGREDIENT_H

#include <orvtemporalxmp/export.h>

#include <string>

namespace orvtemporalxmp {

class ORVTEMPORALXMP_API XMP_internalIngredient {
public:
    // The 22 texts in member order; a null text is taken as "".
    XMP_internalIngredient(const char* ingredientKey, const char* instanceID,
                           const char* documentID, const char* versionID,
                           const char* renditionClass, const char* renditionParams,
                           const char* manager, const char* managerVariant, const char* manageTo,
                           const char* manageUI, const char* fromPart, const char* toPart,
                           const char* partMapping, const char* linkForm, const char* linkCategory,
                           const char* filePath, const char* alternatePaths,
                           const char* lastModifyDate, const char* placedXResolution,
                           const char* placedYResolution, const char* placedResolutionUnit,
                           const char* maskMarkers);
    XMP_internalIngredient(const XMP_internalIngredient& other) = default;
    XMP_internalIngredient& operator=(const XMP_internalIngredient& other) = default;
    ~XMP_internalIngredient() = default;

    // Prints the record, with both part strings taken apart, to standard output.
    void debug_Dump() const;

    std::string m_IngredientKey;        // not stored; recomputed on load
    std::string m_instanceID;           // stRef:instanceID
    std::string m_documentID;           // stRef:documentID
    std::string m_versionID;            // stRef:versionID
    std::string m_renditionClass;       // stRef:renditionClass
    std::string m_renditionParams;      // stRef:renditionParams
    std::string m_manager;              // stRef:manager
    std::string m_managerVariant;       // stRef:managerVariant
    std::string m_manageTo;             // stRef:manageTo
    std::string m_manageUI;             // stRef:manageUI
    std::string m_fromPart;             // stRef:fromPart, in the ingredient's time
    std::string m_toPart;               // stRef:toPart, in the composition's time
    std::string m_partMapping;          // stRef:partMapping: "linear", "linear-reversed", ...
    std::string m_linkForm;             // stRef:linkForm
    std::string m_linkCategory;         // stRef:linkCategory
    std::string m_URI_filePath;         // stRef:filePath
    std::string m_URI_alternatePaths;   // stRef:alternatePaths
    std::string m_URI_lastModifyDate;   // stRef:lastModifyDate
    std::string m_placedXResolution;    // stRef:placedXResolution
    std::string m_placedYResolution;    // stRef:placedYResolution
    std::string m_placedResolutionUnit; // stRef:placedResolutionUnit
    std::string m_maskMarkers;          // stRef:maskMarkers: "All" or "None"
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_INGREDIENT_H
