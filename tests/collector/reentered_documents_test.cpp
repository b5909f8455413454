// A source placed many times is read once and entered once per path down to it: every pass
// must still give exactly what that placement alone gives, whatever the passes before it
// masked, reversed or clipped away.
#include "collector/collector_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

// The clip has two tracks, one of them at its markers' own rate, so that a later pass finds
// every track and record time as the first pass read it. The sequence places the clip twice,
// once reversed; the top document places the sequence and the clip in every way that changes a
// pass: masked first (so the first pass through the clip reads no track), then plain,
// reversed, clipped by the window and open-ended.
const DocDesc kClip{
    "clip",
    {TrackDesc{"Cues", {{"c0", "0", "5"}, {"c1", "50", "10"}, {"c2", "90"}}, "f10"},
     TrackDesc{"Beats", {{"b0", "2f25", "1f25"}, {"b1", "200f25"}}, nullptr, "Beat"}},
    {}};
const DocDesc kSequence{"sequence",
                        {TrackDesc{"Scenes", {{"s0", "3"}}, "f1"}},
                        {IngredientDesc{"clip", "time:0d10", "time:0d10"},
                         IngredientDesc{"clip", "time:2d6", "time:20d6", "linear-reversed"}}};
const std::vector<IngredientDesc> kTopPlacements = {
    {"sequence", "time:0d30", "time:0d30", nullptr, "All"},
    {"clip", "time:0d10", "time:100d10"},
    {"sequence", "time:0d30", "time:200d30"},
    {"sequence", "time:5d20", "time:300d20", "linear-reversed"},
    {"clip", "time:1d3", "time:400d3"},
    {"clip", "time:0", "time:500"},
    {"clip", "time:0d10", "time:600d10", nullptr, "All"},
};

SXMPMeta WithPlacements(const std::vector<IngredientDesc>& placements) {
    return BuildComposition(DocDesc{"top", {TrackDesc{"Top", {{"t0", "1"}}, "f1"}}, placements},
                            {kSequence, kClip});
}

std::vector<Row> Sorted(std::vector<Row> rows) {
    const auto key = [](const Row& row) {
        return std::tie(row.clippedStart, row.clippedDuration, row.name, row.start, row.duration,
                        row.partMapping, row.containingID);
    };
    std::sort(rows.begin(), rows.end(),
              [&key](const Row& a, const Row& b) { return key(a) < key(b); });
    return rows;
}

TEST(ReenteredDocuments, EveryPassGivesWhatItsPlacementAloneGives) {
    struct Case {
        std::uint8_t flags;
        std::int64_t start;
        std::int64_t duration;
    };
    const Case cases[] = {
        {0x0F, 0, U},
        {0x1F, 0, U}, // masks ignored
        {0x2F, 0, U}, // reversed spans forwards
        {0x0F, Sec(205), Sec(310)},
        {0x0A, 0, U}, // nested documents only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << int(c.flags) << std::dec
                                        << ", window " << c.start << "+" << c.duration);
        // Each placement alone enters the sequence and the clip at most three times, afresh.
        std::vector<Row> expected;
        for (std::size_t i = 0; i < kTopPlacements.size(); ++i) {
            for (const Row& row :
                 Collect(WithPlacements({kTopPlacements[i]}), c.flags, c.start, c.duration)) {
                // The top document's own reports come once, from the first.
                if (i == 0 || row.containingID != "top") {
                    expected.push_back(row);
                }
            }
        }
        const std::vector<Row> all =
            Collect(WithPlacements(kTopPlacements), c.flags, c.start, c.duration);
        EXPECT_GT(all.size(), 20u);
        EXPECT_EQ(Sorted(all), Sorted(expected));
    }
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture
