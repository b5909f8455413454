// Dump of a collector's result.
#include "diagnostics/dump_format.h"
#include "time/time_string.h"

#include <orvtemporalxmp/temporal_metadata_collector.h>

#include <cstdio>

namespace orvtemporalxmp {

// Prints the collected infos to standard output in the collection's own order. Each gets a heading
// with a running number from 1 and its key in ticks and seconds, then its own dump. EndValueLine
// closes the heading, adding the suffix for a TIME_UNSPECIFIED key.
void XMPTemporalMetadataCollector::debug_Dump() const {
    constexpr const char* kName = "XMPTemporalMetadataCollector::debug_Dump()";
    constexpr int kEntryIndent = 2;

    detail::PrintEntering(0, kName);
    int number = 1;
    for (const auto& [key, info] : m_infoCollection) {
        detail::PrintIndent(kEntryIndent);
        std::printf("MarkerInfo[%d] Key='%15lld'='%20.15f secs'", number++,
                    static_cast<long long>(key), detail::TicksToSeconds(key));
        detail::EndValueLine(key);
        info.debug_Dump();
    }
    detail::PrintExiting(0, kName);
}

} // namespace orvtemporalxmp
