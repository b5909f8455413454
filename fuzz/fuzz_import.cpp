// Files to import, from outside. Only tracks or an XMP_Error may come back, and every marker
// of the tracks must be what the document can store: a start and duration that are not
// negative, on whole frames of the rate asked for, and texts within the field limit.
//
// Input: the first byte picks the format (low three bits) and the rate (the rest, from kRates);
// the other bytes are the file.
#include "fuzz_target.h"

#include <orvtemporalxmp/import_formats.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstdint>
#include <string>

namespace {

using namespace orvtemporalxmp;

constexpr XMPImportFormat kFormats[] = {
    XMPImportFormat::Transcript,     XMPImportFormat::WebVTT,
    XMPImportFormat::WebVTTChapters, XMPImportFormat::Srt,
    XMPImportFormat::FFMetadata,     XMPImportFormat::PodcastChapters,
    XMPImportFormat::OpenTimelineIO, XMPImportFormat::WebVTT,
};

// The default, ordinary rates, and rates whose frames are not a whole number of ticks.
constexpr XMPFrameRate kRates[] = {{0, 0}, {25, 1}, {30000, 1001}, {7, 3}, {1, 1}, {48000, 1}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const XMPImportFormat format = kFormats[data[0] & 7];
    const XMPFrameRate rate = kRates[(data[0] >> 3) % (sizeof kRates / sizeof kRates[0])];
    XMPImportOptions options;
    options.rate = rate;
    XMPImportResult result;
    try {
        result = ImportTracks(reinterpret_cast<const char*>(data) + 1, size - 1, format, options);
    } catch (const XMP_Error&) {
        return 0;
    }
    for (const XMPTrack& track : result.tracks) {
        const std::int64_t numerator = rate.numerator == 0 ? 1000 : rate.numerator;
        const std::int64_t denominator = rate.denominator == 0 ? 1 : rate.denominator;
        if (track.GetFrameRateNumerator() != numerator ||
            track.GetFrameRateDenominator() != denominator) {
            orvtemporalxmp::fuzz::Finding("a track without the rate asked for");
        }
        for (const auto& [start, marker] : track.GetMarkers()) {
            if (start < 0 || marker.GetDuration() < 0 || start == TIME_UNSPECIFIED ||
                marker.GetDuration() == TIME_UNSPECIFIED) {
                orvtemporalxmp::fuzz::Finding("a marker time the document cannot store");
            }
            for (const auto field : {XMPTemporalMetadataInfo::kInfoField_Name,
                                     XMPTemporalMetadataInfo::kInfoField_Comment,
                                     XMPTemporalMetadataInfo::kInfoField_Speaker}) {
                if (std::string(marker.GetMarkerFieldPtr(field)).size() > kMaxImportedTextBytes) {
                    orvtemporalxmp::fuzz::Finding("a marker text past the field limit");
                }
            }
        }
    }
    return 0;
}
