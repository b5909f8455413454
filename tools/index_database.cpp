#include "index_database.h"

#include "tool_errors.h"

#include <orvtemporalxmp/temporal_types.h>

#include <mutex>
#include <sqlite3.h>
#include <string>

namespace temporal_xmp {

namespace {

using orvtemporalxmp::TIME_UNSPECIFIED;
using orvtemporalxmp::XMPIndexedMarker;

// Markers go in this many rows to a statement: one statement's fixed cost (and the bookkeeping
// of the ids, done once per statement) is shared by the rows; 32 rows of 12 columns stay far
// below SQLite's limit of parameters.
constexpr std::size_t kMarkerRowsPerStatement = 32;

// The log's length (see CreateOrCheckSchema) at which a commit copies it into the file, whatever
// the index's page size.
constexpr int kLogBytesBeforeCheckpoint = 10000 * 4096;

// See Begin.
constexpr std::size_t kBatchesBetweenLogRestarts = 8;

// Above it a file's id shifted into its markers' ids would not fit 63 bits.
constexpr std::int64_t kLargestFileID = std::int64_t{1}
                                        << (63 - orvtemporalxmp::kArchiveMarkerIDBits);
// The bits of a marker's id that tell its place in its file.
constexpr std::int64_t kPlaceMask = (std::int64_t{1} << orvtemporalxmp::kArchiveMarkerIDBits) - 1;

// `single`, an INSERT of one row of parameters ?1..?N that ends in "VALUES (...)", as an
// INSERT of `rows` rows numbered on: the second row ?N+1..?2N, and so on.
std::string MultiRowInsert(const std::string& single, std::size_t rows) {
    const std::size_t values = single.rfind("VALUES");
    std::size_t columns = 0;
    for (std::size_t i = values; i < single.size(); ++i) {
        columns += single[i] == '?' ? 1 : 0;
    }
    std::string text = single.substr(0, values) + "VALUES ";
    for (std::size_t row = 0; row < rows; ++row) {
        text += row == 0 ? "(" : ", (";
        for (std::size_t column = 1; column <= columns; ++column) {
            text += (column == 1 ? "?" : ", ?") + std::to_string(row * columns + column);
        }
        text += ")";
    }
    return text;
}

// The cell's text stays where it is until the statement has run: no copy.
void BindCell(StatementBindings& statement, int index, const IndexedFile& file,
              const IndexCell& cell) {
    switch (cell.kind) {
    case IndexCell::Kind::Integer:
        statement.Integer(index, cell.integer);
        break;
    case IndexCell::Kind::Text:
        statement.Text(index, file.text.data() + cell.offset, cell.length);
        break;
    case IndexCell::Kind::Null:
        statement.Null(index);
        break;
    }
}

// Binds `count` cells from ?first on.
void BindCells(StatementBindings& statement, int first, const IndexedFile& file,
               const IndexCell* cells, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        BindCell(statement, first + static_cast<int>(i), file, cells[i]);
    }
}

// SQLite counts the memory it holds under a lock that every allocation of every thread takes;
// the tool does not read those counts.
void ConfigureSQLiteOnce() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(text),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::int64_t ColumnTicks(sqlite3_stmt* statement, int column) {
    return sqlite3_column_type(statement, column) == SQLITE_NULL
               ? TIME_UNSPECIFIED
               : sqlite3_column_int64(statement, column);
}

const std::string& SearchStatement() {
    static const std::string statement = R"(
SELECT files.path, markers.name, markers.comment, markers.type, marker_origins.track_name,
       marker_origins.track_type, markers.speaker, markers.probability,
       marker_origins.source_instance_id, marker_origins.source_file_path,
       marker_origins.nesting_path, marker_origins.depth, markers.start_ticks,
       markers.duration_ticks, marker_origins.rate_numerator, marker_origins.rate_denominator
FROM marker_text
JOIN markers ON markers.id = marker_text.rowid
JOIN files ON files.id = markers.id >> )" +
                                         std::to_string(orvtemporalxmp::kArchiveMarkerIDBits) + R"(
JOIN marker_origins
    ON marker_origins.file_id = files.id AND marker_origins.position = markers.origin
WHERE marker_text MATCH ?1
  AND (?2 IS NULL OR markers.speaker = ?2)
  AND (?3 IS NULL OR markers.type = ?3)
ORDER BY marker_text.rowid
LIMIT ?4)";
    return statement;
}

} // namespace

