// collect FILE... [--start T] [--duration T] [--flags LIST] [--format F] [--kind chapters]
// [--rate R] [-o OUT] [--verbose]: every file's markers collected onto its timeline, with
// where each came from, in the format asked for.
//
// Arguments are read strictly before any file is touched, so that a typo costs no reading.
// Files are read one after another and each is let go once its result is written, so that the
// largest file, not the sum, bounds the memory; a single file's output is written as it is made.
// When any file fails, each failure is reported and nothing is written: a result that lacks a file
// must not look whole.
#include "commands.h"
#include "document_input.h"
#include "freed_memory.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/document_summary.h>
#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace temporal_xmp {

namespace {

using orvtemporalxmp::XMPExportFormat;

struct CollectOptions {
    std::vector<std::string> files;
    std::string start = "0";
    std::string duration = "maximum";
    std::string flags;
    std::string format = "table";
    std::string kind;
    std::string rate;
    std::string output;
    bool verbose = false;
};

struct CollectSettings {
    std::int64_t startTicks = 0;
    std::int64_t durationTicks = orvtemporalxmp::TIME_UNSPECIFIED;
    std::uint8_t flags = orvtemporalxmp::kCollect_DefaultFlags;
    XMPExportFormat format = XMPExportFormat::Table;
};

// Runs a strict reader of the library and turns its refusal into a bad command line that
// names the option.
template <typename Read> auto ReadArgument(const char* option, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const orvtemporalxmp::XMP_Error& error) {
        throw UsageProblem(std::string(option) + ": " + error.GetErrMsg());
    }
}

// Formats whose file holds one timeline: several inputs cannot share one output.
bool HoldsOneTimeline(XMPExportFormat format) {
    return format != XMPExportFormat::Table && format != XMPExportFormat::Json &&
           format != XMPExportFormat::JsonLines;
}

CollectSettings ReadSettings(const CollectOptions& options) {
    CollectSettings settings;
    orvtemporalxmp::XMPFrameRate rate;
    if (!options.rate.empty()) {
        rate = ReadArgument("--rate",
                            [&] { return orvtemporalxmp::ParseRateText(options.rate.c_str()); });
    }
    settings.startTicks = ReadArgument(
        "--start", [&] { return orvtemporalxmp::ParseTimeText(options.start.c_str(), rate); });
    settings.durationTicks = ReadArgument("--duration", [&] {
        return orvtemporalxmp::ParseTimeText(options.duration.c_str(), rate);
    });
    if (settings.durationTicks < 0) {
        throw UsageProblem("--duration: '" + options.duration +
                           "' is negative; a span runs forwards from --start");
    }
    if (!options.flags.empty()) {
        settings.flags = ReadArgument(
            "--flags", [&] { return orvtemporalxmp::ParseCollectorFlags(options.flags.c_str()); });
    }
    settings.format = ReadArgument(
        "--format", [&] { return orvtemporalxmp::ParseExportFormat(options.format.c_str()); });
    if (!options.kind.empty()) {
        if (options.kind != "chapters") {
            throw UsageProblem("--kind: '" + options.kind +
                               "' is not a kind (the kind is chapters)");
        }
        if (settings.format != XMPExportFormat::WebVTT &&
            settings.format != XMPExportFormat::WebVTTChapters) {
            throw UsageProblem("--kind chapters goes with --format webvtt");
        }
        settings.format = XMPExportFormat::WebVTTChapters;
    }
    if (std::count(options.files.begin(), options.files.end(), kStandardStream) > 1) {
        throw UsageProblem("standard input (-) can be read only once");
    }
    if (options.files.size() > 1 && HoldsOneTimeline(settings.format)) {
        throw UsageProblem("--format " + options.format +
                           " holds the markers of one file; name one file, or use table, json "
                           "or jsonl for several");
    }
    return settings;
}

struct FileResult {
    std::string name;
    orvtemporalxmp::XMPExportResult exported;
};

