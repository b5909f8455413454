/*
 * Turns command-line options into a collected composition together with the settings for drawing
 * it. AddTo binds the options to the fields of a CompositionOptions, and once the command line is
 * parsed ReadComposition checks them, reads the document and collects its reports. A refused
 * option becomes a UsageProblem before the document is read, and a failed collection becomes a
 * FileProblem naming the input.
 */
#include "composition_input.h"

#include "document_input.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstdint>

namespace temporal_xmp {

namespace {

using namespace orvtemporalxmp;

// The picture shows the documents met as well as the markers.
constexpr std::uint8_t kAllReports = kCollect_BaseDocumentReport | kCollect_ComponentReports |
                                     kCollect_BaseMarkers | kCollect_IngredientMarkers;
// Both bounds are allowed widths: 400 passes and 399 is refused.
constexpr int kMinWidth = 400;
constexpr int kMaxWidth = 20000;

// Only an XMP_Error is translated; any other exception passes through unchanged.
template <typename Read> auto ReadArgument(const char* option, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const XMP_Error& error) {
        throw UsageProblem(std::string(option) + ": " + error.GetErrMsg());
    }
}

// The file's name without its folders, for the picture's heading.
std::string BaseName(const std::string& path) {
    // "clips/a.mov" gives "a.mov", and a path without a slash is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// The options refer to this object's own fields, so it must stay in place until parsing is done.
void CompositionOptions::AddTo(CLI::App* subcommand, const char* outputHelp) {
    subcommand->add_option("FILE", file, "A media file or an XMP sidecar; - reads standard input")
        ->required();
    subcommand->add_option("-o", output, outputHelp);
    subcommand->add_option("--start", start, "Start of the span to collect and shade (default 0)");
    subcommand->add_option("--duration", duration,
                           "Length of the span to collect and shade (default maximum)");
    subcommand->add_option("--rate", rate,
                           "Frame rate for HH:MM:SS:FF times and the ruler's timecode (default: "
                           "the rate most of the top document's markers count in)");
    subcommand->add_option("--width", width, "Width of the picture in pixels, 400 to 20000");
    AddMaxPacketSizeOption(subcommand);
}

Composition ReadComposition(const CompositionOptions& options) {
    Composition composition;
    XMPTimelineOptions& timeline = composition.timeline;
    // The rate is read first because the start and duration below are parsed with it. Without
    // --rate, timecodeRate keeps its initial value.
    if (!options.rate.empty()) {
        timeline.timecodeRate =
            ReadArgument("--rate", [&] { return ParseRateText(options.rate.c_str()); });
    }
    timeline.windowStart = ReadArgument(
        "--start", [&] { return ParseTimeText(options.start.c_str(), timeline.timecodeRate); });
    timeline.windowDuration = ReadArgument("--duration", [&] {
        return ParseTimeText(options.duration.c_str(), timeline.timecodeRate);
    });
    // Zero passes; only a negative length is refused.
    if (timeline.windowDuration < 0) {
        throw UsageProblem("--duration: '" + options.duration +
                           "' is negative; a span runs forwards from --start");
    }
    if (options.width < kMinWidth || options.width > kMaxWidth) {
        throw UsageProblem("--width: " + std::to_string(options.width) + " is out of range (" +
                           std::to_string(kMinWidth) + " to " + std::to_string(kMaxWidth) +
                           " pixels)");
    }
    timeline.width = options.width;
    timeline.title = options.file == kStandardStream ? "standard input" : BaseName(options.file);

    // Stands outside the try block, so problems that ReadDocument reports itself keep their own
    // wording.
    const DocumentInput input = ReadDocument(options.file, false);
    try {
        // The collection uses the same window that is stored in timeline, so the markers collected
        // match the span shown.
        composition.collection = CollectWithProvenance(
            kAllReports, input.meta, timeline.windowStart, timeline.windowDuration);
    } catch (const XMP_Error& error) {
        throw FileProblem(input.name, error.GetErrMsg());
    }
    return composition;
}

} // namespace temporal_xmp
