/*
 * Turns a format name into its enumerator and runs the writer for it, giving the output back as
 * one string or passing it to a caller's sink. Both ExportCollection overloads first ask
 * StreamingWriterOf: JSON, JSON Lines and CSV share one writer signature and fill a StreamedText,
 * with or without a sink. The other formats build their whole result first, and the sink overload
 * gets it from the string overload. Notes are returned to the caller either way, never mixed into
 * the sink's text.
 */
#include "exchange/exporters.h"
#include "exchange/format_names.h"
#include "exchange/streamed_text.h"

#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/xmp_types.h>

#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp {

namespace {

constexpr detail::FormatName<XMPExportFormat> kFormatNames[] = {
    {"table", XMPExportFormat::Table},
    {"json", XMPExportFormat::Json},
    {"jsonl", XMPExportFormat::JsonLines},
    {"csv", XMPExportFormat::Csv},
    {"webvtt", XMPExportFormat::WebVTT},
    {"webvtt-chapters", XMPExportFormat::WebVTTChapters},
    {"srt", XMPExportFormat::Srt},
    {"ffmetadata", XMPExportFormat::FFMetadata},
    {"youtube", XMPExportFormat::YouTube},
    {"podcast-chapters", XMPExportFormat::PodcastChapters},
    {"otio", XMPExportFormat::OpenTimelineIO},
};

// The writers that can hand their text on row by row; null for the others.
using StreamingWriter = std::vector<std::string> (*)(const XMPProvenanceCollection&,
                                                     const XMPExportOptions&,
                                                     detail::StreamedText*);

// A null answer sends the caller to the writers that return a finished result. A format listed
// here also needs a case in the switch of ExportCollection, where it only breaks.
StreamingWriter StreamingWriterOf(XMPExportFormat format) {
    switch (format) {
    case XMPExportFormat::Json:
        return detail::ExportJson;
    case XMPExportFormat::JsonLines:
        return detail::ExportJsonLines;
    case XMPExportFormat::Csv:
        return detail::ExportCsv;
    default:
        return nullptr;
    }
}

} // namespace

XMPExportFormat ParseExportFormat(const char* name) {
    return detail::FormatNamed(kFormatNames, name, "format");
}

XMPExportResult ExportCollection(const XMPProvenanceCollection& collection, XMPExportFormat format,
                                 const XMPExportOptions& options) {
    if (const StreamingWriter write = StreamingWriterOf(format)) {
        // The null sink makes the writers keep all text and reserve room after their sample rows.
        // Take comes after the write, when the text is complete.
        detail::StreamedText out(nullptr);
        XMPExportResult result;
        result.notes = write(collection, options, &out);
        result.text = out.Take();
        return result;
    }
    switch (format) {
    case XMPExportFormat::Table:
        return detail::ExportTable(collection, options);
    case XMPExportFormat::Json:
    case XMPExportFormat::JsonLines:
    case XMPExportFormat::Csv:
        break; // written above
    case XMPExportFormat::WebVTT:
        return detail::ExportWebVTT(collection, options);
    case XMPExportFormat::WebVTTChapters:
        return detail::ExportWebVTTChapters(collection, options);
    case XMPExportFormat::Srt:
        return detail::ExportSrt(collection, options);
    case XMPExportFormat::FFMetadata:
        return detail::ExportFFMetadata(collection, options);
    case XMPExportFormat::YouTube:
        return detail::ExportYouTube(collection, options);
    case XMPExportFormat::PodcastChapters:
        return detail::ExportPodcastChapters(collection, options);
    case XMPExportFormat::OpenTimelineIO:
        return detail::ExportOpenTimelineIO(collection, options);
    }
    // Reached by a value that is no enumerator, or by a streaming format that StreamingWriterOf no
    // longer answers.
    throw XMP_Error(kXMPErr_BadParam, "unknown export format");
}

std::vector<std::string> ExportCollection(const XMPProvenanceCollection& collection,
                                          XMPExportFormat format, const XMPExportOptions& options,
                                          const XMPExportSink& sink) {
    // Checked before any writing, so an empty sink fails for every format, even when there would
    // be no text to hand over.
    if (!sink) {
        throw XMP_Error(kXMPErr_BadParam, "ExportCollection: the sink is empty");
    }
    if (const StreamingWriter write = StreamingWriterOf(format)) {
        detail::StreamedText out(&sink);
        return write(collection, options, &out);
    }
    XMPExportResult result = ExportCollection(collection, format, options);
    // The whole text goes over in a single call; an empty text makes no call.
    if (!result.text.empty()) {
        sink(result.text.data(), result.text.size());
    }
    // A member of a local is not moved on return by itself; without std::move the notes would be
    // copied.
    return std::move(result.notes);
}

} // namespace orvtemporalxmp
