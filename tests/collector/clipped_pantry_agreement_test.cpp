// A clipped pantry keeps exactly the nested documents whose markers the collector can show:
// both walks go down through a placement by the same rule, so nothing the collector would
// report is dropped and nothing is kept that it cannot show.
#include "collector/collector_fixture.h"
#include "document/document_fixture.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::string Part(std::int64_t start, std::int64_t duration) {
    std::string part;
    XMPDocOpsTemporal::CreatePartString(&part, start, 1, 1, duration, 1, 1, U, "");
    return part;
}

struct Clip {
    const char* id;
    std::int64_t toStart;
    std::int64_t toDuration;
    std::int64_t fromStart;
    std::int64_t fromDuration;
    bool reversed = false;
    std::vector<Clip> nested{}; // the clip's own ingredients
};

// One marker from far before 0 to well after it: whatever stretch of the document a placement
// uses, the marker covers it, so the document shows a marker wherever it is seen at all.
const TrackDesc kEverywhere{"t", {{"everywhere", "-36000000", "maximum"}}};

struct Parts {
    std::deque<std::string> strings; // keeps the texts the descriptions point to
    std::vector<DocDesc> pantry;
};

// Describes the clips as ingredients of a document, and files each clip's document, with its
// marker and its own clips, in `parts`.
std::vector<IngredientDesc> Describe(const std::vector<Clip>& clips, Parts* parts) {
    std::vector<IngredientDesc> ingredients;
    for (const Clip& clip : clips) {
        parts->strings.push_back(Part(clip.fromStart, clip.fromDuration));
        const char* from = parts->strings.back().c_str();
        parts->strings.push_back(Part(clip.toStart, clip.toDuration));
        const char* to = parts->strings.back().c_str();
        ingredients.push_back(
            IngredientDesc{clip.id, from, to, clip.reversed ? "linear-reversed" : "linear"});
        parts->pantry.push_back(DocDesc{clip.id, {kEverywhere}, Describe(clip.nested, parts)});
    }
    return ingredients;
}

// The composition "I" holding `clips`, added at `placement` to a new document.
SXMPMeta Compose(const Clip& placement, const std::vector<Clip>& clips, bool clipPantry) {
    Parts parts;
    const std::vector<IngredientDesc> ingredients = Describe(clips, &parts);
    const SXMPMeta ingredient = BuildComposition(DocDesc{"I", {}, ingredients}, parts.pantry);

    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    doc.AddIngredientXMPTemporal(ingredient, placement.toStart, 1, 1, placement.toDuration, 1, 1,
                                 placement.fromStart, 1, 1, placement.fromDuration, 1, 1, "I.mov",
                                 "", placement.reversed ? "linear-reversed" : "linear", false,
                                 clipPantry);
    doc.PrepareForSave("video/mp4");
    return meta;
}

std::set<std::string> ShownDocuments(const std::vector<Row>& rows) {
    std::set<std::string> ids;
    for (const Row& row : rows) {
        ids.insert(row.containingID);
    }
    return ids;
}

TEST(ClippedPantryAgreement, KeepsExactlyTheDocumentsTheCollectorShows) {
    const std::int64_t s = Sec(1);
    struct Case {
        const char* note;
        Clip placement; // of I in the new document; its id is unused
        std::vector<Clip> clips;
        std::set<std::string> kept;
    };
    const Case cases[] = {
        {"forward, reversed, zero-length, disjoint and touching",
         {"", 0, 100 * s, 0, 100 * s},
         {{"forward", 10 * s, 10 * s, 0, 10 * s},
          {"reversed", 20 * s, 10 * s, 0, 10 * s, true},
          {"instant", 30 * s, 10 * s, 5 * s, 0},
          {"after", 200 * s, 10 * s, 0, 10 * s},
          {"touchesEnd", 100 * s, 10 * s, 0, 10 * s},
          {"touchesStart", -10 * s, 10 * s, 0, 10 * s},
          // Its tail lies past the end of I's stretch: a clip there is inside its document
          // but outside the window.
          {"straddles",
           95 * s,
           10 * s,
           0,
           10 * s,
           false,
           {{"straddlesHead", 0, 2 * s, 0, 2 * s}, {"straddlesTail", 7 * s, 2 * s, 0, 2 * s}}}},
         {"forward", "reversed", "instant", "straddles", "straddlesHead"}},
        {"a narrow stretch of I, one level further down",
         {"", 0, 20 * s, 50 * s, 20 * s},
         {{"early", 10 * s, 10 * s, 0, 10 * s},
          {"inside",
           55 * s,
           10 * s,
           0,
           10 * s,
           false,
           {{"deepInside", 0, 5 * s, 0, 5 * s}, {"deepAfter", 10 * s, 5 * s, 0, 5 * s}}}},
         {"inside", "deepInside"}},
        {"I reversed and stretched twice",
         {"", 0, 40 * s, 0, 20 * s, true},
         {{"front", 0, 5 * s, 0, 5 * s},
          {"back", 15 * s, 5 * s, 0, 5 * s},
          {"past", 20 * s, 5 * s, 0, 5 * s}},
         {"front", "back"}},
        {"a zero-length stretch of I holds one instant",
         {"", 0, 10 * s, 5 * s, 0},
         {{"across", 4 * s, 2 * s, 0, 2 * s},
          {"startsThere", 5 * s, 2 * s, 0, 2 * s},
          {"later", 6 * s, 2 * s, 0, 2 * s}},
         {"across", "startsThere"}},
        {"placed in the last ticks of the range",
         {"", U - 10 * s, 10 * s, 0, 10 * s},
         {{"last", 5 * s, 10 * s, 0, 10 * s}, {"beyond", 10 * s, 10 * s, 0, 10 * s}},
         {"last"}},
        {"placed at the far past",
         {"", kMin, 10 * s, 0, 10 * s},
         {{"first", 0, 10 * s, 0, 10 * s}, {"later", 20 * s, 10 * s, 0, 10 * s}},
         {"first"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.note);
        const SXMPMeta whole = Compose(testCase.placement, testCase.clips, false);
        const SXMPMeta clipped = Compose(testCase.placement, testCase.clips, true);
        const std::uint8_t markersOnly = kCollect_BaseMarkers | kCollect_IngredientMarkers;
        const std::vector<Row> shown = Collect(whole, markersOnly, kMin, U);
        EXPECT_EQ(Collect(clipped, markersOnly, kMin, U), shown);

        std::set<std::string> kept;
        for (const std::string& id : document_fixture::PantryIDs(clipped)) {
            kept.insert(id);
        }
        EXPECT_EQ(kept.erase("I"), 1u);
        EXPECT_EQ(kept, testCase.kept);
        EXPECT_EQ(kept, ShownDocuments(shown));
    }
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture
