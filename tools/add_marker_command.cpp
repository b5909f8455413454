// add-marker TARGET --track NAME --start T [--duration T] --name TEXT [...]: one marker added to
// a track (made when the document has none of that name), its times kept exact.
#include "commands.h"
#include "document_output.h"
#include "marker_edit.h"
#include "tool_errors.h"

#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/track.h>

#include <memory>
#include <string>
#include <vector>

namespace temporal_xmp {

namespace {

using orvtemporalxmp::XMPFrameRate;

// The command line as given. Times and parameters stay text until Run reads them, and an option
// that was left out is an empty string.
struct Options {
    std::string target;
    std::string track;
    std::string start;
    std::string duration;
    std::string name;
    std::string comment;
    std::string type;
    std::string speaker;
    std::vector<std::string> params;
    WriteOptions write;
};

// The rate a time is stored at: none of its own (the track's) when the track's rate holds it
// exactly, else the smallest rate that does, so that the time reads back as given.
XMPFrameRate OwnRateFor(std::int64_t ticks, const orvtemporalxmp::XMPTrack& track) {
    const XMPFrameRate trackRate{track.GetFrameRateNumerator(), track.GetFrameRateDenominator()};
    // The empty rate is returned for a time that the track's rate can hold, so a marker stores a
    // rate of its own just when it needs one.
    if (orvtemporalxmp::IsTimeExactAtRate(ticks, trackRate)) {
        return XMPFrameRate{};
    }
    return orvtemporalxmp::SmallestExactRate(ticks);
}

std::vector<orvtemporalxmp::XMPCuePointParam> ReadParams(const std::vector<std::string>& texts) {
    std::vector<orvtemporalxmp::XMPCuePointParam> params;
    for (const std::string& text : texts) {
        // Splits at the first equals sign, so a value may contain more of them: a=b=c gives the
        // key a and the value b=c. An empty value, as in a=, is accepted, but an empty key is
        // refused.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            throw UsageProblem("--param: '" + text + "' is not key=value");
        }
        params.emplace_back(text.substr(0, equals).c_str(), text.substr(equals + 1).c_str());
    }
    return params;
}

int Run(const Options& options) {
    // The times and parameters are read before EditDocument is called, so a mistake in them throws
    // before the document is touched.
    const std::int64_t start = ReadTimeOption("--start", options.start);
    if (start == orvtemporalxmp::TIME_UNSPECIFIED) {
        throw UsageProblem("--start: 'maximum' is not a time a marker can start at");
    }
    const std::int64_t duration =
        options.duration.empty() ? 0 : ReadTimeOption("--duration", options.duration);
    const std::vector<orvtemporalxmp::XMPCuePointParam> params = ReadParams(options.params);
    EditDocument(options.target, options.write, [&](orvtemporalxmp::XMPDocOpsTemporal& document) {
        // The first track of this name that FindTrack returns is used as it is; --type then
        // applies to the marker alone. When there is none, the new track takes its type from the
        // marker and gets the rate 1/1.
        auto track = FindTrack(document, options.track);
        if (track == document.TrackListIteratorEnd()) {
            document.AddTrack(
                options.track.c_str(),
                orvtemporalxmp::XMPTrack(options.track.c_str(), options.type.c_str(), 1, 1));
            // Looked up again because the iterator from before stood at the end of the list and
            // does not lead to the new track.
            track = FindTrack(document, options.track);
        }
        // Start and duration get separate rates, since the track's rate may hold one of them
        // exactly and not the other. This has to follow the creation of the track, whose rate is
        // compared.
        const XMPFrameRate startRate = OwnRateFor(start, *track);
        const XMPFrameRate durationRate = OwnRateFor(duration, *track);
        track->AddMarker(orvtemporalxmp::XMPTemporalMetadataInfo(
            options.name.c_str(), options.comment.c_str(), start, startRate.numerator,
            startRate.denominator, duration, durationRate.numerator, durationRate.denominator,
            options.type.c_str(), "", "", "", params, options.speaker.c_str(), ""));
        // The marker was added through the iterator, not through a call on the document, so the
        // document is told about the change here, before the edit returns.
        document.TrackListChanged();
    });
    return kExitSuccess;
}

} // namespace

Command AddAddMarkerCommand(CLI::App& app) {
    // The parser fills these fields after this function has returned, and Run reads them later
    // still. The callback returned below holds a share of the pointer, which keeps the fields
    // alive for as long as the command exists.
    auto options = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand("add-marker", "Add a marker to a track of the document");
    sub->add_option("TARGET", options->target, "An XMP sidecar or a media file")->required();
    sub->add_option("--track", options->track, "The track's name; made when there is none")
        ->required();
    sub->add_option("--start", options->start, "Where the marker starts (a time)")->required();
    sub->add_option("--duration", options->duration, "How long it lasts (a time; default 0)");
    sub->add_option("--name", options->name, "The marker's name")->required();
    sub->add_option("--comment", options->comment, "A comment");
    sub->add_option("--type", options->type, "The marker's type, e.g. Chapter or Speech");
    sub->add_option("--speaker", options->speaker, "Who speaks");
    sub->add_option("--param", options->params, "A cue point parameter key=value (repeatable)");
    AddWriteOptions(sub, &options->write, true);
    sub->footer("Times as seconds (12.5), timecode (00:01:02.500), frames (90f24) or ticks "
                "(123t).\nExample:\n  temporal-xmp add-marker clip.mp4 --track Chapters --start "
                "12.5 --duration 30 --name Intro --type Chapter");
    return {sub, [options] { return Run(*options); }};
}

} // namespace temporal_xmp
