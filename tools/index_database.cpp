#include "index_database.h"

#include "tool_errors.h"

#include <orvtemporalxmp/temporal_types.h>

#include <sqlite3.h>
#include <string>

namespace temporal_xmp {

namespace {

using orvtemporalxmp::TIME_UNSPECIFIED;
using orvtemporalxmp::XMPIndexedMarker;

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

// An open-ended time is NULL in the index.
void BindTicks(sqlite3_stmt* statement, int index, std::int64_t ticks) {
    if (ticks == TIME_UNSPECIFIED) {
        sqlite3_bind_null(statement, index);
    } else {
        sqlite3_bind_int64(statement, index, ticks);
    }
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

constexpr const char* kSearch = R"(
SELECT files.path, markers.name, markers.comment, markers.type, markers.track_name,
       markers.track_type, markers.speaker, markers.probability, markers.source_instance_id,
       markers.source_file_path, markers.nesting_path, markers.depth, markers.start_ticks,
       markers.duration_ticks, markers.rate_numerator, markers.rate_denominator
FROM marker_text
JOIN markers ON markers.id = marker_text.rowid
JOIN files ON files.id = markers.file_id
WHERE marker_text MATCH ?1
  AND (?2 IS NULL OR markers.speaker = ?2)
  AND (?3 IS NULL OR markers.type = ?3)
ORDER BY marker_text.rowid
LIMIT ?4)";

} // namespace

IndexDatabase::IndexDatabase(const std::string& path, bool create) : m_path(path) {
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
    Run("PRAGMA foreign_keys = ON");
    // A write-ahead log, synced at checkpoints: a crash or power loss may lose the last
    // transactions but never leaves the index inconsistent, and the next run reads what they
    // held again.
    Run("PRAGMA journal_mode = WAL");
    Run("PRAGMA synchronous = NORMAL");
    sqlite3_stmt* version = Prepare("PRAGMA user_version");
    if (sqlite3_step(version) != SQLITE_ROW) {
        Fail("not an index");
    }
    const int found = sqlite3_column_int(version, 0);
    if (found == 0) {
        Run("BEGIN IMMEDIATE");
        for (const std::string& statement : orvtemporalxmp::ArchiveIndexSchema()) {
            Run(statement.c_str());
        }
        Run(("PRAGMA user_version = " + std::to_string(orvtemporalxmp::kArchiveIndexSchemaVersion))
                .c_str());
        Run("COMMIT");
    } else if (found != orvtemporalxmp::kArchiveIndexSchemaVersion) {
        Fail("not an index of this version (schema " + std::to_string(found) + ", this tool " +
             std::to_string(orvtemporalxmp::kArchiveIndexSchemaVersion) + ")");
    }
    const orvtemporalxmp::XMPArchiveIndexStatements& statements =
        orvtemporalxmp::ArchiveIndexStatements();
    m_forgetFileText = Prepare(statements.forgetFileText);
    m_forgetFile = Prepare(statements.forgetFile);
    m_lastMarkerID = Prepare(statements.lastMarkerID);
    m_indexNewText = Prepare(statements.indexNewText);
    m_insertFile = Prepare(statements.insertFile);
    m_insertTrack = Prepare(statements.insertTrack);
    m_insertIngredient = Prepare(statements.insertIngredient);
    m_insertMarker = Prepare(statements.insertMarker);
}

IndexDatabase::~IndexDatabase() {
    Close();
}

void IndexDatabase::Close() {
    for (sqlite3_stmt* statement : m_statements) {
        sqlite3_finalize(statement);
    }
    m_statements.clear();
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
    Run("BEGIN IMMEDIATE");
    sqlite3_reset(m_lastMarkerID);
    if (sqlite3_step(m_lastMarkerID) != SQLITE_ROW) {
        Fail("cannot read the index");
    }
    m_lastMarkerAtBegin = sqlite3_column_int64(m_lastMarkerID, 0);
    sqlite3_reset(m_lastMarkerID);
}

void IndexDatabase::Commit() {
    // The text of every marker the transaction wrote, in one statement.
    sqlite3_reset(m_indexNewText);
    sqlite3_bind_int64(m_indexNewText, 1, m_lastMarkerAtBegin);
    if (sqlite3_step(m_indexNewText) != SQLITE_DONE) {
        Fail("cannot write the index");
    }
    sqlite3_reset(m_indexNewText);
    Run("COMMIT");
}

void IndexDatabase::Forget(const std::string& path) {
    // The markers' text first, while they are there to name it; then the file, whose tracks,
    // ingredients and markers go with it (ON DELETE CASCADE).
    for (sqlite3_stmt* statement : {m_forgetFileText, m_forgetFile}) {
        sqlite3_reset(statement);
        BindText(statement, 1, path);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            Fail("cannot write the index");
        }
    }
}