IndexDatabase::IndexDatabase(const std::string& path, bool create) : m_path(path) {
    ConfigureSQLiteOnce();
    // One connection, used by one thread: SQLite's own locking of each call is not needed.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string reason = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw FileProblem(path, "cannot open the index: " + reason);
    }
    try {
        CreateOrCheckSchema();
    } catch (...) {
        // The destructor does not run for an object that was never made.
        Close();
        throw;
    }
}

void IndexDatabase::CreateOrCheckSchema() {
    // Pages of 16 KiB for a new index (an index that exists keeps its own; the size can only be
    // chosen before the log exists): a quarter as many pages and log frames to write, each a
    // system call and a fresh page of the cache, for the same rows. The writer's thread, which
    // an index run waits for, spent some 9% less time; a search reads the same few pages of
    // each hit, only larger ones.
    Run("PRAGMA page_size = 16384");
    // No enforcement of the foreign keys on this connection: every row it writes takes the id
    // of the file it has just inserted, and Forget deletes a file's rows itself. Enforced, each
    // marker's insert would look its file up again.
    // A write-ahead log, synced at checkpoints: a crash or power loss may lose the last
    // transactions but never leaves the index inconsistent, and the next run reads what they
    // held again.
    Run("PRAGMA journal_mode = WAL");
    Run("PRAGMA synchronous = NORMAL");
    // A large batch touches many pages: room for them in memory (64 MiB), and a log of some
    // 40 MB before it is copied into the file and synced, rather than a sync every 4 MB.
    Run("PRAGMA cache_size = -65536");
    Run("PRAGMA temp_store = MEMORY");
    Run(("PRAGMA wal_autocheckpoint = " + std::to_string(kLogBytesBeforeCheckpoint / PageSize()))
            .c_str());
    sqlite3_stmt* version = Prepare("PRAGMA user_version");
    if (sqlite3_step(version) != SQLITE_ROW) {
        Fail("not an index");
    }
    const int found = sqlite3_column_int(version, 0);
    // A statement left on its row keeps the snapshot it read: no checkpoint could copy the
    // log past it, and the log would grow with the whole run.
    sqlite3_reset(version);
    if (found == 0) {
        Run("BEGIN IMMEDIATE");
        for (const std::string& statement : orvtemporalxmp::ArchiveIndexSchema()) {
            Run(statement.c_str());
        }
        // Each batch leaves one segment of the text index; merged once 4 of a level are there
        // (the default), they made 8% of the writer's work on 10,000 files. Once 16 are there,
        // each marker's text is rewritten about half as often; a search then reads more
        // segments, which costs a query of 100 hits nothing measurable and one of 100,000 hits
        // about a sixth more.
        Run("INSERT INTO marker_text (marker_text, rank) VALUES ('automerge', 16)");
        Run(("PRAGMA user_version = " + std::to_string(orvtemporalxmp::kArchiveIndexSchemaVersion))
                .c_str());
        Run("COMMIT");
    } else if (found != orvtemporalxmp::kArchiveIndexSchemaVersion) {
        // SQLite has nothing to add: the file is sound, only not of this schema.
        throw FileProblem(m_path, "not an index of this version (schema " + std::to_string(found) +
                                      ", this tool " +
                                      std::to_string(orvtemporalxmp::kArchiveIndexSchemaVersion) +
                                      ")");
    }
    const orvtemporalxmp::XMPArchiveIndexStatements& statements =
        orvtemporalxmp::ArchiveIndexStatements();
    m_forgetFileText = Prepare(statements.forgetFileText);
    m_forgetFileRows.push_back(Prepare(statements.forgetFileMarkers));
    for (const char* table : {"marker_origins", "tracks", "ingredients"}) {
        m_forgetFileRows.push_back(
            Prepare((std::string("DELETE FROM ") + table +
                     " WHERE file_id = (SELECT id FROM files WHERE path = ?1)")
                        .c_str()));
    }
    m_forgetFile = Prepare(statements.forgetFile);
    m_indexNewText = Prepare(statements.indexNewText);
    m_insertFile = StatementBindings(Prepare(statements.insertFile));
    m_insertTrack = StatementBindings(Prepare(statements.insertTrack));
    m_insertIngredient = StatementBindings(Prepare(statements.insertIngredient));
    m_insertOrigin = StatementBindings(Prepare(statements.insertOrigin));
    m_insertMarker = StatementBindings(Prepare(statements.insertMarker));
    const std::string markers = MultiRowInsert(statements.insertMarker, kMarkerRowsPerStatement);
    m_insertMarkers = StatementBindings(Prepare(markers.c_str()));
}

