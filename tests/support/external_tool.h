// Running the independent readers (rapper, exiftool) that check what the XMP layer writes.
//
// Commands are built only from fixed tool names and paths of files the test itself made in
// its own temporary directory, never from data under test.
#ifndef ORVTEMPORALXMP_TESTS_SUPPORT_EXTERNAL_TOOL_H
#define ORVTEMPORALXMP_TESTS_SUPPORT_EXTERNAL_TOOL_H

#include <string>

namespace orvtemporalxmp::test {

// True when `program` is found on PATH.
bool ToolAvailable(const char* program);

// A fresh directory for one test's files, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Writes `contents` to a file of that name in the directory and answers its path.
    std::string Write(const std::string& name, const std::string& contents) const;
    // The contents of a file of the directory; empty when it cannot be read.
    std::string Read(const std::string& name) const;

private:
    std::string m_path;
};

// Runs `command` through the shell with stdin closed, stdout captured into `output` (stderr is
// left to the test log). Answers the exit status, or -1 when the command could not be run.
int RunCapturingOutput(const std::string& command, std::string* output);

// Quotes a path for the shell.
std::string ShellQuoted(const std::string& text);

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_SUPPORT_EXTERNAL_TOOL_H