void IndexDatabase::Write(const IndexedFile& file) {
    Forget(file.path);
    const orvtemporalxmp::XMPDocumentSummary& summary = file.document.summary;
    auto step = [&](sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE) {
            Fail("cannot write the index");
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    };
    BindText(m_insertFile, 1, file.path);
    sqlite3_bind_int64(m_insertFile, 2, file.size);
    sqlite3_bind_int64(m_insertFile, 3, file.modifiedNs);
    BindText(m_insertFile, 4, file.status);
    BindText(m_insertFile, 5, file.reason);
    BindText(m_insertFile, 6, file.packetKind);
    BindText(m_insertFile, 7, summary.documentID);
    BindText(m_insertFile, 8, summary.instanceID);
    sqlite3_bind_int64(m_insertFile, 9, static_cast<sqlite3_int64>(summary.nestingDepth));
    step(m_insertFile);
    const sqlite3_int64 fileID = sqlite3_last_insert_rowid(m_db);

    int position = 0;
    for (const orvtemporalxmp::XMPTrackSummary& track : summary.tracks) {
        sqlite3_bind_int64(m_insertTrack, 1, fileID);
        sqlite3_bind_int(m_insertTrack, 2, position++);
        BindText(m_insertTrack, 3, track.name);
        BindText(m_insertTrack, 4, track.type);
        sqlite3_bind_int64(m_insertTrack, 5, track.frameRateNumerator);
        sqlite3_bind_int64(m_insertTrack, 6, track.frameRateDenominator);
        sqlite3_bind_int64(m_insertTrack, 7, static_cast<sqlite3_int64>(track.markerCount));
        step(m_insertTrack);
    }
    position = 0;
    for (const orvtemporalxmp::XMPIngredientSummary& ingredient : summary.ingredients) {
        sqlite3_bind_int64(m_insertIngredient, 1, fileID);
        sqlite3_bind_int(m_insertIngredient, 2, position++);
        BindText(m_insertIngredient, 3, ingredient.instanceID);
        BindText(m_insertIngredient, 4, ingredient.documentID);
        BindText(m_insertIngredient, 5, ingredient.filePath);
        BindText(m_insertIngredient, 6, ingredient.fromPart);
        BindText(m_insertIngredient, 7, ingredient.toPart);
        BindText(m_insertIngredient, 8, ingredient.partMapping);
        sqlite3_bind_int(m_insertIngredient, 9, ingredient.masked ? 1 : 0);
        sqlite3_bind_int(m_insertIngredient, 10, ingredient.inPantry ? 1 : 0);
        step(m_insertIngredient);
    }
    for (const XMPIndexedMarker& marker : file.document.markers) {
        sqlite3_stmt* s = m_insertMarker;
        sqlite3_bind_int64(s, 1, fileID);
        BindText(s, 2, marker.name);
        BindText(s, 3, marker.comment);
        BindText(s, 4, marker.type);
        BindText(s, 5, marker.trackName);
        BindText(s, 6, marker.trackType);
        BindText(s, 7, marker.speaker);
        BindText(s, 8, marker.probability);
        BindText(s, 9, marker.sourceInstanceID);
        BindText(s, 10, marker.sourceFilePath);
        BindText(s, 11, marker.nestingPath);
        sqlite3_bind_int64(s, 12, static_cast<sqlite3_int64>(marker.depth));
        sqlite3_bind_int64(s, 13, marker.start);
        BindTicks(s, 14, marker.duration);
        sqlite3_bind_int64(s, 15, marker.originalStart);
        BindTicks(s, 16, marker.originalDuration);
        sqlite3_bind_int(s, 17, marker.reversed ? 1 : 0);
        sqlite3_bind_int64(s, 18, marker.rate.numerator);
        sqlite3_bind_int64(s, 19, marker.rate.denominator);
        step(s);
    }
}

std::vector<orvtemporalxmp::XMPArchiveHit> IndexDatabase::Search(const std::string& words,
                                                                 const SearchFilter& filter) {
    std::vector<orvtemporalxmp::XMPArchiveHit> hits;
    const std::string expression = orvtemporalxmp::ArchiveSearchExpression(words);
    if (expression.empty()) {
        return hits;
    }
    sqlite3_stmt* statement = Prepare(kSearch);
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
