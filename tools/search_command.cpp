// search ARCHIVE QUERY [--speaker S] [--type T] [--format table|json] [--limit N]: the markers
// of an index whose name, comment or speaker hold every word of the query.
#include "commands.h"
#include "index_database.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/archive_index.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace temporal_xmp {

namespace {

// The initial values of format and limit are what a search uses when those options are left out.
struct SearchOptions {
    std::string archive;
    std::string query;
    std::string speaker;
    std::string type;
    std::string format = "table";
    std::size_t limit = 1000;
};

int RunSearch(const SearchOptions& options) {
    // Checked here and not by CLI11, before the index is touched, so a wrong format is reported
    // even when the archive is missing too. The comparison is case-sensitive: "JSON" is refused.
    if (options.format != "table" && options.format != "json") {
        throw UsageProblem("--format: \"" + options.format + "\" is not table or json");
    }
    // A directory is refused here just as a missing path is, with exit status 1.
    if (!std::filesystem::is_regular_file(options.archive)) {
        throw FileProblem(options.archive, "no such index");
    }
    IndexDatabase database(options.archive, false);
    SearchFilter filter;
    // An option left out leaves the filter's field as SearchFilter sets it up, instead of asking
    // for markers whose speaker is the empty text. The type below is handled alike.
    if (!options.speaker.empty()) {
        filter.speaker = options.speaker;
    }
    if (!options.type.empty()) {
        filter.type = options.type;
    }
    filter.limit = options.limit;
    const auto hits = database.Search(options.query, filter);
    // The hits are formatted into one complete string before anything is written, so a failure
    // while formatting leaves no partial table or JSON on standard output.
    WriteOutputFile(kStandardStream,
                    options.format == "json" ? orvtemporalxmp::FormatArchiveHitsJson(hits)
                                             : orvtemporalxmp::FormatArchiveHitsTable(hits),
                    {});
    return kExitSuccess;
}

} // namespace

Command AddSearchCommand(CLI::App& app) {
    auto options = std::make_shared<SearchOptions>();
    CLI::App* sub = app.add_subcommand(
        "search", "Find the markers of an index whose text holds every word of the query");
    sub->add_option("ARCHIVE", options->archive, "An index written by temporal-xmp index")
        ->required();
    sub->add_option("QUERY", options->query, "Words, all of which a marker must hold")->required();
    sub->add_option("--speaker", options->speaker, "Only markers of this speaker");
    sub->add_option("--type", options->type, "Only markers of this type (e.g. Speech, Chapter)");
    sub->add_option("--format", options->format, "table (default) or json");
    // The range check runs during parsing, so 0 or anything above 1073741824 ends as a bad command
    // line and never reaches RunSearch.
    sub->add_option("--limit", options->limit, "At most this many hits (default 1000)")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 30));
    sub->footer("Example:\n  temporal-xmp search archive.sqlite \"budget meeting\" --speaker Ann");
    // The closure's copy of the pointer keeps the options alive until main runs the command.
    return {sub, [options] { return RunSearch(*options); }};
}

} // namespace temporal_xmp
