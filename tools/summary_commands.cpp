// tracks, ingredients, pantry and info FILE: what one document holds, read through the
// library's summary and printed as it formats it.
#include "commands.h"
#include "document_input.h"
#include "tool_errors.h"
#include "tool_io.h"

#include <orvtemporalxmp/document_summary.h>
#include <orvtemporalxmp/xmp_types.h>

#include <memory>
#include <string>

namespace temporal_xmp {

namespace {

using orvtemporalxmp::XMPDocumentSummary;
using orvtemporalxmp::XMPPacketLocation;
using Formatter = std::string (*)(const XMPDocumentSummary&, const XMPPacketLocation&);

// Builds one subcommand that reads a document, summarizes it and prints the text. The four
// commands differ only in name, description, keepPacket and the formatter, and the closure carries
// the last two to the run.
Command AddSummaryCommand(CLI::App& app, const char* name, const char* description, bool keepPacket,
                          Formatter format) {
    // On the heap because CLI11 stores the argument through a reference at parsing, when this
    // function's locals are gone.
    auto file = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(name, description);
    sub->add_option("FILE", *file, "A media file or XMP sidecar; - reads standard input")
        ->required();
    AddMaxPacketSizeOption(sub);
    sub->footer(std::string("Example:\n  temporal-xmp ") + name + " movie.mp4");
    return {sub, [file, keepPacket, format] {
                // Outside the try below, so whatever ReadDocument throws goes on to main
                // unchanged.
                DocumentInput input = ReadDocument(*file, keepPacket);
                std::string text;
                try {
                    text = format(orvtemporalxmp::SummarizeDocument(input.meta), input.location);
                } catch (const orvtemporalxmp::XMP_Error& error) {
                    // Turned into a FileProblem so that the message names the input; main's own
                    // line for an XMP_Error gives only its number and text. The exit status is 1
                    // either way.
                    throw FileProblem(input.name, error.GetErrMsg());
                }
                // Reached only with the whole text in hand, so a document that cannot be
                // summarized prints no partial listing.
                WriteOutputFile(kStandardStream, text, {});
                return kExitSuccess;
            }};
}

} // namespace

// Appends to the caller's list, which main searches for the parsed subcommand; one registered with
// CLI11 but not added there would parse and then end as a usage error.
void AddSummaryCommands(CLI::App& app, std::vector<Command>* commands) {
    // The formatters capture nothing, which is what lets a lambda convert to the plain function
    // pointer that Formatter is.
    commands->push_back(AddSummaryCommand(
        app, "tracks", "List the document's tracks: name, type, frame rate, markers", false,
        [](const XMPDocumentSummary& summary, const XMPPacketLocation&) {
            return orvtemporalxmp::FormatTrackListing(summary);
        }));
    commands->push_back(AddSummaryCommand(
        app, "ingredients", "List the document's ingredients and the parts they place", false,
        [](const XMPDocumentSummary& summary, const XMPPacketLocation&) {
            return orvtemporalxmp::FormatIngredientListing(summary);
        }));
    commands->push_back(
        AddSummaryCommand(app, "pantry", "List the documents the pantry holds, with their counts",
                          false, [](const XMPDocumentSummary& summary, const XMPPacketLocation&) {
                              return orvtemporalxmp::FormatPantryListing(summary);
                          }));
    // The only one of the four that asks ReadDocument to keep the packet and that uses the
    // location; the others ignore that argument.
    commands->push_back(AddSummaryCommand(
        app, "info", "Say where the XMP packet was found, its size, the document's IDs and counts",
        true, [](const XMPDocumentSummary& summary, const XMPPacketLocation& location) {
            return orvtemporalxmp::FormatDocumentInfo(summary, &location);
        }));
}

} // namespace temporal_xmp
