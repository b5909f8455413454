#include "tools/tool_runner.h"

#include "support/external_tool.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace orvtemporalxmp::test {

namespace {
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& workDir,
                const std::string& stdinPath) {
    std::string command = ShellQuoted(TEMPORAL_XMP_PATH);
    for (const std::string& argument : arguments) {
        command += " " + ShellQuoted(argument);
    }
    const std::string outPath = workDir + "/tool-run.out";
    const std::string errPath = workDir + "/tool-run.err";
    command += " <" + ShellQuoted(stdinPath.empty() ? "/dev/null" : stdinPath) + " >" +
               ShellQuoted(outPath) + " 2>" + ShellQuoted(errPath);
    ToolRun run;
    const int status = std::system(command.c_str());
    run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace orvtemporalxmp::test
