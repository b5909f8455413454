// Names and readers shared by everything that walks the stored lists: the ingredient list,
// the pantry, the clipped gathering and the collector all read the same xmpMM fields and
// part strings, and must read them alike so that they agree on what a composition holds.
#ifndef ORVTEMPORALXMP_DOCUMENT_LIST_FIELDS_H
#define ORVTEMPORALXMP_DOCUMENT_LIST_FIELDS_H

#include <orvtemporalxmp/temporal_types.h>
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

// A part string taken apart, every value starting from the same defaults, so that what is read
// depends on the text alone: times that carry no rate count seconds, and a part that gives
// only a start is open-ended (its duration is TIME_UNSPECIFIED).
struct ParsedPart {
    std::int64_t start = 0;
    std::int64_t startNumerator = 1;
    std::int64_t startDenominator = 1;
    std::int64_t duration = TIME_UNSPECIFIED;
    std::int64_t durationNumerator = 1;
    std::int64_t durationDenominator = 1;
    std::string path;
};

ParsedPart ParsePartString(const char* partString);

struct PartTimes {
    std::int64_t start;
    std::int64_t duration;
};

// Start and duration of a part string, read as ParsePartString reads them.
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
