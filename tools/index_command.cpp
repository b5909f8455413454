// index DIR... -o ARCHIVE [--jobs N]: every file's XMP below the folders, read on N threads
// and kept in a SQLite index that `search` answers from.
//
// The walk and the database stay on the main thread; the workers only read files and build
// their rows, and hand them over through a bounded queue, so that memory holds a few batches
// at most whatever the archive's size. Each batch is one transaction: a run cut short leaves
// the index as its last commit left it, and the next run reads what is still missing (files
// whose size or modification time differ from the index, and those it does not know yet).
#include "archive_walk.h"
#include "commands.h"
#include "document_input.h"
#include "index_database.h"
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
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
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

// The results of the workers, handed to the writer in the order they finish. Bounded, so that
// fast workers wait for the writer rather than fill the memory. Once full, the workers wait
// until the writer has taken half of it: woken for every file it took, they would take turns
// on the writer's core and cost it a wake-up each time, and the writer is what the run waits
// for.
class ResultQueue {
public:
    explicit ResultQueue(std::size_t bound) : m_bound(bound) {}
    // Waits for room; once the queue is closed, drops the result instead.
    void Push(IndexedFile file) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [&] { return !m_full || m_closed; });
        if (m_closed) {
            return;
        }
        m_items.push_back(std::move(file));
        m_full = m_items.size() >= m_bound;
        m_ready.notify_one();
    }
    IndexedFile Pop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_items.empty(); });
        IndexedFile file = std::move(m_items.front());
        m_items.pop_front();
        if (m_full && m_items.size() <= m_bound / 2) {
            m_full = false;
            m_room.notify_all();
        }
        return file;
    }
    // Files the writer is done with, for the workers to free between the files they read.
    void Recycle(std::vector<IndexedFile> files) {
        if (files.empty()) {
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_recycled.empty()) {
            m_recycled.swap(files);
        } else {
            std::move(files.begin(), files.end(), std::back_inserter(m_recycled));
        }
    }
    // Frees what the writer handed back, outside the lock.
    void FreeRecycled() {
        std::vector<IndexedFile> files;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            files.swap(m_recycled);
        }
    }
    // The writer gave up: no worker may wait for it any longer.
    void Close() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_room.notify_all();
    }

private:
    std::size_t m_bound;
    bool m_full = false;
    bool m_closed = false;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<IndexedFile> m_items;
    std::vector<IndexedFile> m_recycled;
};

// "files done, files per second, time left" on one line of a terminal, at most ten times a
// second; nothing when standard error is not a terminal.
class Progress {
public:
    explicit Progress(std::size_t total) : m_total(total), m_shown(isatty(STDERR_FILENO) == 1) {}
    void Update(std::size_t done) {
        if (!m_shown) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (done != m_total && now - m_last < std::chrono::milliseconds(100)) {
            return;
        }
        m_last = now;
        const double seconds = std::chrono::duration<double>(now - m_start).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        const double left = rate > 0 ? static_cast<double>(m_total - done) / rate : 0;
        std::fprintf(stderr, "\r%zu/%zu files, %.0f files/s, %.0f s left   ", done, m_total, rate,
                     left);
        if (done == m_total) {
            std::fputc('\n', stderr);
        }
    }

private:
    std::size_t m_total;
    bool m_shown;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last{};
};

int RunIndex(const IndexOptions& options) {
    // The folders first: a name that is not one costs no index file.
    const ArchiveWalk walk =
        WalkFolders(options.folders, {options.output, options.output + "-journal",
                                      options.output + "-wal", options.output + "-shm"});
    IndexDatabase database(options.output, true);

    const std::map<std::string, IndexedFileState> known = database.KnownFiles();
    std::vector<const FoundFile*> toRead;
    for (const FoundFile& file : walk.files) {
        auto it = known.find(file.path);
        if (it == known.end() || it->second.size != file.size ||
            it->second.modifiedNs != file.modifiedNs) {
            toRead.push_back(&file);
        }
    }
    std::set<std::string> present;
    for (const FoundFile& file : walk.files) {
        present.insert(file.path);
    }
    std::vector<std::string> gone;
    for (const auto& entry : known) {
        if (IsBelowRoots(entry.first, walk.roots) && present.count(entry.first) == 0) {
            gone.push_back(entry.first);
        }
    }
    if (!gone.empty()) {
        database.Begin();
        for (const std::string& path : gone) {
            database.Forget(path);
        }
        database.Commit();
    }

    const unsigned jobs =
        std::max(1u, options.jobs != 0 ? options.jobs : std::thread::hardware_concurrency());
    ResultQueue results(kQueueBound);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::min<std::size_t>(jobs, std::max<std::size_t>(toRead.size(), 1));
         ++i) {
        workers.emplace_back([&] {
            for (std::size_t k; (k = next.fetch_add(1)) < toRead.size();) {
                results.FreeRecycled();
                results.Push(ReadOne(*toRead[k]));
            }
        });
    }

    database.CheckpointInBackground();
    std::size_t indexed = 0, withoutXmp = 0, markers = 0;
    std::vector<std::string> failures;
    Progress progress(toRead.size());
    const std::size_t batchLimit = TestKnob("TEMPORAL_XMP_TEST_INDEX_BATCH_FILES", kBatchFiles);
    const std::size_t killAfter = TestKnob("TEMPORAL_XMP_TEST_INDEX_KILL_AFTER_FILES", 0);
    try {
        for (std::size_t done = 0; done < toRead.size();) {
            database.Begin();
            std::size_t batchFiles = 0, batchMarkers = 0;
            while (done < toRead.size() && batchFiles < batchLimit &&
                   batchMarkers < kBatchMarkers) {
                IndexedFile file = results.Pop();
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
                const bool mayBeKnown = known.count(file.path) != 0;
                database.Write(std::move(file), mayBeKnown);
                results.Recycle(database.TakeWritten());
                progress.Update(++done);
                if (done == killAfter) {
                    std::raise(SIGKILL);
                }
            }
            database.Commit();
        }
    } catch (...) {
        // The index cannot be written: the workers stop taking files and drop what they hold,
        // and the failure goes through once they are done.
        next = toRead.size();
        results.Close();
        for (std::thread& worker : workers) {
            worker.join();
        }
        throw;
    }
    for (std::thread& worker : workers) {
        worker.join();
    }

    std::sort(failures.begin(), failures.end());
    for (const std::string& problem : walk.problems) {
        ReportLine(problem);
    }
    for (const std::string& failure : failures) {
        ReportLine(failure);
    }
    std::printf("%zu files indexed (%zu markers), %zu unchanged, %zu without XMP, %zu failed, "
                "%zu gone, %zu symbolic links skipped\n",
                indexed, markers, walk.files.size() - toRead.size(), withoutXmp, failures.size(),
                gone.size(), walk.symbolicLinks);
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
