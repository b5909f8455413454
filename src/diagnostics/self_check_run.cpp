// The self-check's entry points: each runs its parts under one tally of the expectations.
#include "diagnostics/self_check_parts.h"
#include "diagnostics/self_check_report.h"

#include <orvtemporalxmp/self_check.h>

namespace orvtemporalxmp {

XMPSelfCheckCounts RunSelfCheck(XMPSelfCheckParts parts) {
    detail::ExpectationTally tally;
    if (parts != XMPSelfCheckParts::Performance) {
        detail::RunGeneralPart();
    }
    if (parts != XMPSelfCheckParts::General) {
        detail::RunPerformancePart();
    }
    XMPSelfCheckCounts counts;
    counts.ok = tally.ok();
    counts.mismatch = tally.mismatch();
    return counts;
}

void RunAllTests() {
    RunSelfCheck(XMPSelfCheckParts::All);
}

void RunGeneralTest() {
    RunSelfCheck(XMPSelfCheckParts::General);
}

void RunPerformanceTest() {
    RunSelfCheck(XMPSelfCheckParts::Performance);
}

} // namespace orvtemporalxmp
