/*
 * Maps format names to XMPImportFormat values and hands the input to the importer for the chosen
 * format. The overload that takes a name resolves it and calls the one that takes the enum, so
 * both share one null check and one switch. The importers get a view of the caller's bytes, not a
 * copy.
 */
#include "exchange/format_names.h"
#include "exchange/importers.h"

#include <orvtemporalxmp/import_formats.h>
#include <orvtemporalxmp/xmp_types.h>

#include <string>
#include <string_view>

namespace orvtemporalxmp {

namespace {

// A format needs a row here to be found by name and a case in ImportTracks to be run.
constexpr detail::FormatName<XMPImportFormat> kFormatNames[] = {
    {"transcript", XMPImportFormat::Transcript},
    {"webvtt", XMPImportFormat::WebVTT},
    {"webvtt-chapters", XMPImportFormat::WebVTTChapters},
    {"srt", XMPImportFormat::Srt},
    {"ffmetadata", XMPImportFormat::FFMetadata},
    {"podcast-chapters", XMPImportFormat::PodcastChapters},
    {"otio", XMPImportFormat::OpenTimelineIO},
};

} // namespace

XMPImportFormat ParseImportFormat(const char* name) {
    return detail::FormatNamed(kFormatNames, name, "import format");
}

XMPImportResult ImportTracks(const char* bytes, std::size_t length, XMPImportFormat format,
                             const XMPImportOptions& options) {
    // Null is accepted with length 0 and then means an empty input.
    if (bytes == nullptr && length != 0) {
        throw XMP_Error(kXMPErr_BadParam, "import bytes are null");
    }
    const std::string_view input(bytes == nullptr ? "" : bytes, length);
    // Each case returns, so only a value outside the listed ones, such as a cast integer, reaches
    // the throw below.
    switch (format) {
    case XMPImportFormat::Transcript:
        return detail::ImportTranscript(input, options);
    case XMPImportFormat::WebVTT:
        return detail::ImportWebVTT(input, options);
    case XMPImportFormat::WebVTTChapters:
        return detail::ImportWebVTTChapters(input, options);
    case XMPImportFormat::Srt:
        return detail::ImportSrt(input, options);
    case XMPImportFormat::FFMetadata:
        return detail::ImportFFMetadata(input, options);
    case XMPImportFormat::PodcastChapters:
        return detail::ImportPodcastChapters(input, options);
    case XMPImportFormat::OpenTimelineIO:
        return detail::ImportOpenTimelineIO(input, options);
    }
    throw XMP_Error(kXMPErr_BadParam, "unknown import format");
}

XMPImportResult ImportTracks(const char* bytes, std::size_t length, const char* formatName,
                             const XMPImportOptions& options) {
    return ImportTracks(bytes, length, ParseImportFormat(formatName), options);
}

} // namespace orvtemporalxmp
