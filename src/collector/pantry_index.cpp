/*
 * Answers from the map when the ID is known and otherwise reads on from where the last lookup
 * stopped, so all lookups together go through the array once at most.
 */
#include "collector/pantry_index.h"

#include "document/list_fields.h"

#include <orvtemporalxmp/xmp_namespaces.h>

namespace orvtemporalxmp::detail {

PantryIndex::PantryIndex(const SXMPMeta& meta)
    : m_meta(meta), m_itemCount(meta.CountArrayItems(kXMP_NS_XMP_MM, kPantryArray)) {}

int PantryIndex::FindFirstItem(const std::string& instanceID) {
    const auto known = m_firstItemByInstanceID.find(instanceID);
    if (known != m_firstItemByInstanceID.end()) {
        return known->second;
    }
    std::string itemPath;
    std::string itemID;
    // With items holding A, B, A, a lookup of B reads items 1 and 2; a later one of C reads item
    // 3, leaves A at 1 and gives 0.
    while (m_itemsRead < m_itemCount) {
        const int item = ++m_itemsRead;
        SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, kPantryArray, item, &itemPath);
        // Cleared so that an item without the field is not filed under the ID of the item before
        // it.
        itemID.clear();
        m_meta.GetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), kXMP_NS_XMP_MM, kInstanceIDProperty,
                              &itemID, nullptr);
        // emplace keeps the first item of an ID that several items hold.
        if (m_firstItemByInstanceID.emplace(itemID, item).second && itemID == instanceID) {
            return item;
        }
    }
    return 0;
}

} // namespace orvtemporalxmp::detail
