// A document's summary and its listings, and collector flags read by name.
#include "collector/collector_fixture.h"

#include <orvtemporalxmp/document_summary.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

// T places A (masked) and X (not in the pantry); A places N; N places A again, a cycle the
// depth must end.
SXMPMeta Nested() {
    // Each document lists its id, then its tracks, then its ingredients. An ingredient gives the
    // source part before the destination part, so X has no source part and lands on 20..25 s.
    SXMPMeta meta = BuildComposition(
        {"T",
         {{"Chapters", {{"one", "0", "10"}, {"two", "10", "5"}}, "f25", "Chapter"},
          {"Notes", {{"aside", "3", nullptr}}, "f30000s1001"}},
         {{"A", "time:0d10", "time:0d10", "linear", "All"}, {"X", nullptr, "time:20d5"}}},
        {{"A", {{"Voices", {{"hello", "1", "1"}}}}, {{"N"}}},
         {"N", {{"Deep", {{"d1", "0", "1"}, {"d2", "1", "1"}}}}, {{"A"}}}});
    meta.SetProperty(kXMP_NS_XMP_MM, "DocumentID", "xmp.did:T");
    return meta;
}

// Counts belong to one document at a time: T's total of 3 markers is 2 chapters and 1 note,
// without the 1 marker in A or the 2 in N.
TEST(DocumentSummary, CountsTheDocumentAndItsPantry) {
    const SXMPMeta meta = Nested();
    // The metadata is serialised before and after the call, so that even a property added or
    // reordered while reading shows up as a difference.
    std::string before;
    meta.SerializeToString(&before);

    const XMPDocumentSummary summary = SummarizeDocument(meta);

    std::string after;
    meta.SerializeToString(&after);
    EXPECT_EQ(after, before) << "summarising must not change the metadata";
    EXPECT_EQ(summary.documentID, "xmp.did:T");
    EXPECT_EQ(summary.instanceID, "T");
    ASSERT_EQ(summary.tracks.size(), 2u);
    EXPECT_EQ(summary.tracks[0].name, "Chapters");
    EXPECT_EQ(summary.tracks[0].type, "Chapter");
    EXPECT_EQ(summary.tracks[0].frameRateNumerator, 25);
    EXPECT_EQ(summary.tracks[0].markerCount, 2u);
    EXPECT_EQ(summary.tracks[1].frameRateNumerator, 30000);
    EXPECT_EQ(summary.tracks[1].frameRateDenominator, 1001);
    EXPECT_EQ(summary.markerCount, 3u);

    // Ingredients keep the order in which T places them, and the checks below index by it. X is
    // still listed although the pantry has no entry for it; only inPantry tells the two apart.
    ASSERT_EQ(summary.ingredients.size(), 2u);
    EXPECT_EQ(summary.ingredients[0].instanceID, "A");
    EXPECT_EQ(summary.ingredients[0].fromPart, "time:0d10");
    EXPECT_TRUE(summary.ingredients[0].masked);
    EXPECT_TRUE(summary.ingredients[0].inPantry);
    EXPECT_EQ(summary.ingredients[1].toPart, "time:20d5");
    EXPECT_FALSE(summary.ingredients[1].masked);
    EXPECT_FALSE(summary.ingredients[1].inPantry);

    ASSERT_EQ(summary.pantry.size(), 2u);
    EXPECT_EQ(summary.pantry[0].instanceID, "A");
    EXPECT_EQ(summary.pantry[0].markerCount, 1u);
    EXPECT_EQ(summary.pantry[0].ingredientCount, 1u);
    EXPECT_EQ(summary.pantry[1].instanceID, "N");
    EXPECT_EQ(summary.pantry[1].trackCount, 1u);
    EXPECT_EQ(summary.pantry[1].markerCount, 2u);
    // T -> A -> N, and N's way back to A ends the chain.
    EXPECT_EQ(summary.nestingDepth, 3u);
}

