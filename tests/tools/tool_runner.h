// Runs the temporal-xmp program the build made, as a user would, and keeps what it printed.
#ifndef ORVTEMPORALXMP_TESTS_TOOLS_TOOL_RUNNER_H
#define ORVTEMPORALXMP_TESTS_TOOLS_TOOL_RUNNER_H

#include <string>
#include <vector>

namespace orvtemporalxmp::test {

struct ToolRun {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the tool with `arguments` (each quoted for the shell), standard input from `stdinPath`
// (/dev/null when empty), in `workDir` for its temporary files.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& workDir,
                const std::string& stdinPath = "");

// The lines of a text, without their line breaks.
std::vector<std::string> LinesOf(const std::string& text);

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_TOOLS_TOOL_RUNNER_H
