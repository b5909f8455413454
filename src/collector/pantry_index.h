// Finds the item of a document's top-level xmpMM:Pantry that holds a given instance ID.
//
// The collector looks up the pantry once for every ingredient it meets, at every depth, and
// all those lookups go to the same top-level pantry. Reading the items one by one for each
// lookup makes a composition of n ingredients cost n x pantry size; the index remembers the
// instance ID of every item it has read, so each item is read once per collector.
//
// The answer is the first item whose xmpMM:InstanceID equals the ID byte for byte, as a
// linear search from item 1 would find it. An item without xmpMM:InstanceID counts as having
// the empty ID, so "" finds the first such item. Items are read only as far as a lookup needs
// them, so a lookup reads (and fails on) no item that the linear search would not reach.
#ifndef ORVTEMPORALXMP_COLLECTOR_PANTRY_INDEX_H
#define ORVTEMPORALXMP_COLLECTOR_PANTRY_INDEX_H

#include <orvtemporalxmp/xmp_meta.h>

#include <string>
#include <unordered_map>

namespace orvtemporalxmp::detail {

class PantryIndex {
public:
    // Counts the items of meta's xmpMM:Pantry (none when it is missing); `meta` must outlive
    // the index and stay unchanged.
    explicit PantryIndex(const SXMPMeta& meta);

    // The item number (from 1) of the first item holding `instanceID`; 0 when none does.
    int FindFirstItem(const std::string& instanceID);

    int ItemCount() const { return m_itemCount; }

private:
    const SXMPMeta& m_meta;
    int m_itemCount;
    int m_itemsRead = 0;
    std::unordered_map<std::string, int> m_firstItemByInstanceID;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_COLLECTOR_PANTRY_INDEX_H
