// temporal-xmp view FILE -o page.html: the composition as a page to browse.
#include "commands.h"
#include "composition_input.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/timeline.h>

#include <memory>

namespace temporal_xmp {

// Sets up the subcommand and hands it back with a deferred action, which turns the composition
// into one HTML page and writes it out. Failures leave the action as exceptions; the success
// status is returned only after the write has finished.
Command AddViewCommand(CLI::App& app) {
    auto options = std::make_shared<CompositionOptions>();
    CLI::App* sub = app.add_subcommand(
        "view", "Write one self-contained HTML page: the timeline picture over the table of "
                "collected markers, each tied to the other by a click, with a filter box");
    options->AddTo(sub, "The HTML file to write (default: standard output)");
    sub->footer("Example:\n  temporal-xmp view composition.xmp -o page.html");
    // Copying the pointer keeps the options alive after this function returns; a reference to the
    // local would dangle.
    return Command{sub, [options] {
                       const Composition composition = ReadComposition(*options);
                       // The input is passed along so that naming it as the output, even through a
                       // link, is refused before anything is written.
                       WriteOutputFile(options->output,
                                       orvtemporalxmp::MakeTimelinePage(composition.collection,
                                                                        composition.timeline),
                                       {options->file});
                       return kExitSuccess;
                   }};
}

} // namespace temporal_xmp
