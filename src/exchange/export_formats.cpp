#include "exchange/exporters.h"
#include "exchange/format_names.h"

#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/xmp_types.h>

#include <string>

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

} // namespace

XMPExportFormat ParseExportFormat(const char* name) {
    return detail::FormatNamed(kFormatNames, name, "format");
}

XMPExportResult ExportCollection(const XMPProvenanceCollection& collection, XMPExportFormat format,
                                 const XMPExportOptions& options) {
    switch (format) {
    case XMPExportFormat::Table:
        return detail::ExportTable(collection, options);
    case XMPExportFormat::Json:
        return detail::ExportJson(collection, options);
    case XMPExportFormat::JsonLines:
        return detail::ExportJsonLines(collection, options);
    case XMPExportFormat::Csv:
        return detail::ExportCsv(collection, options);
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
    throw XMP_Error(kXMPErr_BadParam, "unknown export format");
}

} // namespace orvtemporalxmp
