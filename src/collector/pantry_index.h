// Finds the item of a document's top-level xmpMM:Pantry that holds a given instance ID.
//
// The collector looks up the pantry once for every ingredient it meets, at every depth, and
// all those lookups go to the same top-level pantry. Reading the items one by one for each
// lookup makes a composition of n ingredients cost n x pantry size; the index reads every
// item's xmpMM:InstanceID once and answers each lookup from a hash table.
//
// The answer is the first item whose xmpMM:InstanceID equals the ID byte for byte, as a
// linear search from item 1 would find it. An item without xmpMM:InstanceID counts as having
// the empty ID, so "" finds the first such item.
#ifndef ORVTEMPORALXMP_COLLECTOR_PANTRY_INDEX_H
#define ORVTEMPORALXMP_COLLECTOR_PANTRY_INDEX_H

#include <orvtemporalxmp/xmp_meta.h>

#include <string>
#include <unordered_map>

namespace orvtemporalxmp::detail {

class PantryIndex {
public:
    // Reads the instance IDs of every item of meta's xmpMM:Pantry (none when it is missing).
    explicit PantryIndex(const SXMPMeta& meta);

    // The item number (from 1) of the first item holding `instanceID`; 0 when none does.
    int FindFirstItem(const std::string& instanceID) const;

    int ItemCount() const { return m_itemCount; }

private:
    std::unordered_map<std::string, int> m_firstItemByInstanceID;
    int m_itemCount = 0;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_COLLECTOR_PANTRY_INDEX_H
