// A pantry entry: the XMP of one document used, directly or through nesting, by a composition,
// filed under that document's instance ID.
#ifndef ORVTEMPORALXMP_PANTRY_ENTRY_H
#define ORVTEMPORALXMP_PANTRY_ENTRY_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstdint>
#include <string>

namespace orvtemporalxmp {

class ORVTEMPORALXMP_API XMP_internalPantryEntry {
public:
    // Copies the key, shares the metadata object (no copy of the XMP) and stores the index.
    XMP_internalPantryEntry(const char* key, const SXMPMeta& sourceXMPMeta,
                            std::int32_t sourcePantryIndex);
    XMP_internalPantryEntry(const XMP_internalPantryEntry& other) = default;
    XMP_internalPantryEntry& operator=(const XMP_internalPantryEntry& other) = default;
    ~XMP_internalPantryEntry() = default;

    // Prints the entry to standard output.
    void debug_Dump() const;

    // Instance ID of the document whose XMP the entry holds.
    std::string m_PantryEntryKey;
    // Shared metadata object; it stays alive as long as the entry does.
    SXMPMeta m_SourceXMPMeta;
    // 0: the entry's XMP is the whole of m_SourceXMPMeta; i >= 1: it is item i of that
    // object's xmpMM:Pantry array.
    std::int32_t m_SourcePantryIndex;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_PANTRY_ENTRY_H
