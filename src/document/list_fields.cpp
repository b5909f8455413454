/*
 * Turns part strings into times and a path, and reads struct fields and builds item paths for
 * walks over stored arrays.
 */
#include "document/list_fields.h"

#include <orvtemporalxmp/doc_ops_temporal.h>

namespace orvtemporalxmp::detail {

ParsedPart ParsePartString(const char* partString) {
    ParsedPart part;
    // Each field holds its default before its address is passed, so an output left unwritten is
    // still defined.
    XMPDocOpsTemporal::ParsePart(partString, &part.start, &part.startNumerator,
                                 &part.startDenominator, &part.duration, &part.durationNumerator,
                                 &part.durationDenominator, TIME_UNSPECIFIED, &part.path);
    return part;
}

PartTimes ReadPartTimes(const char* partString) {
    const ParsedPart part = ParsePartString(partString);
    // The rates and path are dropped; callers needing them use ParsePartString.
    return PartTimes{part.start, part.duration};
}

std::string StructFieldText(const SXMPMeta& meta, const char* ns, const std::string& structPath,
                            const char* fieldNS, const char* fieldName) {
    std::string text;
    // The result is ignored, so a missing field and an empty one look alike.
    meta.GetStructField(ns, structPath.c_str(), fieldNS, fieldName, &text, nullptr);
    return text;
}

std::string ArrayItemPath(const std::string& arrayPath, int index) {
    // XMP counts items from 1: "Pantry" and 1 give "Pantry[1]", the first item. The index is not
    // checked.
    return arrayPath + "[" + std::to_string(index) + "]";
}

} // namespace orvtemporalxmp::detail