// Depth counts placements along a chain, not documents. In the branching case T to A gives 1,
// while T to B to C to D gives 3, and D counts although the pantry does not hold it.
TEST(DocumentSummary, NestingDepthFollowsTheLongestChain) {
    struct Case {
        const char* note;
        DocDesc top;
        std::vector<DocDesc> pantry;
        std::size_t depth;
    };
    // The pantry is a flat list whatever the nesting, so B, C and A stand side by side and are
    // linked only by the ids their ingredients name.
    const Case cases[] = {
        {"no ingredients", {"T"}, {}, 0},
        {"an ingredient outside the pantry is one level", {"T", {}, {{"X"}}}, {}, 1},
        {"a pantry item without ingredients", {"T", {}, {{"A"}}}, {{"A"}}, 1},
        {"the longer of two branches",
         {"T", {}, {{"A"}, {"B"}}},
         {{"A"}, {"B", {}, {{"C"}}}, {"C", {}, {{"D"}}}},
         3},
        {"a document that places itself", {"T", {}, {{"T"}}}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(SummarizeDocument(BuildComposition(c.top, c.pantry)).nestingDepth, c.depth);
    }
}

// D0 places D1, D1 places D2 and so on to D3000, which places nothing, giving 3000 placements
// among 3001 documents. A walk that used a call frame or more for each level would be at risk
// here.
TEST(DocumentSummary, DeepPantryChainDoesNotExhaustTheStack) {
    constexpr int kDepth = 3000;
    // All ids are stored before the first c_str() is taken. Growing the vector later could move
    // the strings and leave those pointers dangling.
    std::vector<std::string> ids;
    for (int i = 0; i <= kDepth; ++i) {
        ids.push_back("D" + std::to_string(i));
    }
    std::vector<DocDesc> pantry;
    for (int i = 1; i <= kDepth; ++i) {
        DocDesc doc{ids[i].c_str()};
        // The last document has no successor; without this test ids[i + 1] would read past the end
        // at i = 3000.
        if (i < kDepth) {
            doc.ingredients.push_back({ids[i + 1].c_str()});
        }
        pantry.push_back(doc);
    }
    const SXMPMeta meta = BuildComposition({ids[0].c_str(), {}, {{ids[1].c_str()}}}, pantry);
    EXPECT_EQ(SummarizeDocument(meta).nestingDepth, static_cast<std::size_t>(kDepth));
}

// Column widths follow the longest cell, so the expected text changes in every row when a longer
// value is added to Nested().
TEST(DocumentListing, ListsAlignedColumnsAndSaysWhenEmpty) {
    const XMPDocumentSummary summary = SummarizeDocument(Nested());
    // A whole rate is printed without its denominator, as 25, while 30000/1001 keeps both parts.
    // An absent text value becomes (none), so a column is never blank.
    EXPECT_EQ(FormatTrackListing(summary), "NAME      TYPE     RATE        MARKERS\n"
                                           "Chapters  Chapter  25          2\n"
                                           "Notes     (none)   30000/1001  1\n");
    EXPECT_EQ(FormatIngredientListing(summary),
              "INSTANCE ID  FROM PART  TO PART    MAPPING  MASKED  IN PANTRY  FILE\n"
              "A            time:0d10  time:0d10  linear   yes     yes        (none)\n"
              "X            (none)     time:20d5  (none)   no      no         (none)\n");
    EXPECT_EQ(FormatPantryListing(summary),
              "INSTANCE ID  DOCUMENT ID  TRACKS  MARKERS  INGREDIENTS\n"
              "A            (none)       1       1        1\n"
              "N            (none)       1       2        1\n");

    // Metadata with nothing in it must still summarise without an error, and each listing then
    // gives a sentence in place of a lone header.
    const XMPDocumentSummary empty = SummarizeDocument(SXMPMeta());
    EXPECT_EQ(FormatTrackListing(empty), "no tracks\n");
    EXPECT_EQ(FormatIngredientListing(empty), "no ingredients\n");
    EXPECT_EQ(FormatPantryListing(empty), "no pantry items\n");
}

TEST(DocumentListing, InfoNamesWhereThePacketWasFound) {
    XMPPacketLocation location;
    location.kind = XMPMediaKind::JPEG;
    // Only the length of the packet reaches the output, so spaces will do; the 1234 bytes reported
    // below are this string's size.
    location.packet = std::string(1234, ' ');
    location.packetsFound = 1;
    location.description = "JPEG APP1 segment at byte 20";
    EXPECT_EQ(FormatDocumentInfo(SummarizeDocument(Nested()), &location),
              "container:      JPEG\n"
              "packet:         JPEG APP1 segment at byte 20\n"
              "packet size:    1234 bytes\n"
              "packets found:  1\n"
              "document ID:    xmp.did:T\n"
              "instance ID:    T\n"
              "tracks:         2\n"
              "markers:        3\n"
              "ingredients:    2\n"
              "pantry items:   2\n"
              "nesting depth:  3\n");
    // A null location means the metadata did not come from a scanned container. The container line
    // is then left out, not shown as (none), whereas a missing instance ID is still named.
    const std::string bare = FormatDocumentInfo(SummarizeDocument(SXMPMeta()), nullptr);
    EXPECT_EQ(bare.find("container:"), std::string::npos);
    EXPECT_NE(bare.find("instance ID:    (none)\n"), std::string::npos) << bare;
}

// The names are joined by commas and their bits combined with OR, so order does not matter and a
// repeated name changes nothing.
TEST(CollectorFlagNames, ReadEachNameAndRefuseOthersQuotingThem) {
    struct Good {
        const char* names;
        std::uint8_t flags;
    };
    const Good good[] = {
        {"base-report", kCollect_BaseDocumentReport},
        {"component-reports", kCollect_ComponentReports},
        {"base-markers", kCollect_BaseMarkers},
        {"ingredient-markers", kCollect_IngredientMarkers},
        {"ignore-mask", kCollect_IgnoreMaskMarkers},
        {"normalize-reversed", kCollect_NormalizeReversed},
        {"skip-visited", kCollect_SkipVisitedParts},
        {"base-markers,ingredient-markers,base-markers",
         kCollect_BaseMarkers | kCollect_IngredientMarkers},
        {"base-report,component-reports,base-markers,ingredient-markers", kCollect_DefaultFlags},
    };
    for (const Good& c : good) {
        EXPECT_EQ(ParseCollectorFlags(c.names), c.flags) << c.names;
    }

    struct Bad {
        const char* names;
        const char* quoted;
    };
    // Matching is exact: upper case is refused, and a space after a comma counts as part of the
    // name. A comma at either end leaves an empty name, which is an error and is not skipped.
    const Bad bad[] = {
        {"", "no collector flag"},
        {"bogus", "'bogus' is not a collector flag"},
        {"Base-Report", "'Base-Report' is not"},
        {"base-report,", "an empty name in the collector flags 'base-report,'"},
        {",base-report", "an empty name"},
        {"base-report, base-markers", "' base-markers' is not"},
    };
    for (const Bad& c : bad) {
        try {
            ParseCollectorFlags(c.names);
            // Reached only when the call above did not throw; without it, a wrongly accepted name
            // would pass unnoticed.
            ADD_FAILURE() << "accepted '" << c.names << "'";
        } catch (const XMP_Error& error) {
            EXPECT_EQ(error.GetID(), kXMPErr_BadParam) << c.names;
            const std::string message = error.GetErrMsg();
            EXPECT_NE(message.find(c.quoted), std::string::npos) << message;
            // skip-visited is in none of the bad inputs, so finding it shows that the message also
            // lists the names that are accepted.
            EXPECT_NE(message.find("skip-visited"), std::string::npos) << message;
        }
    }
    EXPECT_THROW(ParseCollectorFlags(nullptr), XMP_Error);
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture
