// What one document contributes to a searchable index of a whole media archive, and the SQL
// schema every writer of such an index uses.
//
// The library reads no files and holds no database: a front end walks the archive, hands each
// file's metadata to IndexDocument, and writes the rows into SQLite with the statements below,
// so that the command-line indexer and any other (a cluster of Python workers, say) write the
// same index.
#ifndef ORVTEMPORALXMP_ARCHIVE_INDEX_H
#define ORVTEMPORALXMP_ARCHIVE_INDEX_H

#include <orvtemporalxmp/document_summary.h>
#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp {

// One marker of the document's whole composition, on its top timeline.
struct XMPIndexedMarker {
    std::string name;
    std::string comment;
    std::string type; // effective: the marker's own, else its track's
    std::string trackName;
    std::string trackType;
    std::string speaker;
    std::string probability;
    std::string sourceInstanceID; // the instance ID of the document it came from
    std::string sourceFilePath;   // the filePath of the last ingredient on its way
    // The instance IDs of the ingredients from the top document down, separated by "/".
    std::string nestingPath;
    std::size_t depth = 0;
    // On the top timeline, forwards (a reversed span is given from its low end); a duration
    // of TIME_UNSPECIFIED is open-ended.
    std::int64_t start = 0;
    std::int64_t duration = 0;
    // In the document it came from, as stored.
    std::int64_t originalStart = 0;
    std::int64_t originalDuration = 0;
    bool reversed = false;
    XMPFrameRate rate; // the rate its start is counted at, for timecode; 0/0 when none
};

struct XMPIndexedDocument {
    XMPDocumentSummary summary;
    std::vector<XMPIndexedMarker> markers; // in the collector's order
};

// The document's summary and every marker of its composition (the collector's default
// reports, normalised reversed spans, the whole timeline). Throws what reading the document
// or collecting throws (XMP_Error).
ORVTEMPORALXMP_API XMPIndexedDocument IndexDocument(const SXMPMeta& meta);

// A marker's id in the index: its file's id times 2^kArchiveMarkerIDBits plus its place
// among the file's markers (from 0, in the collector's order), so that a file's markers are
// one range of ids. File ids stay below 2^(63 - kArchiveMarkerIDBits), and a file holds fewer
// than 2^kArchiveMarkerIDBits markers.
constexpr int kArchiveMarkerIDBits = 32;

// The statements that create the index in SQLite (with its FTS5 full-text module), each
// complete and idempotent ("CREATE ... IF NOT EXISTS"), to be run in order. The tables:
// files (one row per file seen, with its size, modification time and what became of it),
// tracks, ingredients, marker origins and markers of each file, and marker_text, the full-text
// index over the markers' names, comments and speakers, whose rowid is the marker's id (kept
// by the writer, see ArchiveIndexStatements). A marker origin is what the markers of one track
// of one source reached by one path share: the track's name and type, the source's instance
// ID and file path, the nesting path and depth, and the rate; each file numbers its origins
// from 0 in the order its markers (in the collector's order) first name them, and a marker
// row holds that number.
ORVTEMPORALXMP_API const std::vector<std::string>& ArchiveIndexSchema();

// The statements that write the index, their parameters numbered in the order of the columns
// they name, so that every writer binds them alike. Times that are open-ended
// (TIME_UNSPECIFIED) are written as NULL.
// Each file is written as forgetFileText, forgetFileMarkers and forgetFile (whatever the
// index held of it), then insertFile, its tracks, ingredients, origins and markers (their ids
// made of the file's id, see kArchiveMarkerIDBits); a transaction that wrote markers ends with
// indexNewText given the first marker id it wrote.
struct XMPArchiveIndexStatements {
    const char* forgetFileText;    // ?1 path; takes the file's markers out of the text index
    const char* forgetFile;        // ?1 path; the file's rows but its markers go with it
    const char* insertFile;        // path, size, modified_ns, status, reason, packet_kind,
                                   // document_id, instance_id, nesting_depth
    const char* insertTrack;       // file_id, position, name, type, rate_numerator,
                                   // rate_denominator, marker_count
    const char* insertIngredient;  // file_id, position, instance_id, document_id, file_path,
                                   // from_part, to_part, part_mapping, masked, in_pantry
    const char* insertMarker;      // id, origin, name, comment, type, speaker, probability,
                                   // start_ticks, duration_ticks, original_start_ticks,
                                   // original_duration_ticks, reversed
    const char* lastMarkerID;      // answers the largest marker id so far (0 for none); a
                                   // writer needs it no longer
    const char* indexNewText;      // ?1 the first marker id the transaction wrote; puts it and
                                   // every marker after it into the text index
    const char* insertOrigin;      // file_id, position, track_name, track_type,
                                   // source_instance_id, source_file_path, nesting_path,
                                   // depth, rate_numerator, rate_denominator
    const char* forgetFileMarkers; // ?1 path; the file's markers
};
ORVTEMPORALXMP_API const XMPArchiveIndexStatements& ArchiveIndexStatements();

// The version of that schema, kept in SQLite's user_version; a reader meeting another version
// must not read the index as this one.
constexpr int kArchiveIndexSchemaVersion = 3;

// A plain-words search as an FTS5 query: each word a quoted phrase, all of them required, so
// that no character of the user's text is taken as query syntax. Empty when the text holds no
// word.
ORVTEMPORALXMP_API std::string ArchiveSearchExpression(const std::string& words);

// One answer of a search: the file and the marker as the index holds it.
struct XMPArchiveHit {
    std::string path;
    XMPIndexedMarker marker;
};

// The hits for a person: aligned columns of file, start in seconds and as timecode at the
// marker's rate, track, speaker and text; a line saying so when there are none.
ORVTEMPORALXMP_API std::string FormatArchiveHitsTable(const std::vector<XMPArchiveHit>& hits);
// The hits as a JSON array of objects: path, start and duration in ticks and seconds,
// timecode, name, comment, type, track, trackType, speaker, probability, source document and
// nesting path.
ORVTEMPORALXMP_API std::string FormatArchiveHitsJson(const std::vector<XMPArchiveHit>& hits);

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_ARCHIVE_INDEX_H
