/*
 * Runs the temporal-xmp binary for the tests and hands back its exit status and both output
 * streams. RunTool goes through the shell and waits, while BackgroundToolRun forks, so that a test
 * can act while the tool runs and then call Finish. Both send the output to the same two file
 * names in the work directory, and Collected reads and removes them, so one directory can serve
 * only one run at a time.
 */
#include "tools/tool_runner.h"

#include "support/external_tool.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace orvtemporalxmp::test {

namespace {
// A file that cannot be opened gives an empty string, so a run that never wrote its output reads
// as silent.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
std::string OutPath(const std::string& workDir) {
    return workDir + "/tool-run.out";
}

std::string ErrPath(const std::string& workDir) {
    return workDir + "/tool-run.err";
}

// The shell command that runs the tool with its outputs in files of `workDir`.
std::string ToolCommand(const std::vector<std::string>& arguments, const std::string& workDir,
                        const std::string& stdinPath) {
    std::string command = ShellQuoted(TEMPORAL_XMP_PATH);
    for (const std::string& argument : arguments) {
        command += " " + ShellQuoted(argument);
    }
    // Without a path, standard input is /dev/null, so a tool that reads it meets the end at once
    // instead of waiting on the terminal.
    return command + " <" + ShellQuoted(stdinPath.empty() ? "/dev/null" : stdinPath) + " >" +
           ShellQuoted(OutPath(workDir)) + " 2>" + ShellQuoted(ErrPath(workDir));
}

ToolRun Collected(int status, const std::string& workDir) {
    ToolRun run;
    // The wait status is decoded first: 256 means exit status 1. A child ended by a signal, or a
    // failed wait, becomes -1, which no exit status can equal.
    run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(OutPath(workDir));
    run.err = Slurp(ErrPath(workDir));
    std::remove(OutPath(workDir).c_str());
    std::remove(ErrPath(workDir).c_str());
    return run;
}

} // namespace

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& workDir,
                const std::string& stdinPath) {
    return Collected(std::system(ToolCommand(arguments, workDir, stdinPath).c_str()), workDir);
}

BackgroundToolRun::BackgroundToolRun(const std::vector<std::string>& arguments,
                                     const std::string& workDir)
    : m_workDir(workDir) {
    // Everything the child needs is made before the fork: it only opens, duplicates and runs.
    std::vector<std::string> words = {TEMPORAL_XMP_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, which must not change from here until execv.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::string out = OutPath(workDir);
    const std::string err = ErrPath(workDir);
    m_pid = ::fork();
    if (m_pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child leaves through _exit, so it neither runs the test program's exit handlers nor
        // flushes its copied stdio buffers a second time.
        if (in < 0 || outFd < 0 || errFd < 0 || ::dup2(in, STDIN_FILENO) < 0 ||
            ::dup2(outFd, STDOUT_FILENO) < 0 || ::dup2(errFd, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

BackgroundToolRun::~BackgroundToolRun() {
    // A test that failed half-way may leave the tool waiting for it: it is stopped, not awaited.
    if (Running()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
    }
}

bool BackgroundToolRun::Running() {
    if (m_pid <= 0 || m_exited) {
        return false;
    }
    // WNOHANG returns 0 while the child runs and its pid once it has ended. That call also reaps
    // it, so m_exited records the fact: a second wait would fail, and the pid may be reused.
    m_exited = ::waitpid(m_pid, &m_status, WNOHANG) == m_pid;
    return !m_exited;
}

// Blocks until the tool ends, unless Running has already reaped it. A failed fork gives a default
// ToolRun. Call it once, since the output files are gone afterwards.
ToolRun BackgroundToolRun::Finish() {
    if (m_pid <= 0) {
        return {};
    }
    if (!m_exited) {
        m_exited = ::waitpid(m_pid, &m_status, 0) == m_pid;
    }
    return Collected(m_exited ? m_status : -1, m_workDir);
}

// A closing newline adds no empty line: "a\nb\n" and "a\nb" both give 2, and an empty text gives
// none.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace orvtemporalxmp::test
