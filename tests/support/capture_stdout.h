// Captures what a piece of code prints to standard output, for golden comparisons of dumps.
#ifndef ORVTEMPORALXMP_TESTS_SUPPORT_CAPTURE_STDOUT_H
#define ORVTEMPORALXMP_TESTS_SUPPORT_CAPTURE_STDOUT_H

#include <functional>
#include <string>

namespace orvtemporalxmp::test {

// Runs `body` with file descriptor 1 redirected to a temporary file and returns everything
// written to it, through stdio or directly. Standard output is restored also when `body`
// throws; the exception then passes on. Assertions inside `body` would print into the capture,
// so make them after the call.
std::string CaptureStdout(const std::function<void()>& body);

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_SUPPORT_CAPTURE_STDOUT_H
