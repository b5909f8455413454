// One writer per export format; ExportCollection picks among them.
#ifndef ORVTEMPORALXMP_EXCHANGE_EXPORTERS_H
#define ORVTEMPORALXMP_EXCHANGE_EXPORTERS_H

#include <orvtemporalxmp/export_formats.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// Gives every writer the same collection and options parameters, in two shapes: three stream their
// text through a caller's pointer and return just their notes, while the others return text and
// notes together in an XMPExportResult.
class StreamedText;

// Writers that can hand their text on as they go write into `out` and answer the notes.
std::vector<std::string> ExportJson(const XMPProvenanceCollection& collection,
                                    const XMPExportOptions& options, StreamedText* out);
std::vector<std::string> ExportJsonLines(const XMPProvenanceCollection& collection,
                                         const XMPExportOptions& options, StreamedText* out);
std::vector<std::string> ExportCsv(const XMPProvenanceCollection& collection,
                                   const XMPExportOptions& options, StreamedText* out);

// Holds all rows before writing any, since column widths depend on the widest cell; an empty
// collection still gives the heading row.
XMPExportResult ExportTable(const XMPProvenanceCollection& collection,
                            const XMPExportOptions& options);
// An empty collection still gives the "WEBVTT" header line.
XMPExportResult ExportWebVTT(const XMPProvenanceCollection& collection,
                             const XMPExportOptions& options);
XMPExportResult ExportWebVTTChapters(const XMPProvenanceCollection& collection,
                                     const XMPExportOptions& options);
// An empty collection gives empty text, as SubRip has no header.
XMPExportResult ExportSrt(const XMPProvenanceCollection& collection,
                          const XMPExportOptions& options);
XMPExportResult ExportFFMetadata(const XMPProvenanceCollection& collection,
                                 const XMPExportOptions& options);
// Without chapters the text stays empty and a note says so. Same-second chapters are joined before
// the first line is checked: starts at 12.3 s and 12.9 s become one 00:12 line, then "Intro" goes
// in at 00:00.
XMPExportResult ExportYouTube(const XMPProvenanceCollection& collection,
                              const XMPExportOptions& options);
// Without chapters it still writes a document, with an empty "chapters" array.
XMPExportResult ExportPodcastChapters(const XMPProvenanceCollection& collection,
                                      const XMPExportOptions& options);
XMPExportResult ExportOpenTimelineIO(const XMPProvenanceCollection& collection,
                                     const XMPExportOptions& options);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_EXPORTERS_H
