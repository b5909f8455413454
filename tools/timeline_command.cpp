// temporal-xmp timeline FILE -o timeline.svg: the composition as a picture.
#include "commands.h"
#include "composition_input.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/timeline.h>

#include <memory>

namespace temporal_xmp {

// Registers the subcommand and returns it paired with the action that does its work. Nothing is
// read here: the action, when called, reads the composition, draws it as SVG and writes the
// result.
Command AddTimelineCommand(CLI::App& app) {
    auto options = std::make_shared<CompositionOptions>();
    CLI::App* sub = app.add_subcommand(
        "timeline", "Draw the composition as an SVG picture: a lane per track with its "
                    "markers, each nested document as a bar at its place");
    options->AddTo(sub, "The SVG file to write (default: standard output)");
    sub->footer("Example:\n  temporal-xmp timeline composition.xmp -o timeline.svg --start 10 "
                "--duration 20");
    // The shared pointer is captured by value, so the options outlive this function and the action
    // sees the values they hold when it runs.
    return Command{sub, [options] {
                       const Composition composition = ReadComposition(*options);
                       // The picture is complete before writing starts, so a failed drawing leaves
                       // an existing output untouched.
                       WriteOutputFile(options->output,
                                       orvtemporalxmp::DrawTimelineSVG(composition.collection,
                                                                       composition.timeline),
                                       {options->file});
                       return kExitSuccess;
                   }};
}

} // namespace temporal_xmp