// A file read and collected: its tree let go, its reports kept for the export.
struct CollectedFile {
    std::string name;
    orvtemporalxmp::XMPProvenanceCollection collection;
};

// A file from this size on is held, parsed and collected in a heap readied for it; below, the
// 2 MiB pages would make a small run's memory larger, for no time to speak of.
constexpr std::size_t kLargeFileBytes = std::size_t{4} << 20;
// What collecting takes at its peak per byte of the file, with room: about 6.3 on large
// sidecars, 8 to 9 before the tree is trimmed away.
constexpr std::size_t kPeakPerFileByte = 12;

CollectedFile ReadAndCollect(const std::string& path, const CollectSettings& settings,
                             bool verbose) {
    const std::size_t fileSize = RegularFileSize(path);
    if (fileSize >= kLargeFileBytes) {
        // A media file may be far larger than the packet it holds, which is at most the limit.
        const std::size_t packetAtMost =
            std::min(fileSize, orvtemporalxmp::SXMPMeta::GetPacketSizeLimit());
        PrepareHeapFor(kPeakPerFileByte * packetAtMost);
    }
    DocumentInput input = ReadDocument(path, false);
    CollectedFile result{input.name, {}};
    try {
        orvtemporalxmp::XMPProvenanceWalk walk(settings.flags, input.meta, settings.startTicks,
                                               settings.durationTicks);
        // The tree is no longer needed; its pages go back before the records are made, so
        // that the records do not come on top of them at the peak.
        input.meta = orvtemporalxmp::SXMPMeta();
        ReturnFreedMemory();
        result.collection = walk.Take();
    } catch (const orvtemporalxmp::XMP_Error& error) {
        throw FileProblem(input.name, error.GetErrMsg());
    }
    if (verbose) {
        ReportLine(input.name + ": " + input.location.description + " (" +
                   std::to_string(input.location.packetsFound) + " found, " +
                   std::to_string(input.packetSize) + " bytes); " +
                   std::to_string(result.collection.size()) + " reports");
    }
    return result;
}

orvtemporalxmp::XMPExportOptions ExportOptionsFor(const std::string& name) {
    orvtemporalxmp::XMPExportOptions options;
    options.sourceName = name;
    return options;
}

FileResult CollectFile(const std::string& path, const CollectSettings& settings, bool verbose) {
    CollectedFile collected = ReadAndCollect(path, settings, verbose);
    // The reports Take let go lie between the texts the records took from them; their pages go
    // back before this file's whole output and the next file are made. A single file's output
    // is written in pieces and needs no more room, so it is not done there: giving back those
    // hundreds of thousands of small gaps a page at a time took 30 ms on a 50 MB packet, for
    // 2 MB.
    ReturnFreedMemory();
    FileResult result{collected.name, {}};
    try {
        result.exported = orvtemporalxmp::ExportCollection(collected.collection, settings.format,
                                                           ExportOptionsFor(collected.name));
    } catch (const orvtemporalxmp::XMP_Error& error) {
        throw FileProblem(collected.name, error.GetErrMsg());
    }
    return result;
}

void ReportNotes(const std::string& name, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        ReportLine(name + ": " + note);
    }
}

// One file: its output goes out as it is made rather than being held whole, for the output of
// a large file is several times the file. Nothing is written until the file is collected, and
// an output file that the export does not finish is not left behind.
int CollectOneFile(const CollectOptions& options, const CollectSettings& settings) {
    CollectedFile collected;
    try {
        collected = ReadAndCollect(options.files.front(), settings, options.verbose);
    } catch (const FileProblem& problem) {
        ReportLine(problem.what());
        return kExitFailure;
    }
    std::vector<std::string> notes;
    WriteOutputInPieces(options.output, options.files, [&](const OutputPieces& put) {
        try {
            notes = orvtemporalxmp::ExportCollection(collected.collection, settings.format,
                                                     ExportOptionsFor(collected.name), put);
        } catch (const orvtemporalxmp::XMP_Error& error) {
            throw FileProblem(collected.name, error.GetErrMsg());
        }
    });
    ReportNotes(collected.name, notes);
    KeepUntilExit(std::move(collected.collection));
    return kExitSuccess;
}

