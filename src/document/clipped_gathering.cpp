// Clipped pantry gathering.
#include <orvtemporalxmp/doc_ops_temporal.h>

namespace orvtemporalxmp {

struct XMPDocOpsTemporal::GatherWalk {};

void XMPDocOpsTemporal::GatherNestedPantryEntries(GatherWalk&, const SXMPMeta&, const char*,
                                                  std::int64_t, std::int64_t, std::int64_t, double,
                                                  std::int64_t, std::int64_t) {
    throw XMP_Error(kXMPErr_Unimplemented, "GatherNestedPantryEntries");
}

} // namespace orvtemporalxmp
