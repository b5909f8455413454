// The pantry entry's constructor.
#include "model/text_argument.h"

#include <orvtemporalxmp/pantry_entry.h>

namespace orvtemporalxmp {

// The metadata object is shared, not copied: an entry only points at the XMP it files.
XMP_internalPantryEntry::XMP_internalPantryEntry(const char* key, const SXMPMeta& sourceXMPMeta,
                                                 std::int32_t sourcePantryIndex)
    : m_PantryEntryKey(detail::TextOrEmpty(key)), m_SourceXMPMeta(sourceXMPMeta),
      m_SourcePantryIndex(sourcePantryIndex) {}

} // namespace orvtemporalxmp
