// What a document holds, in brief: its identity, its tracks, ingredients and pantry, and how
// deep its nesting goes; and the listings a person reads of each.
//
// The summary reads the XMP as the document and the collector read it, without changing the
// metadata object it is given.
#ifndef ORVTEMPORALXMP_DOCUMENT_SUMMARY_H
#define ORVTEMPORALXMP_DOCUMENT_SUMMARY_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp {

struct XMPTrackSummary {
    std::string name;
    std::string type;
    std::int64_t frameRateNumerator = 0;
    std::int64_t frameRateDenominator = 0;
    std::size_t markerCount = 0;
};

struct XMPIngredientSummary {
    std::string instanceID; // stRef fields as stored
    std::string documentID;
    std::string filePath;
    std::string fromPart;
    std::string toPart;
    std::string partMapping;
    bool masked = false;   // stRef:maskMarkers says "All"
    bool inPantry = false; // the document's pantry holds the ingredient's XMP
};

struct XMPPantryItemSummary {
    std::string instanceID;
    std::string documentID;
    std::size_t trackCount = 0;
    std::size_t markerCount = 0;
    std::size_t ingredientCount = 0;
};

struct XMPDocumentSummary {
    std::string documentID; // xmpMM:DocumentID and xmpMM:InstanceID, "" when absent
    std::string instanceID;
    std::vector<XMPTrackSummary> tracks;
    std::vector<XMPIngredientSummary> ingredients;
    std::vector<XMPPantryItemSummary> pantry; // in item order
    std::size_t markerCount = 0;              // in the document's own tracks
    // The longest chain of ingredients from the document down through the documents its
    // pantry holds: 0 without ingredients, 1 when no ingredient has ingredients of its own in
    // the pantry, and so on. A chain that comes back to a document already on it ends there.
    std::size_t nestingDepth = 0;
};

// Summarises `meta`. Throws what reading the document's lists throws (XMP_Error).
ORVTEMPORALXMP_API XMPDocumentSummary SummarizeDocument(const SXMPMeta& meta);

// "name: value" lines for a person: where the packet was found (when `location` is not null),
// its size, the IDs and the counts.
ORVTEMPORALXMP_API std::string FormatDocumentInfo(const XMPDocumentSummary& summary,
                                                  const XMPPacketLocation* location);
// One line per track, ingredient or pantry item under a heading of column names, columns
// separated by two spaces; a line saying there are none for an empty list.
ORVTEMPORALXMP_API std::string FormatTrackListing(const XMPDocumentSummary& summary);
ORVTEMPORALXMP_API std::string FormatIngredientListing(const XMPDocumentSummary& summary);
ORVTEMPORALXMP_API std::string FormatPantryListing(const XMPDocumentSummary& summary);

// Reads collector flags by name, separated by commas: "base-report", "component-reports",
// "base-markers", "ingredient-markers", "ignore-mask", "normalize-reversed", "skip-visited"
// (the kCollect_ constants, in that order). An empty list, an empty name or a name not in
// the list: XMP_Error kXMPErr_BadParam quoting it.
ORVTEMPORALXMP_API std::uint8_t ParseCollectorFlags(const char* names);
// The flags the three-argument collector constructor uses: both kinds of reports and markers.
constexpr std::uint8_t kCollect_DefaultFlags = kCollect_BaseDocumentReport |
                                               kCollect_ComponentReports | kCollect_BaseMarkers |
                                               kCollect_IngredientMarkers;

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_DOCUMENT_SUMMARY_H
