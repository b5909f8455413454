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

// The tool started in the background, for a test that acts while the command runs; stdin is
// /dev/null. Waits for the tool when it goes.
class BackgroundToolRun {
public:
    BackgroundToolRun(const std::vector<std::string>& arguments, const std::string& workDir);
    ~BackgroundToolRun();
    BackgroundToolRun(const BackgroundToolRun&) = delete;
    BackgroundToolRun& operator=(const BackgroundToolRun&) = delete;

    // Whether the tool has not exited yet.
    bool Running();
    // Waits for the tool to exit and answers what it did.
    ToolRun Finish();

private:
    std::string m_workDir;
    int m_pid = -1;
    int m_status = 0;
    bool m_exited = false;
};

// The lines of a text, without their line breaks.
std::vector<std::string> LinesOf(const std::string& text);

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_TOOLS_TOOL_RUNNER_H
