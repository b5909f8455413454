#include <orvtemporalxmp/archive_index.h>
#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>

#include <string>
#include <utility>

namespace orvtemporalxmp {

namespace {

// The whole composition as a search shows it: every marker, reversed spans forwards.
constexpr std::uint8_t kIndexFlags = kCollect_DefaultFlags | kCollect_NormalizeReversed;

std::string Field(const XMPTemporalMetadataInfo& info,
                  XMPTemporalMetadataInfo::_infoFieldEnum field) {
    return info.GetMarkerFieldPtr(field);
}

XMPIndexedMarker IndexedMarker(const XMPProvenanceRecord& record) {
    using F = XMPTemporalMetadataInfo;
    const F& report = record.report;
    XMPIndexedMarker marker;
    marker.name = Field(report, F::kInfoField_Name);
    marker.comment = Field(report, F::kInfoField_Comment);
    marker.type = record.effectiveType;
    marker.trackName = record.trackName;
    marker.trackType = record.trackType;
    marker.speaker = Field(report, F::kInfoField_Speaker);
    marker.probability = Field(report, F::kInfoField_Probability);
    marker.sourceInstanceID = record.sourceInstanceID;
    marker.sourceFilePath = record.sourceFilePath;
    for (const XMPIngredientStep& step : record.nestingPath) {
        marker.nestingPath += (marker.nestingPath.empty() ? "" : "/") + step.instanceID;
    }
    marker.depth = record.nestingPath.size();
    marker.start = record.clippedStart;
    marker.duration = record.clippedDuration;
    marker.originalStart = record.originalStart;
    marker.originalDuration = record.originalDuration;
    marker.reversed = record.reversed;
    marker.rate = XMPFrameRate{report.GetStartTimeFrameRateNumerator(),
                               report.GetStartTimeFrameRateDenominator()};
    return marker;
}

} // namespace

XMPIndexedDocument IndexDocument(const SXMPMeta& meta) {
    XMPIndexedDocument document;
    document.summary = SummarizeDocument(meta);
    const XMPProvenanceCollection records =
        CollectWithProvenance(kIndexFlags, meta, 0, TIME_UNSPECIFIED);
    for (const XMPProvenanceRecord& record : records) {
        if (!record.isComponent()) {
            document.markers.push_back(IndexedMarker(record));
        }
    }
    return document;
}

const std::vector<std::string>& ArchiveIndexSchema() {
    // The full-text table takes its text from markers (external content). Writers fill it a
    // transaction at a time and empty it a file at a time (see ArchiveIndexStatements): a
    // trigger would flush it once per marker, which makes indexing many times slower. Hits
    // come in the index's order, never ranked, so the table keeps no sizes of its columns for
    // ranking (columnsize=0), which saves a row per marker; an index made with those sizes is
    // read and written alike.
    // The status check compares three times rather than use IN: for a list after IN, SQLite
    // builds a temporary table each time it checks a row.
    // What the markers of one track of one source reached by one path repeat (the track, the
    // source, the path, the rate) is kept once per file in marker_origins, numbered from 0 in
    // the order the markers first name it; a marker names its origin by that number. A
    // marker's id is its file's id times 2^kArchiveMarkerIDBits plus its place in the file, so
    // that a file's markers are one range of ids: they need no column naming the file and no
    // index of one, which made a third of the cost of writing a marker. A file's id is the
    // largest so far plus one, so a transaction's markers are every marker from the first id
    // it wrote on, even when it forgot the file of the largest id and gave its id again.
    static const std::vector<std::string> schema = {
        R"(CREATE TABLE IF NOT EXISTS files (
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    size INTEGER NOT NULL,
    modified_ns INTEGER NOT NULL,
    status TEXT NOT NULL
        CHECK (status = 'indexed' OR status = 'no-xmp' OR status = 'failed'),
    reason TEXT NOT NULL DEFAULT '',
    packet_kind TEXT NOT NULL DEFAULT '',
    document_id TEXT NOT NULL DEFAULT '',
    instance_id TEXT NOT NULL DEFAULT '',
    nesting_depth INTEGER NOT NULL DEFAULT 0))",
        R"(CREATE TABLE IF NOT EXISTS tracks (
    file_id INTEGER NOT NULL REFERENCES files(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    type TEXT NOT NULL,
    rate_numerator INTEGER NOT NULL,
    rate_denominator INTEGER NOT NULL,
    marker_count INTEGER NOT NULL,
    PRIMARY KEY (file_id, position)) WITHOUT ROWID)",
        R"(CREATE TABLE IF NOT EXISTS ingredients (
    file_id INTEGER NOT NULL REFERENCES files(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    instance_id TEXT NOT NULL,
    document_id TEXT NOT NULL,
    file_path TEXT NOT NULL,
    from_part TEXT NOT NULL,
    to_part TEXT NOT NULL,
    part_mapping TEXT NOT NULL,
    masked INTEGER NOT NULL,
    in_pantry INTEGER NOT NULL,
    PRIMARY KEY (file_id, position)) WITHOUT ROWID)",
        R"(CREATE TABLE IF NOT EXISTS marker_origins (
    file_id INTEGER NOT NULL REFERENCES files(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    track_name TEXT NOT NULL,
    track_type TEXT NOT NULL,
    source_instance_id TEXT NOT NULL,
    source_file_path TEXT NOT NULL,
    nesting_path TEXT NOT NULL,
    depth INTEGER NOT NULL,
    rate_numerator INTEGER NOT NULL,
    rate_denominator INTEGER NOT NULL,
    PRIMARY KEY (file_id, position)) WITHOUT ROWID)",
        R"(CREATE TABLE IF NOT EXISTS markers (
    id INTEGER PRIMARY KEY,
    origin INTEGER NOT NULL,
    name TEXT NOT NULL,
    comment TEXT NOT NULL,
    type TEXT NOT NULL,
    speaker TEXT NOT NULL,
    probability TEXT NOT NULL,
    start_ticks INTEGER NOT NULL,
    duration_ticks INTEGER,
    original_start_ticks INTEGER NOT NULL,
    original_duration_ticks INTEGER,
    reversed INTEGER NOT NULL))",
        R"(CREATE VIRTUAL TABLE IF NOT EXISTS marker_text USING fts5(
    name, comment, speaker, content='markers', content_rowid='id', columnsize=0))",
    };
    return schema;
}

