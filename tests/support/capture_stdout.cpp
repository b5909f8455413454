/*
 * Points descriptor 1 at a temporary file for as long as the redirect object lives, then reads the
 * file back into a string.
 */
#include "support/capture_stdout.h"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace orvtemporalxmp::test {

namespace {

// Puts the saved descriptor back on 1 when it goes out of scope.
class StdoutRedirect {
public:
    explicit StdoutRedirect(std::FILE* target) {
        // Text already buffered must reach the old output first, or it would end up in the
        // capture.
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        if (m_saved < 0 || dup2(fileno(target), STDOUT_FILENO) < 0) {
            throw std::runtime_error("cannot redirect standard output");
        }
    }
    ~StdoutRedirect() {
        // Must come before the dup2, or text still buffered would miss the capture.
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
    StdoutRedirect(const StdoutRedirect&) = delete;
    StdoutRedirect& operator=(const StdoutRedirect&) = delete;

private:
    int m_saved = -1;
};

} // namespace

std::string CaptureStdout(const std::function<void()>& body) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        throw std::runtime_error("cannot create a temporary file");
    }
    try {
        StdoutRedirect redirect(file);
        body();
    } catch (...) {
        std::fclose(file);
        throw;
    }
    std::string text;
    // The duplicated descriptor shares its offset with the file, so writing has left it at the
    // end.
    std::rewind(file);
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    std::fclose(file);
    return text;
}

} // namespace orvtemporalxmp::test
