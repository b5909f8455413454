// Self-check entry points: run the whole library on documents built in memory and print a
// report (expected results beside what was found) to standard output.
#ifndef ORVTEMPORALXMP_SELF_CHECK_H
#define ORVTEMPORALXMP_SELF_CHECK_H

#include <orvtemporalxmp/export.h>

namespace orvtemporalxmp {

// RunGeneralTest, then RunPerformanceTest.
ORVTEMPORALXMP_API void RunAllTests();
// Exercises every feature and prints each expectation next to what was found.
ORVTEMPORALXMP_API void RunGeneralTest();
// Times the heavy operations.
ORVTEMPORALXMP_API void RunPerformanceTest();

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_SELF_CHECK_H
