// The archive index as a SQLite file: opening it with its schema, what it knows of each file,
// writing a file's rows, and searching the markers.
//
// Every change goes through a transaction that the caller opens and commits, so that a run cut
// short leaves the file as the last commit left it: each file either with all its rows or as it
// was before the run.
#ifndef TEMPORAL_XMP_INDEX_DATABASE_H
#define TEMPORAL_XMP_INDEX_DATABASE_H

#include "index_rows.h"
#include "statement_bindings.h"

#include <orvtemporalxmp/archive_index.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace temporal_xmp {

// What the index holds of a file, to tell whether it must be read again.
struct IndexedFileState {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
};

struct SearchFilter {
    std::optional<std::string> speaker;
    std::optional<std::string> type;
    std::size_t limit = 1000;
};

class IndexDatabase {
public:
    // Opens or creates the index at `path`, creating the schema; a file that is not an index
    // of this schema version: FileProblem naming it.
    explicit IndexDatabase(const std::string& path, bool create);
    ~IndexDatabase();
    IndexDatabase(const IndexDatabase&) = delete;
    IndexDatabase& operator=(const IndexDatabase&) = delete;

    // Every file the index knows, by path.
    std::map<std::string, IndexedFileState> KnownFiles();

    // From now on, each commit is copied from the log into the file by a thread of its own
    // while the next batch is written, so that closing has only the last batch left to copy.
    void CheckpointInBackground();

    void Begin();
    // Writes what Write still holds back, fills the text index with the transaction's markers
    // and commits.
    void Commit();
    // Replaces whatever the index held of the file with `file`; `mayBeKnown` false says the
    // index holds nothing of it, which saves looking. Markers are written several rows to a
    // statement, so some of them wait for the next file or the commit.
    void Write(IndexedFile file, bool mayBeKnown);
    // The files whose rows are all written since the last call, for the caller to free: on the
    // writer's thread their memory would cost it as much as a part of the writing itself.
    std::vector<IndexedFile> TakeWritten();
    // Forgets a file and its rows.
    void Forget(const std::string& path);

    // Hits in the order the index holds them (files as they were indexed, each one's markers by
    // time), so that a limit stops the search early however many markers match.
    std::vector<orvtemporalxmp::XMPArchiveHit> Search(const std::string& words,
                                                      const SearchFilter& filter);

private:
    struct PendingMarker {
        std::int64_t id;
        const IndexedFile* file;
        const IndexCell* cells;
    };
    void CreateOrCheckSchema();
    void WritePendingMarkers(std::size_t count);
    void StopCheckpoints();
    void Close();
    sqlite3_stmt* Prepare(const char* sql);
    int PageSize();
    void Run(const char* sql);
    [[noreturn]] void Fail(const std::string& what);

    std::string m_path;
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
    sqlite3_stmt* m_forgetFileText = nullptr;
    std::vector<sqlite3_stmt*> m_forgetFileRows; // markers, origins, tracks, ingredients
    sqlite3_stmt* m_forgetFile = nullptr;
    sqlite3_stmt* m_indexNewText = nullptr;
    std::int64_t m_firstMarkerID = 0; // of the transaction; 0 while it has written none
    StatementBindings m_insertFile;
    StatementBindings m_insertTrack;
    StatementBindings m_insertIngredient;
    StatementBindings m_insertOrigin;
    StatementBindings m_insertMarker;
    StatementBindings m_insertMarkers; // kMarkerRowsPerStatement rows at once
    // The files whose markers are not all written yet, and those markers in order.
    std::deque<IndexedFile> m_held;
    std::vector<PendingMarker> m_pending;
    std::vector<IndexedFile> m_written;
    // The background checkpoints: a connection of their own, woken by each commit.
    std::thread m_checkpointer;
    std::mutex m_checkpointMutex;
    std::condition_variable m_checkpointWanted;
    std::condition_variable m_checkpointDone;
    std::size_t m_commits = 0;      // commits since CheckpointInBackground
    std::size_t m_checkpointed = 0; // of those, the ones the checkpoints have copied
    bool m_stopCheckpoints = false;
};

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_INDEX_DATABASE_H
