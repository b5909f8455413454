// The subcommands. Each Add... function declares its subcommand with its options on `app` and
// returns it with the function that runs it once the command line has been parsed.
#ifndef TEMPORAL_XMP_COMMANDS_H
#define TEMPORAL_XMP_COMMANDS_H

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

namespace temporal_xmp {

struct Command {
    CLI::App* subcommand = nullptr;
    std::function<int()> run; // answers the exit status
};

Command AddSelfCheckCommand(CLI::App& app);
Command AddCollectCommand(CLI::App& app);
Command AddIndexCommand(CLI::App& app);
Command AddSearchCommand(CLI::App& app);
// Commands that change a document: they write where document_output.h says.
Command AddStripCommand(CLI::App& app);
Command AddImportCommand(CLI::App& app);
Command AddAddMarkerCommand(CLI::App& app);
Command AddRemoveMarkerCommand(CLI::App& app);
// A new document made of placed sources.
Command AddComposeCommand(CLI::App& app);
// tracks, ingredients, pantry and info.
void AddSummaryCommands(CLI::App& app, std::vector<Command>* commands);
Command AddTimelineCommand(CLI::App& app);
Command AddViewCommand(CLI::App& app);
Command AddExampleCommand(CLI::App& app);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_COMMANDS_H