// One result per file: the per-file JSON objects in one array, JSON lines one after the
// other, tables each under the name of its file.
std::string Combine(const std::vector<FileResult>& results, XMPExportFormat format) {
    if (format == XMPExportFormat::Json) {
        std::vector<std::string> objects;
        for (const FileResult& result : results) {
            objects.push_back(result.exported.text);
        }
        return orvtemporalxmp::JoinJsonObjects(objects);
    }
    std::string text;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (format == XMPExportFormat::JsonLines) {
            text += results[i].exported.text;
        } else {
            text += (i == 0 ? "==> " : "\n==> ") + results[i].name + " <==\n" +
                    results[i].exported.text;
        }
    }
    return text;
}

int RunCollect(const CollectOptions& options) {
    const CollectSettings settings = ReadSettings(options);
    if (options.files.size() == 1) {
        return CollectOneFile(options, settings);
    }
    std::vector<FileResult> results;
    std::vector<std::string> failures;
    for (const std::string& file : options.files) {
        try {
            results.push_back(CollectFile(file, settings, options.verbose));
        } catch (const FileProblem& problem) {
            failures.push_back(problem.what());
        }
    }
    if (!failures.empty()) {
        for (const std::string& failure : failures) {
            ReportLine(failure);
        }
        return kExitFailure;
    }
    WriteOutputFile(options.output, Combine(results, settings.format), options.files);
    for (const FileResult& result : results) {
        ReportNotes(result.name, result.exported.notes);
    }
    return kExitSuccess;
}

constexpr const char* kCollectFooter =
    R"(Times: seconds (12.5), timecode (00:01:02.500; HH:MM:SS:FF with --rate), frames at a
rate (90f24, 1001f30000s1001), ticks (123t) or maximum.
Flags: base-report, component-reports, base-markers, ingredient-markers, ignore-mask,
normalize-reversed, skip-visited (default: the first four).
Formats: table, json, jsonl, csv, webvtt, webvtt-chapters, srt, ffmetadata, youtube,
podcast-chapters, otio. What a format cannot hold is adjusted and said on standard error.

Example:
  temporal-xmp collect movie.mp4 --start 00:00:10 --duration 30 --format webvtt -o movie.vtt)";

} // namespace

Command AddCollectCommand(CLI::App& app) {
    auto options = std::make_shared<CollectOptions>();
    CLI::App* sub = app.add_subcommand(
        "collect", "Collect the markers of a composition onto one timeline and export them");
    sub->add_option("FILE", options->files, "Media files or XMP sidecars; - reads standard input")
        ->required();
    sub->add_option("--start", options->start, "Start of the span to collect (default 0)");
    sub->add_option("--duration", options->duration,
                    "Length of the span to collect (default maximum: to the end)");
    sub->add_option("--flags", options->flags, "Collector flags by name, separated by commas");
    sub->add_option("--format", options->format, "Output format (default table)");
    sub->add_option("--kind", options->kind, "chapters: with --format webvtt, a chapters file");
    sub->add_option("--rate", options->rate,
                    "Frame rate for HH:MM:SS:FF times (25, 30000/1001, 30000s1001)");
    sub->add_option("-o", options->output,
                    "Write to this file (written whole, or not at all) instead of standard output");
    sub->add_flag("--verbose", options->verbose,
                  "Say on standard error where each packet was found and how many reports it gave");
    AddMaxPacketSizeOption(sub);
    sub->footer(kCollectFooter);
    return {sub, [options] { return RunCollect(*options); }};
}

} // namespace temporal_xmp