const XMPArchiveIndexStatements& ArchiveIndexStatements() {
    // A file's markers as one range of ids, which SQLite finds by a search of the rowids.
    static const std::string bits = std::to_string(kArchiveMarkerIDBits);
    static const std::string fileMarkers =
        " WHERE id >= (SELECT id FROM files WHERE path = ?1) << " + bits +
        " AND id < ((SELECT id FROM files WHERE path = ?1) + 1) << " + bits;
    static const std::string forgetFileText =
        "INSERT INTO marker_text (marker_text, rowid, name, comment, speaker)"
        " SELECT 'delete', id, name, comment, speaker FROM markers" +
        fileMarkers;
    static const std::string forgetFileMarkers = "DELETE FROM markers" + fileMarkers;
    static const XMPArchiveIndexStatements statements = {
        forgetFileText.c_str(),
        "DELETE FROM files WHERE path = ?1",
        "INSERT INTO files (path, size, modified_ns, status, reason, packet_kind, document_id,"
        " instance_id, nesting_depth) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        "INSERT INTO tracks (file_id, position, name, type, rate_numerator, rate_denominator,"
        " marker_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        "INSERT INTO ingredients (file_id, position, instance_id, document_id, file_path,"
        " from_part, to_part, part_mapping, masked, in_pantry)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        // OR FAIL: a failing row fails the run, whose transaction is rolled back, so the
        // statement need not undo its own rows; with the default (ABORT) SQLite keeps a
        // journal of the pages a statement of many rows changes, to be able to.
        "INSERT OR FAIL INTO markers (id, origin, name, comment, type, speaker, probability,"
        " start_ticks, duration_ticks, original_start_ticks, original_duration_ticks, reversed)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
        "SELECT coalesce(max(id), 0) FROM markers",
        "INSERT INTO marker_text (rowid, name, comment, speaker)"
        " SELECT id, name, comment, speaker FROM markers WHERE id >= ?1",
        "INSERT INTO marker_origins (file_id, position, track_name, track_type,"
        " source_instance_id, source_file_path, nesting_path, depth, rate_numerator,"
        " rate_denominator) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        forgetFileMarkers.c_str(),
    };
    return statements;
}

std::string ArchiveSearchExpression(const std::string& words) {
    std::string expression;
    std::size_t i = 0;
    while (i < words.size()) {
        while (i < words.size() &&
               (words[i] == ' ' || words[i] == '\t' || words[i] == '\n' || words[i] == '\r')) {
            ++i;
        }
        if (i == words.size()) {
            break;
        }
        std::string phrase = "\"";
        for (; i < words.size() && words[i] != ' ' && words[i] != '\t' && words[i] != '\n' &&
               words[i] != '\r';
             ++i) {
            phrase += words[i];
            if (words[i] == '"') {
                phrase += '"'; // a quote inside a phrase is written twice
            }
        }
        expression += (expression.empty() ? "" : " ") + phrase + "\"";
    }
    return expression;
}

} // namespace orvtemporalxmp