IndexDatabase::~IndexDatabase() {
    Close();
}

void IndexDatabase::CheckpointInBackground() {
    if (m_checkpointer.joinable()) {
        return;
    }
    sqlite3* connection = nullptr;
    // A connection learns that the file keeps a log only once it has read it.
    if (sqlite3_open_v2(m_path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(connection, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Then the last connection's close copies the whole log, as it would anyway.
        sqlite3_close(connection);
        return;
    }
    m_checkpointer = std::thread([this, connection] {
        std::size_t done = 0;
        std::unique_lock<std::mutex> lock(m_checkpointMutex);
        for (;;) {
            m_checkpointWanted.wait(lock, [&] { return m_stopCheckpoints || m_commits != done; });
            if (m_stopCheckpoints) {
                break;
            }
            done = m_commits;
            lock.unlock();
            // A passive checkpoint takes no lock that the writer needs: it copies what is
            // committed and syncs the file while the next batch goes into the log. Whatever it
            // cannot copy now (SQLITE_BUSY) the next one or the close copies.
            sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
            lock.lock();
            m_checkpointed = done;
            m_checkpointDone.notify_all();
        }
        lock.unlock();
        sqlite3_close(connection);
    });
}

void IndexDatabase::StopCheckpoints() {
    if (!m_checkpointer.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_checkpointMutex);
        m_stopCheckpoints = true;
    }
    m_checkpointWanted.notify_one();
    m_checkpointer.join();
}

void IndexDatabase::Close() {
    // The checkpoints' connection goes first, so that the writer's is the last one and its close
    // copies what is left of the log and removes it.
    StopCheckpoints();
    for (sqlite3_stmt* statement : m_statements) {
        sqlite3_finalize(statement);
    }
    m_statements.clear();
    m_pending.clear();
    m_held.clear();
    m_written.clear();
    // A transaction still open here was cut short by a failure: it is rolled back, and the
    // index stays as the last commit left it.
    sqlite3_close(m_db);
    m_db = nullptr;
}

sqlite3_stmt* IndexDatabase::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        Fail("cannot read the index");
    }
    m_statements.push_back(statement);
    return statement;
}

int IndexDatabase::PageSize() {
    sqlite3_stmt* statement = Prepare("PRAGMA page_size");
    if (sqlite3_step(statement) != SQLITE_ROW) {
        Fail("cannot read the index");
    }
    const int size = sqlite3_column_int(statement, 0);
    sqlite3_reset(statement);
    // SQLite's page sizes are powers of two from 512 to 65536.
    return size >= 512 ? size : 4096;
}

void IndexDatabase::Run(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("cannot write the index");
    }
}

void IndexDatabase::Fail(const std::string& what) {
    throw FileProblem(m_path, what + ": " + sqlite3_errmsg(m_db));
}

std::map<std::string, IndexedFileState> IndexDatabase::KnownFiles() {
    sqlite3_stmt* statement = Prepare("SELECT path, size, modified_ns FROM files");
    std::map<std::string, IndexedFileState> known;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        known[ColumnText(statement, 0)] = IndexedFileState{sqlite3_column_int64(statement, 1),
                                                           sqlite3_column_int64(statement, 2)};
    }
    if (step != SQLITE_DONE) {
        Fail("cannot read the index");
    }
    return known;
}

