// Self-check entry points: run the whole library on documents built in memory and print a
// report (expected results beside what was found) to standard output.
#ifndef ORVTEMPORALXMP_SELF_CHECK_H
#define ORVTEMPORALXMP_SELF_CHECK_H

#include <orvtemporalxmp/export.h>

#include <cstddef>

namespace orvtemporalxmp {

// Which parts of the self-check to run.
enum class XMPSelfCheckParts {
    General,     // every feature, with expectations
    Performance, // the timings
    All,         // the general part, then the performance part
};

// How many stated expectations of a run held (printed "OK") and how many did not
// ("MISMATCH").
struct XMPSelfCheckCounts {
    std::size_t ok = 0;
    std::size_t mismatch = 0;
};

// Runs the chosen parts, printing the report as the functions below do, and answers how the
// expectations came out, so that a host can fail on a mismatch. The report itself is unchanged:
// the counts are for the caller to print.
ORVTEMPORALXMP_API XMPSelfCheckCounts RunSelfCheck(XMPSelfCheckParts parts);

// RunGeneralTest, then RunPerformanceTest.
ORVTEMPORALXMP_API void RunAllTests();
// Exercises every feature and prints each expectation next to what was found.
ORVTEMPORALXMP_API void RunGeneralTest();
// Times the heavy operations.
ORVTEMPORALXMP_API void RunPerformanceTest();

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_SELF_CHECK_H
