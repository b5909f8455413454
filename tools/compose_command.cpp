// compose OUT --add SOURCE --to T[+D] --from T[+D] [--reversed] [--mask] [--clip] ...: a new
// document whose ingredients (and pantry) are the given sources, each placed as an editor
// would place a clip.
//
// The --add groups repeat, and each option belongs to the --add before it; CLI11 has no notion
// of such groups, so they are read from the arguments it leaves over.
#include "commands.h"
#include "document_input.h"
#include "document_output.h"
#include "marker_edit.h"
#include "tool_errors.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/xmp_types.h>

#include <memory>
#include <string>
#include <vector>

namespace temporal_xmp {

namespace {

// hasDuration tells an omitted duration from a written zero: "5" leaves it false, while "5+0" sets
// it with a duration of 0, so Run does not replace that zero with the other side's duration.
struct Span {
    std::int64_t start = 0;
    std::int64_t duration = 0;
    bool hasDuration = false;
};

// The times stay as text until Run reads them, and an empty text means the option was not given.
// Repeating an option within one group replaces its earlier value.
struct Placement {
    std::string source;
    std::string to;
    std::string from;
    bool reversed = false;
    bool mask = false;
    bool clip = false;
};

// "T" or "T+D": the start and the duration, each a time read strictly.
Span ReadSpan(const char* option, const std::string& text) {
    Span span;
    // The search starts at the second character, so a leading sign stays with the start: "0+10"
    // splits into "0" and "10", and "+5+10" into "+5" and "10". Without a separator the position
    // is npos, and substr then takes the whole text as the start.
    const std::size_t plus = text.find('+', 1);
    span.start = ReadTimeOption(option, text.substr(0, plus));
    if (plus != std::string::npos) {
        span.duration = ReadTimeOption(option, text.substr(plus + 1));
        span.hasDuration = true;
    }
    return span;
}

// Reads the words from left to right, with the last placement as the open group that options fill.
// Anything it cannot place is a UsageProblem, thrown before Run opens a source.
std::vector<Placement> ReadPlacements(const std::vector<std::string>& words) {
    std::vector<Placement> placements;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool takesValue = word == "--add" || word == "--to" || word == "--from";
        // This check is what keeps each words[++i] below within range. The next word is taken as
        // the value whatever it looks like, so "--to --mask" stores "--mask" as the time and
        // leaves ReadSpan to judge it.
        if (takesValue && i + 1 == words.size()) {
            throw UsageProblem(word + " needs a value");
        }
        if (word == "--add") {
            placements.emplace_back();
            placements.back().source = words[++i];
            continue;
        }
        // back() on an empty vector is undefined, so a word ahead of the first group has to be
        // refused here.
        if (placements.empty()) {
            throw UsageProblem("'" + word + "' comes before the first --add SOURCE");
        }
        Placement& placement = placements.back();
        if (word == "--to") {
            placement.to = words[++i];
        } else if (word == "--from") {
            placement.from = words[++i];
        } else if (word == "--reversed") {
            placement.reversed = true;
        } else if (word == "--mask") {
            placement.mask = true;
        } else if (word == "--clip") {
            placement.clip = true;
        } else {
            throw UsageProblem("compose does not take '" + word + "'");
        }
    }
    if (placements.empty()) {
        throw UsageProblem("compose needs at least one --add SOURCE --to T[+D] --from T[+D]");
    }
    // Completeness is checked only after the last word, because --to and --from may follow their
    // --add in either order. An empty value counts as not given.
    for (const Placement& placement : placements) {
        if (placement.to.empty() || placement.from.empty()) {
            throw UsageProblem("--add " + placement.source + " needs --to and --from");
        }
    }
    return placements;
}

struct Options {
    std::string output;
    bool force = false;
};

// Works in two passes: every span is read and completed first, then the sources are read and
// placed. A bad time in the last group therefore stops the command before the first source is
// read.
int Run(const Options& options, const std::vector<std::string>& extras) {
    const std::vector<Placement> placements = ReadPlacements(extras);
    struct Read {
        Span to;
        Span from;
    };
    // Runs parallel to placements: spans[i] holds the times of placements[i], which the second
    // loop relies on.
    std::vector<Read> spans;
    for (const Placement& placement : placements) {
        Read read{ReadSpan("--to", placement.to), ReadSpan("--from", placement.from)};
        // One duration serves both sides when only one is given.
        if (!read.to.hasDuration && !read.from.hasDuration) {
            throw UsageProblem("--add " + placement.source +
                               ": give a duration as --to T+D or --from T+D");
        }
        // With --to 0+10 --from 5, the second of these two steps gives from a duration of 10. At
        // most one of them applies, since the case with neither duration has already thrown. When
        // both are given they are kept as they stand, even if they differ.
        if (!read.to.hasDuration) {
            read.to.duration = read.from.duration;
        }
        if (!read.from.hasDuration) {
            read.from.duration = read.to.duration;
        }
        spans.push_back(read);
    }

    // Declared outside the try block because document works on it through a pointer and
    // SaveNewDocument needs it after document is gone.
    orvtemporalxmp::SXMPMeta meta;
    std::vector<std::string> inputs;
    const char* mimeType = "application/rdf+xml";
    try {
        orvtemporalxmp::XMPDocOpsTemporal document;
        document.NewXMP(&meta, mimeType);
        for (std::size_t i = 0; i < placements.size(); ++i) {
            const Placement& placement = placements[i];
            inputs.push_back(placement.source);
            // The source lives for one turn of the loop, so its tree is released before the next
            // source is read.
            DocumentInput source = ReadDocument(placement.source, false);
            // Each time at the smallest rate that holds it, so the placement is stored exactly.
            const auto rate = [](std::int64_t ticks) {
                return orvtemporalxmp::SmallestExactRate(ticks);
            };
            const Span& to = spans[i].to;
            const Span& from = spans[i].from;
            try {
                // Each of the four times is followed by the numerator and denominator of its own
                // rate, so a start and its duration may be stored at different rates. Swapping two
                // of these groups would still compile.
                document.AddIngredientXMPTemporal(
                    source.meta, to.start, rate(to.start).numerator, rate(to.start).denominator,
                    to.duration, rate(to.duration).numerator, rate(to.duration).denominator,
                    from.start, rate(from.start).numerator, rate(from.start).denominator,
                    from.duration, rate(from.duration).numerator, rate(from.duration).denominator,
                    placement.source.c_str(), "", placement.reversed ? "linear-reversed" : "linear",
                    placement.mask, placement.clip);
            } catch (const orvtemporalxmp::XMP_Error& error) {
                // Caught inside the loop so that the message names the source being placed; the
                // outer handler names the output instead.
                throw FileProblem(source.name, error.GetErrMsg());
            }
        }
        // Comes after the loop, once the document holds every ingredient.
        document.PrepareForSave(mimeType, options.output.c_str());
    } catch (const orvtemporalxmp::XMP_Error& error) {
        throw FileProblem(options.output, error.GetErrMsg());
    }
    // Reached only when every source was read and placed, so a failure on the third of three
    // sources saves nothing.
    SaveNewDocument(options.output, meta, options.force, inputs);
    return kExitSuccess;
}

} // namespace

