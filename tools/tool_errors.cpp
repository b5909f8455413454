/*
 * Builds the failure messages and prints a report as one line on standard error, each control byte
 * replaced by one space.
 */
#include "tool_errors.h"

#include <cstdio>

namespace temporal_xmp {

FileProblem::FileProblem(const std::string& file, const std::string& reason)
    : std::runtime_error(file + ": " + reason), m_file(file), m_reason(reason) {}

UsageProblem::UsageProblem(const std::string& message) : std::runtime_error(message) {}

std::string OneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        // Where char is signed, the UTF-8 byte 0xC3 is -61 and would count as below 0x20, blanking
        // accented letters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            c = ' ';
        }
    }
    return line;
}

void ReportLine(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "temporal-xmp: %s\n", OneLine(message).c_str());
    std::fflush(stderr);
}

} // namespace temporal_xmp
