// The ingredient record's constructor.
#include "model/text_argument.h"

#include <orvtemporalxmp/ingredient.h>

namespace orvtemporalxmp {

using detail::TextOrEmpty;

XMP_internalIngredient::XMP_internalIngredient(
    const char* ingredientKey, const char* instanceID, const char* documentID,
    const char* versionID, const char* renditionClass, const char* renditionParams,
    const char* manager, const char* managerVariant, const char* manageTo, const char* manageUI,
    const char* fromPart, const char* toPart, const char* partMapping, const char* linkForm,
    const char* linkCategory, const char* filePath, const char* alternatePaths,
    const char* lastModifyDate, const char* placedXResolution, const char* placedYResolution,
    const char* placedResolutionUnit, const char* maskMarkers)
    : m_IngredientKey(TextOrEmpty(ingredientKey)), m_instanceID(TextOrEmpty(instanceID)),
      m_documentID(TextOrEmpty(documentID)), m_versionID(TextOrEmpty(versionID)),
      m_renditionClass(TextOrEmpty(renditionClass)),
      m_renditionParams(TextOrEmpty(renditionParams)), m_manager(TextOrEmpty(manager)),
      m_managerVariant(TextOrEmpty(managerVariant)), m_manageTo(TextOrEmpty(manageTo)),
      m_manageUI(TextOrEmpty(manageUI)), m_fromPart(TextOrEmpty(fromPart)),
      m_toPart(TextOrEmpty(toPart)), m_partMapping(TextOrEmpty(partMapping)),
      m_linkForm(TextOrEmpty(linkForm)), m_linkCategory(TextOrEmpty(linkCategory)),
      m_URI_filePath(TextOrEmpty(filePath)), m_URI_alternatePaths(TextOrEmpty(alternatePaths)),
      m_URI_lastModifyDate(TextOrEmpty(lastModifyDate)),
      m_placedXResolution(TextOrEmpty(placedXResolution)),
      m_placedYResolution(TextOrEmpty(placedYResolution)),
      m_placedResolutionUnit(TextOrEmpty(placedResolutionUnit)),
      m_maskMarkers(TextOrEmpty(maskMarkers)) {}

} // namespace orvtemporalxmp
