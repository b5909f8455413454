/*
 * Runs shell commands for the tests and keeps their files in a temporary directory tied to an
 * object's lifetime. Commands go through popen, which hands back their output and status. Paths
 * put into a command need ShellQuoted first.
 */
#include "support/external_tool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace orvtemporalxmp::test {

bool ToolAvailable(const char* program) {
    std::string output;
    return RunCapturingOutput("command -v " + std::string(program), &output) == 0 &&
           !output.empty();
}

TempDir::TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "orvtemporalxmp-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the string holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory in " + base.string());
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& contents) const {
    const std::string path = m_path + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return path;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(m_path + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int RunCapturingOutput(const std::string& command, std::string* output) {
    output->clear();
    FILE* pipe = popen((command + " </dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[4096];
    // Reads to the end before pclose, which would otherwise close the pipe on a command still
    // writing.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output->append(buffer, got);
    }
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1; a command it cannot find gives 127
    // instead.
    if (status == -1 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // A single quote cannot stand inside single quotes, so the quoting closes, escapes it and
        // reopens: it's becomes 'it'\''s'.
        if (c == '\'') {
            quoted.append("'\\''");
        } else {
            quoted.push_back(c);
        }
    }
    quoted.push_back('\'');
    return quoted;
}

} // namespace orvtemporalxmp::test
