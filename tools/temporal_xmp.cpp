// temporal-xmp: the markers of media files and XMP sidecars, collected and written in the
// formats players, editors and spreadsheets read; and the library's self-check.
//
// main only parses the command line, runs the chosen subcommand and turns what escapes into
// one line on standard error and an exit status: 0 success, 1 an XMP_Error, a file problem or
// a self-check mismatch, 2 a bad command line, 3 anything else.
#include "commands.h"
#include "tool_errors.h"

#include <orvtemporalxmp/version.h>
#include <orvtemporalxmp/xmp_types.h>

#include <CLI/CLI.hpp>

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace temporal_xmp;

constexpr const char* kFooter =
    R"(Exit status: 0 success; 1 an XMP error, a file that cannot be read or
written, or a self-check mismatch; 2 a bad command line; 3 anything else.
Run "temporal-xmp SUBCOMMAND --help" for a subcommand's options and an example.)";

// A first argument that is neither a subcommand nor one of the few options the command takes
// before one (most often a file named without a subcommand) gets a message that says what to
// type, where CLI11 would only say that a subcommand is required.
bool IsUnknownFirstArgument(const CLI::App& app, int argc, char** argv, std::string* message) {
    if (argc < 2) {
        return false;
    }
    const std::string word = argv[1];
    if (word[0] == '-') {
        if (app.get_option_no_throw(word) != nullptr) {
            return false;
        }
        *message = "unknown option '" + word + "' (run temporal-xmp --help for the subcommands)";
        return true;
    }
    std::string names;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (sub->get_name() == word) {
            return false;
        }
        names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    *message = "'" + word + "' is not a subcommand (one of: " + names +
               "); to read a file, name a subcommand first, e.g. temporal-xmp collect " + word;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"temporal-xmp: the time-based metadata (markers, tracks, ingredients, pantry) "
                 "in the XMP of media files and sidecars",
                 "temporal-xmp"};
    app.set_version_flag("--version", std::string("temporal-xmp ") + ORVTEMPORALXMP_VERSION_STRING);
    app.require_subcommand(1);
    app.footer(kFooter);
    std::vector<Command> commands;
    commands.push_back(AddCollectCommand(app));
    commands.push_back(AddIndexCommand(app));
    commands.push_back(AddSearchCommand(app));
    AddSummaryCommands(app, &commands);
    commands.push_back(AddTimelineCommand(app));
    commands.push_back(AddViewCommand(app));
    commands.push_back(AddExampleCommand(app));
    commands.push_back(AddAddMarkerCommand(app));
    commands.push_back(AddRemoveMarkerCommand(app));
    commands.push_back(AddStripCommand(app));
    commands.push_back(AddImportCommand(app));
    commands.push_back(AddComposeCommand(app));
    commands.push_back(AddSelfCheckCommand(app));

    std::string unknown;
    if (IsUnknownFirstArgument(app, argc, argv, &unknown)) {
        ReportLine(unknown);
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and the version are printed in CLI11's own way and are a success; a bad command
        // line is one line like every other failure.
        if (error.get_exit_code() == 0) {
            return app.exit(error) == 0 ? kExitSuccess : kExitUsage;
        }
        ReportLine(std::string(error.what()) + " (see temporal-xmp --help)");
        return kExitUsage;
    }

    try {
        for (const Command& command : commands) {
            if (command.subcommand->parsed()) {
                return command.run();
            }
        }
        return kExitUsage;
    } catch (const UsageProblem& problem) {
        ReportLine(problem.what());
        return kExitUsage;
    } catch (const FileProblem& problem) {
        ReportLine(problem.what());
        return kExitFailure;
    } catch (const orvtemporalxmp::XMP_Error& error) {
        ReportLine("XMP error " + std::to_string(error.GetID()) + ": " + error.GetErrMsg());
        return kExitFailure;
    } catch (const std::exception& error) {
        ReportLine(error.what());
        return kExitInternalError;
    } catch (...) {
        ReportLine("an unknown failure");
        return kExitInternalError;
    }
}
