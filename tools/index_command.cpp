// index DIR... -o ARCHIVE [--jobs N]: every file's XMP below the folders, read on N threads
// and kept in a SQLite index that `search` answers from.
//
// The database stays on the main thread. The walk runs on a thread of its own and hands each
// file to read to the workers as soon as it finds it; the workers read files and build their
// rows, and hand them over through a bounded queue, so that memory holds a few batches
// at most whatever the archive's size. Each batch is one transaction: a run cut short leaves
// the index as its last commit left it, and the next run reads what is still missing (files
// whose size or modification time differ from the index, and those it does not know yet).
#include "archive_walk.h"
#include "commands.h"
#include "document_input.h"
#include "index_database.h"
#include "index_queues.h"
#include "index_rows.h"
#include "mapped_file.h"
#include "tool_errors.h"

#include <orvtemporalxmp/archive_index.h>
#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace temporal_xmp {

namespace {

// A transaction holds at most this many files or markers, whichever comes first: large enough
// that committing and filling the text index are paid rarely, small enough that an
// interruption loses little and the text index's memory stays modest.
constexpr std::size_t kBatchFiles = 1024;
constexpr std::size_t kBatchMarkers = 32768;

// Test knobs, for the tests of a run cut short, which need several batches of a small archive
// and an interruption at a known point; no user sets them.
// TEMPORAL_XMP_TEST_INDEX_BATCH_FILES=N: batches of N files.
// TEMPORAL_XMP_TEST_INDEX_KILL_AFTER_FILES=N: the process kills itself (SIGKILL, as a crash or
// an operator would) once the N-th file is written, whether or not its batch is committed.
std::size_t TestKnob(const char* name, std::size_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr) {
        return fallback;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0' && value > 0 ? static_cast<std::size_t>(value) : fallback;
}
// Files read ahead of the writer at most.
constexpr std::size_t kQueueBound = 512;

struct IndexOptions {
    std::vector<std::string> folders;
    std::string output;
    unsigned jobs = 0; // 0: every core
};

// One file read and turned into rows; whatever goes wrong is its outcome, never the run's.
IndexedFile ReadOne(const FoundFile& found) {
    std::string status = "failed";
    std::string reason;
    std::string packetKind;
    orvtemporalxmp::XMPIndexedDocument document;
    try {
        const MappedFile bytes(found.path);
        orvtemporalxmp::XMPPacketLocation location;
        if (!orvtemporalxmp::FindXMPPacket(bytes.data(), bytes.size(), &location, &reason)) {
            status = "no-xmp";
        } else {
            packetKind = location.description;
            orvtemporalxmp::SXMPMeta meta;
            meta.ParseFromBuffer(location.packet.data(), location.packet.size());
            document = orvtemporalxmp::IndexDocument(meta);
            status = "indexed";
        }
    } catch (const orvtemporalxmp::XMP_Error& error) {
        reason = error.GetErrMsg();
    } catch (const FileProblem& problem) {
        reason = problem.reason();
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    }
    if (status == "failed") {
        document = {};
    }
    try {
        return MakeIndexedFile(found.path, found.size, found.modifiedNs, status, reason, packetKind,
                               document);
    } catch (const std::bad_alloc&) {
        return MakeIndexedFile(found.path, found.size, found.modifiedNs, "failed", "out of memory",
                               packetKind, {});
    }
}

// "files done, files per second, time left" on one line of a terminal, at most ten times a
// second; nothing when standard error is not a terminal. While the walk goes on, the total is
// not known yet: the line shows how many files it has found so far, and no time left.
class Progress {
public:
    Progress() : m_shown(isatty(STDERR_FILENO) == 1) {}
    void Update(std::size_t done, std::size_t found, bool walked) {
        if (!m_shown) {
            return;
        }
        const bool last = walked && done == found;
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - m_last < std::chrono::milliseconds(100)) {
            return;
        }
        m_last = now;
        const double seconds = std::chrono::duration<double>(now - m_start).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        char line[128];
        if (walked) {
            const double left = rate > 0 ? static_cast<double>(found - done) / rate : 0;
            std::snprintf(line, sizeof line, "%zu/%zu files, %.0f files/s, %.0f s left", done,
                          found, rate, left);
        } else {
            std::snprintf(line, sizeof line, "%zu/%zu+ files (still walking), %.0f files/s", done,
                          found, rate);
        }
        std::fprintf(stderr, "\r%-60s", line);
        if (last) {
            std::fputc('\n', stderr);
        }
    }

private:
    bool m_shown;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last{};
};

// What the walk's thread found, for the writer once that thread is joined.
struct WalkResult {
    WalkOutcome outcome;
    std::size_t seen = 0;          // distinct files below the folders
    std::vector<std::string> gone; // known to the index, below the folders, not found
    std::exception_ptr error;
};

