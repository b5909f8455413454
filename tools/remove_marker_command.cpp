// remove-marker TARGET --track NAME (--name TEXT | --start T): the markers of a track that have
// that name or start there taken out; both given, a marker must match both.
#include "commands.h"
#include "document_output.h"
#include "marker_edit.h"
#include "tool_errors.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/track.h>

#include <memory>
#include <string>

namespace temporal_xmp {

namespace {

// Filled in by CLI11 while it parses. An empty name or start stands for an option that was not
// given.
struct Options {
    std::string target;
    std::string track;
    std::string name;
    std::string start;
    WriteOptions write;
};

int Run(const Options& options) {
    if (options.name.empty() && options.start.empty()) {
        throw UsageProblem("remove-marker needs --name or --start to say which marker");
    }
    // Decided on the text and not on the number, so a start that parses to 0 still counts as a
    // condition.
    const bool byStart = !options.start.empty();
    // Parsed before EditDocument is called, so a malformed time is refused as a usage problem
    // first.
    const std::int64_t start = byStart ? ReadTimeOption("--start", options.start) : 0;
    EditDocument(options.target, options.write, [&](orvtemporalxmp::XMPDocOpsTemporal& document) {
        auto track = FindTrack(document, options.track);
        if (track == document.TrackListIteratorEnd()) {
            throw FileProblem(options.target, "has no track named '" + options.track + "'");
        }
        int removed = 0;
        // The loop has no step of its own, because the body may remove the marker it stands on.
        for (auto marker = track->MarkerListIteratorBegin();
             marker != track->MarkerListIteratorEnd();) {
            const auto& info = marker->second;
            // A condition that was not given counts as met. With name Intro and start 500, a
            // marker Intro at 0 fails on the start, Outro at 500 fails on the name, and Intro at
            // 500 is removed.
            const bool matches =
                (!byStart || info.GetStartTime() == start) &&
                (options.name.empty() ||
                 options.name == info.GetMarkerFieldPtr(
                                     orvtemporalxmp::XMPTemporalMetadataInfo::kInfoField_Name));
            // Taken before the removal, since the iterator of a removed marker can no longer be
            // advanced.
            auto next = std::next(marker);
            if (matches) {
                track->RemoveMarker(marker);
                ++removed;
            }
            marker = next;
        }
        // A request that matches nothing is an error with exit status 1, not a silent success.
        if (removed == 0) {
            throw FileProblem(options.target, "track '" + options.track + "' has no such marker");
        }
        // The markers were removed through the track, not through the document, so the document is
        // told once, after the last removal.
        document.TrackListChanged();
    });
    return kExitSuccess;
}

} // namespace

Command AddRemoveMarkerCommand(CLI::App& app) {
    // Shared with the returned closure: CLI11 keeps references to these fields and writes them
    // during parsing, after this function has returned.
    auto options = std::make_shared<Options>();
    CLI::App* sub =
        app.add_subcommand("remove-marker", "Remove the markers of a track with a name or start");
    sub->add_option("TARGET", options->target, "An XMP sidecar or a media file")->required();
    sub->add_option("--track", options->track, "The track's name")->required();
    sub->add_option("--name", options->name, "Remove the markers of this name");
    sub->add_option("--start", options->start, "Remove the markers that start at this time");
    AddWriteOptions(sub, &options->write, true);
    sub->footer("Example:\n  temporal-xmp remove-marker clip.xmp --track Chapters --name Intro");
    return {sub, [options] { return Run(*options); }};
}

} // namespace temporal_xmp
