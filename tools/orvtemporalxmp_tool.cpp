// orvtemporalxmp-tool: command-line front end of the library.
//
//   orvtemporalxmp-tool self-check [--general] [--performance]
//
// The self-check prints its report to standard output; without either option it runs both
// parts, the general one first. Errors go to standard error.
#include <orvtemporalxmp/self_check.h>
#include <orvtemporalxmp/xmp_types.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitXmpError = 1;      // the library reported an XMP_Error
constexpr int kExitUsage = 2;         // the command line could not be understood
constexpr int kExitInternalError = 3; // anything else that escaped (out of memory, ...)

int RunSelfCheck(bool general, bool performance) {
    if (!general && !performance) {
        orvtemporalxmp::RunAllTests();
        return kExitSuccess;
    }
    if (general) {
        orvtemporalxmp::RunGeneralTest();
    }
    if (performance) {
        orvtemporalxmp::RunPerformanceTest();
    }
    return kExitSuccess;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Time-based metadata in XMP: tracks, ingredients, pantry and collector"};
    app.require_subcommand(1);
    bool general = false;
    bool performance = false;
    CLI::App* selfCheck =
        app.add_subcommand("self-check", "Run the library's self-check and print its report");
    selfCheck->add_flag("--general", general, "Run the general part (every feature)");
    selfCheck->add_flag("--performance", performance, "Run the performance part (timings)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // exit() prints help or the error in CLI11's own way; help is a success.
        return app.exit(error) == 0 ? kExitSuccess : kExitUsage;
    }

    try {
        if (selfCheck->parsed()) {
            return RunSelfCheck(general, performance);
        }
        return kExitUsage;
    } catch (const orvtemporalxmp::XMP_Error& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "orvtemporalxmp-tool: XMP error %d: %s\n", error.GetID(),
                     error.GetErrMsg());
        return kExitXmpError;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "orvtemporalxmp-tool: %s\n", error.what());
        return kExitInternalError;
    }
}
