// A target that another program replaces while a command edits it is not overwritten: the
// command says so in one line and fails, and the other program's file stays byte for byte.
//
// The command is held still at a known point without a sleep: its target starts as a named pipe,
// which it stats and then opens to read. The test replaces the name by the other program's file
// once the command has the pipe open, and only then writes the document into the pipe, so that
// the command reads the document it was meant to edit and finds a different file when it comes
// to write.
#include "support/external_tool.h"
#include "support/riff_bytes.h"
#include "tools/tool_fixture.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// A WAV with no samples whose _PMX chunk holds kNestedSidecar in a writable packet with room to
// grow, so that the packet can be rewritten in place.
std::string WavWithRoom() {
    const std::string packet =
        std::string("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>") +
        kNestedSidecar + std::string(4000, ' ') + "<?xpacket end='w'?>";
    return WithPmxChunk(SilentWav(), packet);
}

// Opens the pipe at `path` for writing once the tool has opened it to read; -1 if the tool
// exits first. Waits in small steps: the open must not block while the tool may never come.
int OpenOnceTheToolReads(const std::string& path, BackgroundToolRun& tool) {
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO || !tool.Running()) {
            return -1;
        }
        const timespec step{0, 1000000};
        ::nanosleep(&step, nullptr);
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

TEST(ChangedTarget, AReplacedTargetIsNotOverwritten) {
    const std::string sidecar = kNestedSidecar;
    std::string editedSidecar = sidecar;
    editedSidecar.replace(editedSidecar.find("'intro'"), 7, "'INTRO'");
    const std::string wav = WavWithRoom();
    std::string editedWav = wav;
    editedWav.replace(editedWav.find("'intro'"), 7, "'INTRO'");
    struct Case {
        const char* note;
        const char* name;
        const std::string& bytes;  // what the command reads
        const std::string& edited; // what another program put in its place meanwhile
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"add-marker to a sidecar",
         "doc.xmp",
         sidecar,
         editedSidecar,
         {"add-marker", "", "--track", "Chapters", "--start", "30", "--name", "late"}},
        {"import into a sidecar",
         "doc.xmp",
         sidecar,
         editedSidecar,
         {"import", "", "--from", "captions.vtt", "--track", "Talk"}},
        {"strip", "doc.xmp", sidecar, editedSidecar, {"strip", ""}},
        {"add-marker in place",
         "clip.wav",
         wav,
         editedWav,
         {"add-marker", "", "--in-place", "--track", "Chapters", "--start", "30", "--name",
          "late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const TempDir dir;
        const std::string captions =
            dir.Write("captions.vtt", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n<v Ann>Hello\n");
        const std::string target = dir.Path() + "/" + c.name;
        ASSERT_EQ(0, ::mkfifo(target.c_str(), 0644));
        const std::string edited = dir.Write("edited", c.edited);
        std::vector<std::string> arguments = c.arguments;
        arguments[1] = target;
        for (std::string& argument : arguments) {
            argument = argument == "captions.vtt" ? captions : argument;
        }

        BackgroundToolRun tool(arguments, dir.Path());
        const int fd = OpenOnceTheToolReads(target, tool);
        ASSERT_GE(fd, 0) << tool.Finish().err;
        EXPECT_EQ(0, std::rename(edited.c_str(), target.c_str()));
        EXPECT_TRUE(WriteAll(fd, c.bytes));
        ::close(fd);
        const ToolRun run = tool.Finish();

        EXPECT_EQ(1, run.status) << run.err;
        EXPECT_EQ(1u, LinesOf(run.err).size()) << run.err;
        EXPECT_NE(std::string::npos,
                  run.err.find(target + ": changed on disk while the command ran; it was not "
                                        "overwritten"))
            << run.err;
        EXPECT_TRUE(dir.Read(c.name) == c.edited);
        // Nothing else was left behind: no temporary file, no sidecar.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ((std::vector<std::string>{"captions.vtt", c.name}), names);
    }
}

} // namespace
} // namespace orvtemporalxmp::test
