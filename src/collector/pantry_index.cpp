#include "collector/pantry_index.h"

#include <orvtemporalxmp/xmp_namespaces.h>

namespace orvtemporalxmp::detail {

PantryIndex::PantryIndex(const SXMPMeta& meta)
    : m_itemCount(meta.CountArrayItems(kXMP_NS_XMP_MM, "Pantry")) {
    m_firstItemByInstanceID.reserve(static_cast<std::size_t>(m_itemCount));
    std::string itemPath;
    std::string instanceID;
    for (int item = 1; item <= m_itemCount; ++item) {
        SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, "Pantry", item, &itemPath);
        instanceID.clear();
        meta.GetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), kXMP_NS_XMP_MM, "InstanceID",
                            &instanceID, nullptr);
        // emplace keeps the first item of an ID that several items hold.
        m_firstItemByInstanceID.emplace(instanceID, item);
    }
}

int PantryIndex::FindFirstItem(const std::string& instanceID) const {
    const auto found = m_firstItemByInstanceID.find(instanceID);
    return found == m_firstItemByInstanceID.end() ? 0 : found->second;
}

} // namespace orvtemporalxmp::detail
