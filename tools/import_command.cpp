// import TARGET --from FILE [--format F] [--track NAME] [--rate R] [--replace]: the markers of a
// transcript, captions or a chapter list put into the document's XMP as tracks of their own.
//
// The file is read and checked whole before the target is touched, so a fault in it costs no
// write. A track of the same name is an error unless --replace says to replace it.
#include "commands.h"
#include "document_output.h"
#include "marker_edit.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/import_formats.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/xmp_types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace temporal_xmp {

namespace {

struct Options {
    std::string target;
    std::string from;
    std::string format;
    std::string track;
    std::string rate;
    bool replace = false;
    WriteOptions write;
};

// The format a file's extension names without doubt; JSON files need --format, since three
// formats share the extension.
std::string FormatOf(const Options& options) {
    if (!options.format.empty()) {
        return options.format;
    }
    static const std::map<std::string, std::string> byExtension = {
        {".vtt", "webvtt"}, {".srt", "srt"}, {".otio", "otio"}};
    const auto it = byExtension.find(std::filesystem::path(options.from).extension().string());
    if (it == byExtension.end()) {
        throw UsageProblem("--format: cannot tell the format of '" + options.from +
                           "' from its name; give one of transcript, webvtt, webvtt-chapters, "
                           "srt, ffmetadata, podcast-chapters, otio");
    }
    return it->second;
}

int Run(const Options& options) {
    orvtemporalxmp::XMPImportOptions importOptions;
    importOptions.trackName = options.track;
    importOptions.sourceName = DisplayName(options.from);
    if (!options.rate.empty()) {
        try {
            importOptions.rate = orvtemporalxmp::ParseRateText(options.rate.c_str());
        } catch (const orvtemporalxmp::XMP_Error& error) {
            throw UsageProblem(std::string("--rate: ") + error.GetErrMsg());
        }
    }
    const std::string format = FormatOf(options);
    try {
        orvtemporalxmp::ParseImportFormat(format.c_str());
    } catch (const orvtemporalxmp::XMP_Error& error) {
        throw UsageProblem(std::string("--format: ") + error.GetErrMsg());
    }
    const std::string bytes = ReadInputFile(options.from);
    orvtemporalxmp::XMPImportResult imported;
    try {
        imported =
            orvtemporalxmp::ImportTracks(bytes.data(), bytes.size(), format.c_str(), importOptions);
    } catch (const orvtemporalxmp::XMP_Error& error) {
        // The library names the input at the head of its message, as the line does already.
        std::string reason = error.GetErrMsg();
        const std::string named = importOptions.sourceName + ":";
        if (reason.compare(0, named.size(), named) == 0) {
            reason.erase(0, reason.size() > named.size() && reason[named.size()] == ' '
                                ? named.size() + 1
                                : named.size());
        }
        throw FileProblem(DisplayName(options.from), reason);
    }

    EditDocument(options.target, options.write, [&](orvtemporalxmp::XMPDocOpsTemporal& document) {
        for (const orvtemporalxmp::XMPTrack& track : imported.tracks) {
            std::string name;
            track.GetTrackName(&name);
            const auto existing = FindTrack(document, name);
            if (existing == document.TrackListIteratorEnd()) {
                document.AddTrack(name.c_str(), track);
            } else if (options.replace) {
                *existing = track;
                document.TrackListChanged();
            } else {
                throw FileProblem(options.target,
                                  "a track named \"" + name + "\" exists; --replace replaces it");
            }
        }
    });
    for (const std::string& note : imported.notes) {
        ReportLine(DisplayName(options.from) + ": " + note);
    }
    return kExitSuccess;
}

} // namespace

Command AddImportCommand(CLI::App& app) {
    auto options = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "import",
        "Put the markers of a transcript, captions or chapters into a track of their own");
    sub->add_option("TARGET", options->target, "An XMP sidecar or a media file")->required();
    sub->add_option("--from", options->from, "The file to import; - reads standard input")
        ->required();
    sub->add_option("--format", options->format,
                    "transcript, webvtt, webvtt-chapters, srt, ffmetadata, podcast-chapters or "
                    "otio (default: from the file's extension)");
    sub->add_option("--track", options->track, "The track's name (default: the format's own)");
    sub->add_option("--rate", options->rate,
                    "The track's rate, times rounded to its whole frames (default 1000)");
    sub->add_flag("--replace", options->replace, "Replace a track of the same name");
    AddWriteOptions(sub, &options->write, true);
    sub->footer("Example:\n  temporal-xmp import interview.xmp --from words.json --format "
                "transcript --track Interview");
    return {sub, [options] { return Run(*options); }};
}

} // namespace temporal_xmp