void IndexDatabase::Begin() {
    // The log starts again from its beginning only when a transaction begins once everything
    // in it is copied; the checkpoints run a batch behind, so every few batches the writer
    // waits for them, and the log stays a few batches long however large the archive.
    if (m_checkpointer.joinable() && m_commits % kBatchesBetweenLogRestarts == 0) {
        std::unique_lock<std::mutex> lock(m_checkpointMutex);
        m_checkpointDone.wait(lock, [&] { return m_checkpointed == m_commits; });
    }
    Run("BEGIN IMMEDIATE");
    m_firstMarkerID = 0;
}

void IndexDatabase::Commit() {
    WritePendingMarkers(m_pending.size());
    // The text of every marker the transaction wrote, in one statement.
    if (m_firstMarkerID != 0) {
        sqlite3_reset(m_indexNewText);
        sqlite3_bind_int64(m_indexNewText, 1, m_firstMarkerID);
        if (sqlite3_step(m_indexNewText) != SQLITE_DONE) {
            Fail("cannot write the index");
        }
        sqlite3_reset(m_indexNewText);
    }
    Run("COMMIT");
    if (m_checkpointer.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_checkpointMutex);
            ++m_commits;
        }
        m_checkpointWanted.notify_one();
    }
}

void IndexDatabase::Forget(const std::string& path) {
    // The markers' text first, while they are there to name it; then the file's rows, which
    // this connection deletes itself (it does not enforce the foreign keys), and the file.
    std::vector<sqlite3_stmt*> statements = {m_forgetFileText};
    statements.insert(statements.end(), m_forgetFileRows.begin(), m_forgetFileRows.end());
    statements.push_back(m_forgetFile);
    for (sqlite3_stmt* statement : statements) {
        sqlite3_reset(statement);
        BindText(statement, 1, path);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            Fail("cannot write the index");
        }
    }
}

void IndexDatabase::Write(IndexedFile file, bool mayBeKnown) {
    if (mayBeKnown) {
        Forget(file.path);
    }
    auto step = [&](StatementBindings& statement) {
        if (sqlite3_step(statement.Statement()) != SQLITE_DONE) {
            Fail("cannot write the index");
        }
        sqlite3_reset(statement.Statement());
    };
    const IndexCell* cells = file.cells.data();
    BindCells(m_insertFile, 1, file, cells, kFileCells);
    step(m_insertFile);
    cells += kFileCells;
    const sqlite3_int64 fileID = sqlite3_last_insert_rowid(m_db);
    // Its markers' ids are made of it (see kArchiveMarkerIDBits).
    if (fileID >= kLargestFileID) {
        throw FileProblem(m_path, "the index has given all the file ids it can");
    }
    for (std::size_t i = 0; i < file.trackCount; ++i, cells += kTrackCells) {
        m_insertTrack.Integer(1, fileID);
        BindCells(m_insertTrack, 2, file, cells, kTrackCells);
        step(m_insertTrack);
    }
    for (std::size_t i = 0; i < file.ingredientCount; ++i, cells += kIngredientCells) {
        m_insertIngredient.Integer(1, fileID);
        BindCells(m_insertIngredient, 2, file, cells, kIngredientCells);
        step(m_insertIngredient);
    }
    for (std::size_t i = 0; i < file.originCount; ++i, cells += kOriginCells) {
        m_insertOrigin.Integer(1, fileID);
        BindCells(m_insertOrigin, 2, file, cells, kOriginCells);
        step(m_insertOrigin);
    }
    if (file.markerCount == 0) {
        m_written.push_back(std::move(file)); // nothing of it is needed later
        return;
    }
    m_held.push_back(std::move(file)); // a deque: the files held before stay where they are
    const IndexedFile& held = m_held.back();
    const std::int64_t firstID = fileID << orvtemporalxmp::kArchiveMarkerIDBits;
    if (m_firstMarkerID == 0) {
        m_firstMarkerID = firstID;
    }
    for (std::size_t i = 0; i < held.markerCount; ++i, cells += kMarkerCells) {
        m_pending.push_back(PendingMarker{firstID + static_cast<std::int64_t>(i), &held, cells});
    }
    while (m_pending.size() >= kMarkerRowsPerStatement) {
        WritePendingMarkers(kMarkerRowsPerStatement);
    }
}

