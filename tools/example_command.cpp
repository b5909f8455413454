// temporal-xmp example -o DIR: a small composed example to start from, as .xmp sidecars, and a
// short MP4 that carries the composition's XMP and its chapters when FFmpeg is installed.
#include "commands.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/timeline.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace temporal_xmp {

namespace {

using namespace orvtemporalxmp;

constexpr const char* kMovieName = "composition.mp4";
// The length of the example composition, in seconds.
constexpr const char* kMovieSeconds = "60";

// A file of the output folder that is removed when the object goes, whatever happened.
class ScratchFile {
public:
    explicit ScratchFile(std::string path) : m_path(std::move(path)) {}
    ~ScratchFile() { std::remove(m_path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A name in `folder` that no file has yet, made and held by mkstemp.
std::string MakeScratchName(const std::string& folder, const char* suffix) {
    std::string pattern = folder + "/.temporal-xmp-example-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw FileProblem(folder,
                          std::string("cannot create a temporary file: ") + std::strerror(errno));
    }
    ::close(fd);
    const std::string named = pattern + suffix;
    if (std::rename(pattern.c_str(), named.c_str()) != 0) {
        std::remove(pattern.c_str());
        throw FileProblem(folder,
                          std::string("cannot create a temporary file: ") + std::strerror(errno));
    }
    return named;
}

// Runs `arguments` (a program found on PATH, no shell between) with its output left to ours
// on standard error. Answers the exit status; -1 when the program is not installed.
int RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its own standard output goes to our standard error: ours may be a file being written.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == ENOENT) {
        return -1;
    }
    if (spawned != 0) {
        throw FileProblem(arguments[0], std::string("cannot be run: ") + std::strerror(spawned));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw FileProblem(arguments[0], std::string("lost: ") + std::strerror(errno));
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The top-level box that carries XMP in ISO base media files: size, "uuid", the XMP UUID,
// the packet.
std::string XmpUuidBox(const std::string& packet) {
    static const unsigned char kXmpUuid[16] = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                               0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};
    const std::uint64_t size = 8 + sizeof kXmpUuid + packet.size();
    if (size > 0xFFFFFFFFu) {
        throw FileProblem(kMovieName, "the composition's XMP is too large for a box");
    }
    std::string box;
    for (int shift = 24; shift >= 0; shift -= 8) {
        box += static_cast<char>((size >> shift) & 0xFFu);
    }
    box += "uuid";
    box.append(reinterpret_cast<const char*>(kXmpUuid), sizeof kXmpUuid);
    box += packet;
    return box;
}

// Makes the movie: a test picture and tone as long as the composition, its chapters from the
// collected markers, and the composition's XMP in a uuid box. False when FFmpeg is not there.
bool WriteMovie(const std::string& folder, const XMPExampleFile& composition) {
    SXMPMeta meta;
    meta.ParseFromBuffer(composition.packet.data(), composition.packet.size());
    const XMPProvenanceCollection collection = CollectWithProvenance(
        kCollect_BaseMarkers | kCollect_IngredientMarkers, meta, 0, TIME_UNSPECIFIED);
    XMPProvenanceCollection chapters;
    for (const XMPProvenanceRecord& record : collection) {
        if (record.nestingPath.empty() && record.effectiveType == "Chapter") {
            chapters.push_back(record);
        }
    }
    const XMPExportResult metadata =
        ExportCollection(chapters, XMPExportFormat::FFMetadata, XMPExportOptions{"composition"});

    const ScratchFile metadataFile(MakeScratchName(folder, ".ffmeta"));
    WriteOutputFile(metadataFile.Path(), metadata.text, {});
    const ScratchFile movieFile(MakeScratchName(folder, ".mp4"));
    const int status =
        RunProgram({"ffmpeg",
                    "-nostdin",
                    "-hide_banner",
                    "-loglevel",
                    "error",
                    "-y",
                    "-f",
                    "lavfi",
                    "-i",
                    std::string("testsrc2=size=256x144:rate=10:duration=") + kMovieSeconds,
                    "-f",
                    "lavfi",
                    "-i",
                    std::string("sine=frequency=440:sample_rate=22050:duration=") + kMovieSeconds,
                    "-i",
                    metadataFile.Path(),
                    "-map",
                    "0:v",
                    "-map",
                    "1:a",
                    "-map_metadata",
                    "2",
                    "-map_chapters",
                    "2",
                    "-c:v",
                    "mpeg4",
                    "-q:v",
                    "16",
                    "-c:a",
                    "aac",
                    "-shortest",
                    "-f",
                    "mp4",
                    movieFile.Path()});
    if (status < 0) {
        return false;
    }
    const std::string target = folder + "/" + kMovieName;
    if (status != 0) {
        throw FileProblem(target, "ffmpeg failed with exit status " + std::to_string(status));
    }
    WriteOutputFile(target, ReadInputFile(movieFile.Path()) + XmpUuidBox(composition.packet), {});
    return true;
}

} // namespace

Command AddExampleCommand(CLI::App& app) {
    auto folder = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "example", "Write a small composed example: sidecars of a composition nested two "
                   "levels deep, and a short MP4 carrying it when FFmpeg is installed");
    sub->add_option("-o", *folder, "The folder to write into (made when missing)")->required();
    sub->footer("Example:\n  temporal-xmp example -o example && temporal-xmp collect "
                "example/composition.xmp");
    return Command{
        sub, [folder] {
            std::error_code error;
            std::filesystem::create_directories(*folder, error);
            if (error || !std::filesystem::is_directory(*folder)) {
                throw FileProblem(*folder, error ? error.message() : std::string("not a folder"));
            }
            const std::vector<XMPExampleFile> files = BuildExampleComposition();
            for (const XMPExampleFile& file : files) {
                WriteOutputFile(*folder + "/" + file.name, file.packet, {});
                std::cout << *folder << "/" << file.name << "\n";
            }
            if (WriteMovie(*folder, files.front())) {
                std::cout << *folder << "/" << kMovieName << "\n";
            } else {
                ReportLine("note: ffmpeg is not installed, so no " + std::string(kMovieName) +
                           " was made; the sidecars are complete");
            }
            return kExitSuccess;
        }};
}

} // namespace temporal_xmp
