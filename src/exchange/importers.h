// One reader per import format; ImportTracks picks among them.
#ifndef ORVTEMPORALXMP_EXCHANGE_IMPORTERS_H
#define ORVTEMPORALXMP_EXCHANGE_IMPORTERS_H

#include <orvtemporalxmp/import_formats.h>

#include <string_view>

namespace orvtemporalxmp::detail {

// Each of these readers turns the bytes of one input and the caller's options into an
// XMPImportResult.
XMPImportResult ImportTranscript(std::string_view bytes, const XMPImportOptions& options);
// Shares its cue parsing with ImportWebVTTChapters, but makes a Speech track and splits a cue
// where the voice changes; the other makes one Chapter marker per cue.
XMPImportResult ImportWebVTT(std::string_view bytes, const XMPImportOptions& options);
XMPImportResult ImportWebVTTChapters(std::string_view bytes, const XMPImportOptions& options);
XMPImportResult ImportSrt(std::string_view bytes, const XMPImportOptions& options);
XMPImportResult ImportFFMetadata(std::string_view bytes, const XMPImportOptions& options);
XMPImportResult ImportPodcastChapters(std::string_view bytes, const XMPImportOptions& options);
XMPImportResult ImportOpenTimelineIO(std::string_view bytes, const XMPImportOptions& options);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_IMPORTERS_H