Command AddComposeCommand(CLI::App& app) {
    // CLI11 keeps references to these fields and fills them during parsing, after this function
    // has returned. The copy of the pointer in the returned function keeps them alive until the
    // command has run.
    auto options = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand(
        "compose", "Write a new document whose ingredients are the given sources, placed in time");
    sub->add_option("OUT", options->output, "The XMP sidecar to write")->required();
    sub->add_flag("--force", options->force, "Replace OUT when it exists");
    AddMaxPacketSizeOption(sub);
    // The placement options are read from the arguments CLI11 leaves over, where each belongs
    // to the --add before it.
    sub->allow_extras();
    sub->footer("Placement, repeated for each source:\n"
                "  --add SOURCE   an XMP sidecar or media file to place\n"
                "  --to T[+D]     where it goes in the new document, and for how long\n"
                "  --from T[+D]   the part of the source it takes (one duration serves both)\n"
                "  --reversed     the part plays backwards\n"
                "  --mask         its markers are hidden from collection\n"
                "  --clip         the pantry keeps only the nested documents the part shows\n"
                "Example:\n  temporal-xmp compose edit.xmp --add a.mov --to 0+10 --from 5 "
                "--add b.wav --to 10+4 --from 0 --reversed");
    // remaining() has to be called when the command runs, since the leftover words exist only
    // after parsing. The app owns sub, so it must outlive the returned Command.
    return {sub, [options, sub] { return Run(*options, sub->remaining()); }};
}

} // namespace temporal_xmp
