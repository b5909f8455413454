// self-check [--general] [--performance]: the library's self-check, with the count of its
// verdicts after the report; any mismatch fails the command.
#include "commands.h"
#include "tool_errors.h"

#include <orvtemporalxmp/self_check.h>

#include <cstdio>
#include <memory>

namespace temporal_xmp {

namespace {
// Both flags false means that no part was singled out, not that nothing is to run.
struct SelfCheckOptions {
    bool general = false;
    bool performance = false;
};
} // namespace

Command AddSelfCheckCommand(CLI::App& app) {
    // Held by the closure as well, because the flags are set at parsing and read only when the
    // command runs.
    auto options = std::make_shared<SelfCheckOptions>();
    CLI::App* sub = app.add_subcommand(
        "self-check", "Run the library's self-check and print its report (both parts by default)");
    sub->add_flag("--general", options->general, "Run the general part (every feature)");
    sub->add_flag("--performance", options->performance, "Run the performance part (timings)");
    sub->footer("Example:\n  temporal-xmp self-check --general");
    return {sub, [options] {
                using orvtemporalxmp::XMPSelfCheckParts;
                XMPSelfCheckParts parts = XMPSelfCheckParts::All;
                // Only one flag on its own narrows the run. Neither (false, false) and both (true,
                // true) compare equal and keep All; --general alone gives true != false and
                // selects General.
                if (options->general != options->performance) {
                    parts = options->general ? XMPSelfCheckParts::General
                                             : XMPSelfCheckParts::Performance;
                }
                const orvtemporalxmp::XMPSelfCheckCounts counts =
                    orvtemporalxmp::RunSelfCheck(parts);
                std::printf("%zu OK, %zu MISMATCH\n", counts.ok, counts.mismatch);
                // Output to a pipe or a file is buffered, so the count is pushed out before the
                // exit status is returned.
                std::fflush(stdout);
                return counts.mismatch == 0 ? kExitSuccess : kExitFailure;
            }};
}

} // namespace temporal_xmp