void IndexDatabase::WritePendingMarkers(std::size_t count) {
    // Moving the file into m_held kept its cells where they were: the pointers still hold.
    constexpr int kColumns = static_cast<int>(kMarkerCells) + 1;
    const bool manyRows = count == kMarkerRowsPerStatement;
    StatementBindings& statement = manyRows ? m_insertMarkers : m_insertMarker;
    const std::size_t rows = manyRows ? kMarkerRowsPerStatement : 1;
    std::size_t written = 0;
    while (written < count) {
        for (std::size_t row = 0; row < rows; ++row) {
            const PendingMarker& marker = m_pending[written + row];
            const int first = static_cast<int>(row) * kColumns + 1;
            // Only a file's first marker is given its id: SQLite gives a row without one the
            // largest id so far plus one, which is the next marker's of the same file (a file's
            // id is the largest so far), and finds it without the search for a clash that a
            // given id costs.
            if ((marker.id & kPlaceMask) == 0) {
                statement.Integer(first, marker.id);
            } else {
                statement.Null(first);
            }
            BindCells(statement, first + 1, *marker.file, marker.cells, kMarkerCells);
        }
        if (sqlite3_step(statement.Statement()) != SQLITE_DONE) {
            Fail("cannot write the index");
        }
        sqlite3_reset(statement.Statement());
        written += rows;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
    // Every file before the first one still waiting is written whole and can go.
    const IndexedFile* needed = m_pending.empty() ? nullptr : m_pending.front().file;
    while (!m_held.empty() && &m_held.front() != needed) {
        m_written.push_back(std::move(m_held.front()));
        m_held.pop_front();
    }
}

std::vector<IndexedFile> IndexDatabase::TakeWritten() {
    std::vector<IndexedFile> written;
    written.swap(m_written);
    return written;
}

std::vector<orvtemporalxmp::XMPArchiveHit> IndexDatabase::Search(const std::string& words,
                                                                 const SearchFilter& filter) {
    std::vector<orvtemporalxmp::XMPArchiveHit> hits;
    const std::string expression = orvtemporalxmp::ArchiveSearchExpression(words);
    if (expression.empty()) {
        return hits;
    }
    sqlite3_stmt* statement = Prepare(SearchStatement().c_str());
    BindText(statement, 1, expression);
    if (filter.speaker) {
        BindText(statement, 2, *filter.speaker);
    }
    if (filter.type) {
        BindText(statement, 3, *filter.type);
    }
    sqlite3_bind_int64(statement, 4, static_cast<sqlite3_int64>(filter.limit));
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        orvtemporalxmp::XMPArchiveHit hit;
        hit.path = ColumnText(statement, 0);
        XMPIndexedMarker& m = hit.marker;
        m.name = ColumnText(statement, 1);
        m.comment = ColumnText(statement, 2);
        m.type = ColumnText(statement, 3);
        m.trackName = ColumnText(statement, 4);
        m.trackType = ColumnText(statement, 5);
        m.speaker = ColumnText(statement, 6);
        m.probability = ColumnText(statement, 7);
        m.sourceInstanceID = ColumnText(statement, 8);
        m.sourceFilePath = ColumnText(statement, 9);
        m.nestingPath = ColumnText(statement, 10);
        m.depth = static_cast<std::size_t>(sqlite3_column_int64(statement, 11));
        m.start = sqlite3_column_int64(statement, 12);
        m.duration = ColumnTicks(statement, 13);
        m.rate = orvtemporalxmp::XMPFrameRate{sqlite3_column_int64(statement, 14),
                                              sqlite3_column_int64(statement, 15)};
        hits.push_back(std::move(hit));
    }
    if (step != SQLITE_DONE) {
        Fail("cannot search the index");
    }
    return hits;
}

} // namespace temporal_xmp
