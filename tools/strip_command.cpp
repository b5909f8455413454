// strip TARGET: everything but the document's instance ID taken out of its XMP.
#include "commands.h"
#include "document_output.h"
#include "tool_errors.h"

#include <orvtemporalxmp/doc_ops_temporal.h>

#include <memory>
#include <string>

namespace temporal_xmp {

Command AddStripCommand(CLI::App& app) {
    struct Options {
        std::string target;
        WriteOptions write;
    };
    // Parsing fills these fields after this function has returned, so the closure shares their
    // ownership.
    auto options = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "strip", "Empty the XMP but for the document's instance ID (xmpMM:InstanceID)");
    sub->add_option("TARGET", options->target, "An XMP sidecar or a media file")->required();
    AddWriteOptions(sub, &options->write, true);
    sub->footer("Example:\n  temporal-xmp strip clip.mp4 --in-place");
    return {sub, [options] {
                // EditDocument gets the target and the write options and hands the document to the
                // callback, which makes the only change.
                EditDocument(options->target, options->write,
                             [](orvtemporalxmp::XMPDocOpsTemporal& document) {
                                 // Nothing is checked first, so unlike remove-marker, a document
                                 // with nothing to take out is not refused here.
                                 document.StripXMPExceptInstanceID();
                             });
                return kExitSuccess;
            }};
}

} // namespace temporal_xmp