int RunIndex(const IndexOptions& options) {
    // The folders first: a name that is not one costs no index file.
    const std::vector<std::string> roots = ArchiveRoots(options.folders);
    IndexDatabase database(options.output, true);
    const std::map<std::string, IndexedFileState> known = database.KnownFiles();

    // The walk runs on a thread of its own and hands the files to read to the workers as it
    // finds them; the writer's thread is left to the index alone.
    const unsigned jobs =
        std::max(1u, options.jobs != 0 ? options.jobs : std::thread::hardware_concurrency());
    WorkQueue work;
    ResultQueue results(kQueueBound);
    std::atomic<std::size_t> toRead{0};
    std::atomic<bool> walked{false};
    std::atomic<bool> stop{false};
    WalkResult walk;
    std::unordered_set<std::string> seen; // the walk's thread's alone until it is joined
    // Each file the walk finds: read unless the index holds it with the same size and time.
    auto take = [&](FoundFile&& file) {
        if (stop) {
            return false;
        }
        // Folders that overlap meet the same file twice.
        if (!seen.insert(file.path).second) {
            return true;
        }
        auto it = known.find(file.path);
        const bool isKnown = it != known.end();
        if (!isKnown || it->second.size != file.size || it->second.modifiedNs != file.modifiedNs) {
            // Counted first, so that the progress line never shows more files done than found.
            ++toRead;
            work.Push({std::move(file), isKnown});
        }
        return true;
    };
    std::thread walker([&] {
        try {
            walk.outcome = WalkFolders(roots,
                                       {options.output, options.output + "-journal",
                                        options.output + "-wal", options.output + "-shm"},
                                       take);
            walk.seen = seen.size();
            // Only a whole walk tells which files are gone.
            for (auto it = known.begin(); it != known.end() && !stop; ++it) {
                if (IsBelowRoots(it->first, roots) && seen.count(it->first) == 0) {
                    walk.gone.push_back(it->first);
                }
            }
        } catch (...) {
            walk.error = std::current_exception();
        }
        walked = true;
        results.SetTotal(toRead);
        work.Finish(false);
    });

    std::vector<std::thread> workers;
    std::size_t indexed = 0, withoutXmp = 0, markers = 0;
    std::vector<std::string> failures;
    try {
        for (unsigned i = 0; i < jobs; ++i) {
            workers.emplace_back([&] {
                for (WorkQueue::Item item; work.Pop(&item);) {
                    results.FreeRecycled();
                    results.Push({ReadOne(item.file), item.mayBeKnown});
                }
            });
        }
        database.CheckpointInBackground();
        Progress progress;
        const std::size_t batchLimit = TestKnob("TEMPORAL_XMP_TEST_INDEX_BATCH_FILES", kBatchFiles);
        const std::size_t killAfter = TestKnob("TEMPORAL_XMP_TEST_INDEX_KILL_AFTER_FILES", 0);
        std::size_t done = 0;
        // A transaction begins with its first file, so that none is left empty, and commits as
        // soon as it is full rather than wait for the next file.
        ReadFile item;
        bool more = results.Pop(&item);
        while (more) {
            database.Begin();
            std::size_t batchFiles = 0, batchMarkers = 0;
            bool full = false;
            while (more && !full) {
                IndexedFile& file = item.file;
                if (file.status == "indexed") {
                    ++indexed;
                    markers += file.markerCount;
                } else if (file.status == "no-xmp") {
                    ++withoutXmp;
                } else {
                    failures.push_back(file.path + ": " + file.reason);
                }
                ++batchFiles;
                batchMarkers += file.markerCount;
                database.Write(std::move(file), item.mayBeKnown);
                results.Recycle(database.TakeWritten());
                ++done;
                const bool walkOver = walked;
                progress.Update(done, toRead, walkOver);
                if (done == killAfter) {
                    std::raise(SIGKILL);
                }
                full = batchFiles >= batchLimit || batchMarkers >= kBatchMarkers;
                if (!full) {
                    more = results.Pop(&item);
                }
            }
            database.Commit();
            if (full) {
                more = results.Pop(&item);
            }
        }
        walker.join();
        if (walk.error) {
            std::rethrow_exception(walk.error);
        }
        if (!walk.gone.empty()) {
            database.Begin();
            for (const std::string& path : walk.gone) {
                database.Forget(path);
            }
            database.Commit();
        }
    } catch (...) {
        // The index cannot be written (or the walk failed): the walk and the workers stop
        // taking files and drop what they hold, and the failure goes through once they are
        // done.
        stop = true;
        work.Finish(true);
        results.Close();
        if (walker.joinable()) {
            walker.join();
        }
        for (std::thread& worker : workers) {
            if (worker.joinable()) {
                worker.join();
            }
        }
        throw;
    }
    for (std::thread& worker : workers) {
        worker.join();
    }

    std::sort(failures.begin(), failures.end());
    for (const std::string& problem : walk.outcome.problems) {
        ReportLine(problem);
    }
    for (const std::string& failure : failures) {
        ReportLine(failure);
    }
    std::printf("%zu files indexed (%zu markers), %zu unchanged, %zu without XMP, %zu failed, "
                "%zu gone, %zu symbolic links skipped\n",
                indexed, markers, walk.seen - toRead, withoutXmp, failures.size(), walk.gone.size(),
                walk.outcome.symbolicLinks);
    return kExitSuccess;
}

} // namespace

Command AddIndexCommand(CLI::App& app) {
    auto options = std::make_shared<IndexOptions>();
    CLI::App* sub = app.add_subcommand(
        "index", "Index the markers of every file below the folders in a searchable SQLite file");
    sub->add_option("DIR", options->folders, "Folders to index")->required();
    sub->add_option("-o,--output", options->output, "The index file (created when missing)")
        ->required();
    sub->add_option("--jobs", options->jobs, "Threads that read files (default: every core)")
        ->check(CLI::Range(1u, 1024u));
    AddMaxPacketSizeOption(sub);
    sub->footer("Example:\n  temporal-xmp index /media/archive -o archive.sqlite --jobs 8\n"
                "A second run reads only what changed and forgets files that are gone.");
    return {sub, [options] { return RunIndex(*options); }};
}

} // namespace temporal_xmp
