// Names and readers shared by everything that walks the stored lists: the ingredient list,
// the pantry, the clipped gathering and the collector all read the same xmpMM fields and
// part strings, and must read them alike so that they agree on what a composition holds.
#ifndef ORVTEMPORALXMP_DOCUMENT_LIST_FIELDS_H
#define ORVTEMPORALXMP_DOCUMENT_LIST_FIELDS_H

#include <orvtemporalxmp/xmp_meta.h>

#include <cstdint>
#include <string>

namespace orvtemporalxmp::detail {

inline constexpr const char* kIngredientsArray = "Ingredients";
inline constexpr const char* kPantryArray = "Pantry";
inline constexpr const char* kInstanceIDProperty = "InstanceID";
inline constexpr const char* kLinearMapping = "linear";
inline constexpr const char* kLinearReversedMapping = "linear-reversed";
inline constexpr const char* kMaskAllMarkers = "All";

struct PartTimes {
    std::int64_t start;
    std::int64_t duration;
};

// Start and duration of a part string, with times that carry no rate counted in seconds. A
// part that gives only a start is open-ended: its duration is TIME_UNSPECIFIED.
PartTimes ReadPartTimes(const char* partString);

// The text of a struct field; a missing field reads as "".
std::string StructFieldText(const SXMPMeta& meta, const char* ns, const std::string& structPath,
                            const char* fieldNS, const char* fieldName);

// "arrayPath[index]". Item paths of the stored lists are written out rather than made by the
// path utilities: their form is fixed, and the walks make one for every item they read, where
// checking each whole path again would cost more than the access it serves.
std::string ArrayItemPath(const std::string& arrayPath, int index);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_DOCUMENT_LIST_FIELDS_H
