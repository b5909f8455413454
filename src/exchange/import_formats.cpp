#include "exchange/importers.h"

#include <orvtemporalxmp/import_formats.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstring>
#include <string>
#include <string_view>

namespace orvtemporalxmp {

namespace {

struct FormatName {
    const char* name;
    XMPImportFormat format;
};

constexpr FormatName kFormatNames[] = {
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
    const char* text = name != nullptr ? name : "";
    for (const FormatName& entry : kFormatNames) {
        if (std::strcmp(entry.name, text) == 0) {
            return entry.format;
        }
    }
    std::string names;
    for (const FormatName& entry : kFormatNames) {
        names += names.empty() ? "" : ", ";
        names += entry.name;
    }
    throw XMP_Error(kXMPErr_BadParam,
                    "unknown import format \"" + std::string(text) + "\" (known: " + names + ")");
}

XMPImportResult ImportTracks(const char* bytes, std::size_t length, XMPImportFormat format,
                             const XMPImportOptions& options) {
    if (bytes == nullptr && length != 0) {
        throw XMP_Error(kXMPErr_BadParam, "import bytes are null");
    }
    const std::string_view input(bytes == nullptr ? "" : bytes, length);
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
