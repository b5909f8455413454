// The summary as a person reads it: the info lines and the three listings.
#include "exchange/text_columns.h"

#include <orvtemporalxmp/document_summary.h>

#include <string>

namespace orvtemporalxmp {

namespace {

const char* KindName(XMPMediaKind kind) {
    // The switch has no default, so a compiler can warn when a new kind lacks a name. Unknown
    // leaves the switch and gets the text at the end.
    switch (kind) {
    case XMPMediaKind::Sidecar:
        return "XMP sidecar";
    case XMPMediaKind::JPEG:
        return "JPEG";
    case XMPMediaKind::PNG:
        return "PNG";
    case XMPMediaKind::ISOBaseMedia:
        return "ISO base media (MP4, MOV)";
    case XMPMediaKind::WAV:
        return "WAV";
    case XMPMediaKind::PDF:
        return "PDF";
    case XMPMediaKind::Unknown:
        break;
    }
    return "unknown (found by scanning)";
}

std::string OrNone(const std::string& text) {
    return text.empty() ? "(none)" : text;
}

// Whole rates print as one number and others as a fraction, without reducing: 25/1 gives "25",
// 30000/1001 gives "30000/1001", and 50/2 stays "50/2".
std::string Rate(std::int64_t numerator, std::int64_t denominator) {
    return denominator == 1 ? std::to_string(numerator)
                            : std::to_string(numerator) + "/" + std::to_string(denominator);
}

// The rows include the heading, so a size of one means that there is nothing to list, and the text
// in `none` replaces the lone heading.
std::string Listing(const std::vector<detail::TextRow>& rows, const char* none) {
    return rows.size() <= 1 ? std::string(none) + "\n" : detail::AlignColumns(rows);
}

} // namespace

std::string FormatDocumentInfo(const XMPDocumentSummary& summary,
                               const XMPPacketLocation* location) {
    std::vector<detail::TextRow> rows;
    // A null location leaves out the four container and packet rows; the rows about the document
    // follow either way.
    if (location != nullptr) {
        rows.push_back({"container:", KindName(location->kind)});
        rows.push_back({"packet:", location->description});
        rows.push_back({"packet size:", std::to_string(location->packet.size()) + " bytes"});
        rows.push_back({"packets found:", std::to_string(location->packetsFound)});
    }
    rows.push_back({"document ID:", OrNone(summary.documentID)});
    rows.push_back({"instance ID:", OrNone(summary.instanceID)});
    rows.push_back({"tracks:", std::to_string(summary.tracks.size())});
    // SummarizeDocument sums this over the document's own tracks; markers inside pantry items are
    // not part of it.
    rows.push_back({"markers:", std::to_string(summary.markerCount)});
    rows.push_back({"ingredients:", std::to_string(summary.ingredients.size())});
    rows.push_back({"pantry items:", std::to_string(summary.pantry.size())});
    // A document without ingredients has depth 0. One whose ingredients are all missing from the
    // pantry has depth 1, since such an ingredient still counts as a level.
    rows.push_back({"nesting depth:", std::to_string(summary.nestingDepth)});
    return detail::AlignColumns(rows);
}

std::string FormatTrackListing(const XMPDocumentSummary& summary) {
    std::vector<detail::TextRow> rows{{"NAME", "TYPE", "RATE", "MARKERS"}};
    for (const XMPTrackSummary& track : summary.tracks) {
        // A track stored without a frame rate was read as 1/1, so its rate shows as "1".
        rows.push_back({OrNone(track.name), OrNone(track.type),
                        Rate(track.frameRateNumerator, track.frameRateDenominator),
                        std::to_string(track.markerCount)});
    }
    return Listing(rows, "no tracks");
}

std::string FormatIngredientListing(const XMPDocumentSummary& summary) {
    // The cells pushed below must keep the order of these headings, as nothing but position ties a
    // value to its column.
    std::vector<detail::TextRow> rows{
        {"INSTANCE ID", "FROM PART", "TO PART", "MAPPING", "MASKED", "IN PANTRY", "FILE"}};
    for (const XMPIngredientSummary& ingredient : summary.ingredients) {
        rows.push_back({OrNone(ingredient.instanceID), OrNone(ingredient.fromPart),
                        OrNone(ingredient.toPart), OrNone(ingredient.partMapping),
                        ingredient.masked ? "yes" : "no", ingredient.inPantry ? "yes" : "no",
                        OrNone(ingredient.filePath)});
    }
    return Listing(rows, "no ingredients");
}

std::string FormatPantryListing(const XMPDocumentSummary& summary) {
    std::vector<detail::TextRow> rows{
        {"INSTANCE ID", "DOCUMENT ID", "TRACKS", "MARKERS", "INGREDIENTS"}};
    // The three counts cover what the item itself holds, not what its ingredients bring in turn.
    for (const XMPPantryItemSummary& item : summary.pantry) {
        rows.push_back({OrNone(item.instanceID), OrNone(item.documentID),
                        std::to_string(item.trackCount), std::to_string(item.markerCount),
                        std::to_string(item.ingredientCount)});
    }
    return Listing(rows, "no pantry items");
}

} // namespace orvtemporalxmp
