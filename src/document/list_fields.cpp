#include "document/list_fields.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>

namespace orvtemporalxmp::detail {

PartTimes ReadPartTimes(const char* partString) {
    PartTimes times{0, TIME_UNSPECIFIED};
    std::int64_t startNumerator = 1;
    std::int64_t startDenominator = 1;
    std::int64_t durationNumerator = 1;
    std::int64_t durationDenominator = 1;
    std::string path;
    XMPDocOpsTemporal::ParsePart(partString, &times.start, &startNumerator, &startDenominator,
                                 &times.duration, &durationNumerator, &durationDenominator,
                                 TIME_UNSPECIFIED, &path);
    return times;
}

std::string StructFieldText(const SXMPMeta& meta, const char* ns, const std::string& structPath,
                            const char* fieldNS, const char* fieldName) {
    std::string text;
    meta.GetStructField(ns, structPath.c_str(), fieldNS, fieldName, &text, nullptr);
    return text;
}

std::string ArrayItemPath(const std::string& arrayPath, int index) {
    return arrayPath + "[" + std::to_string(index) + "]";
}

} // namespace orvtemporalxmp::detail
