// Writing a collection with provenance in the formats that players, editors and spreadsheets
// read.
//
// Exporters never drop a marker silently: what a format cannot hold (an overlapping chapter,
// a marker without duration in SRT, a negative or open-ended time) is resolved by a stated
// rule, and each such adjustment is returned as a note for the host to show.
#ifndef ORVTEMPORALXMP_EXPORT_FORMATS_H
#define ORVTEMPORALXMP_EXPORT_FORMATS_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/provenance.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orvtemporalxmp {

enum class XMPExportFormat {
    Table,           // aligned columns for a terminal
    Json,            // one document: every field of every report
    JsonLines,       // one report a line
    Csv,             // RFC 4180
    WebVTT,          // captions (speech with <v speaker>) and cues
    WebVTTChapters,  // a WebVTT chapters file
    Srt,             // SubRip
    FFMetadata,      // FFmpeg's metadata file with [CHAPTER] blocks
    YouTube,         // chapter lines for a video description
    PodcastChapters, // the podcast JSON chapters format
    OpenTimelineIO,  // an OpenTimelineIO JSON timeline
};

// Reads a format name as the command line spells it ("table", "json", "jsonl", "csv",
// "webvtt", "webvtt-chapters", "srt", "ffmetadata", "youtube", "podcast-chapters", "otio");
// throws XMP_Error kXMPErr_BadParam quoting the name otherwise.
ORVTEMPORALXMP_API XMPExportFormat ParseExportFormat(const char* name);

struct XMPExportOptions {
    // The name of the source, for formats that carry one (a timeline name, a JSON field).
    std::string sourceName;
};

struct XMPExportResult {
    std::string text;               // the whole output
    std::vector<std::string> notes; // one line per adjustment the format forced
};

// Writes `collection` in `format`.
ORVTEMPORALXMP_API XMPExportResult ExportCollection(const XMPProvenanceCollection& collection,
                                                    XMPExportFormat format,
                                                    const XMPExportOptions& options);

// Receives an export piece by piece, in order: the pieces put together are the text the export
// makes. A piece is valid only during the call.
using XMPExportSink = std::function<void(const char* data, std::size_t length)>;

// Writes `collection` in `format` to `sink` rather than into one string, and answers the notes.
// The text is byte for byte the one ExportCollection makes. Json, JsonLines and Csv are handed
// on in pieces of about 64 KiB as they are made, so that an output many times the size of the
// collection is never held whole; the other formats, whose writers lay out the whole text
// first, in one piece. What `sink` throws passes through and ends the export.
ORVTEMPORALXMP_API std::vector<std::string>
ExportCollection(const XMPProvenanceCollection& collection, XMPExportFormat format,
                 const XMPExportOptions& options, const XMPExportSink& sink);

// Json output of several sources: the objects ExportCollection writes in XMPExportFormat::Json
// for each ({"source": ..., "reports": [...]}), in order, in one array; a final line break of
// each object is dropped. No objects give "[]".
ORVTEMPORALXMP_API std::string JoinJsonObjects(const std::vector<std::string>& objects);

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_EXPORT_FORMATS_H
