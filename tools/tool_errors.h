// The failures the command reports, each as one line on standard error, and the exit status
// that goes with each.
#ifndef TEMPORAL_XMP_TOOL_ERRORS_H
#define TEMPORAL_XMP_TOOL_ERRORS_H

#include <stdexcept>
#include <string>

namespace temporal_xmp {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;       // an XMP_Error, a file problem, a self-check mismatch
constexpr int kExitUsage = 2;         // the command line could not be understood
constexpr int kExitInternalError = 3; // anything else that escaped (out of memory, ...)

// A file that could not be read, written or understood: "<file>: <reason>", exit 1.
class FileProblem : public std::runtime_error {
public:
    FileProblem(const std::string& file, const std::string& reason);
    const std::string& file() const { return m_file; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_file;
    std::string m_reason;
};

// An argument that is not what its option takes (a time, a flag name, a format): exit 2.
class UsageProblem : public std::runtime_error {
public:
    explicit UsageProblem(const std::string& message);
};

// The text on one line: line breaks and other control characters become spaces, so that a
// message from a file cannot break the one-line report or drive the terminal.
std::string OneLine(const std::string& text);

// "temporal-xmp: <message>" on standard error, after standard output has been flushed.
void ReportLine(const std::string& message);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_TOOL_ERRORS_H
