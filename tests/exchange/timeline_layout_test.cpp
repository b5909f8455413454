// Where the timeline picture puts everything: lanes for the top document's tracks, nested
// documents below their parents, cut by their parents' spans, reversed and masked as the
// collection says; every marker on exactly one glyph, those that share pixels thinned, names
// staggered or left out rather than overlapping.
#include "exchange/export_fixture.h"
#include "exchange/markup_text.h"
#include "exchange/timeline_fixture.h"
#include "exchange/timeline_layout.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

using detail::LayOutTimeline;
using detail::TimelineBar;
using detail::TimelineLayout;

constexpr std::int64_t kSecond = kTicksPerSecond;

// Gives the first bar of that name, or null if there is none, so of a document nested twice only
// one bar would be found. The pointer aims into layout.bars and must not outlive the layout.
const TimelineBar* FindBar(const TimelineLayout& layout, const std::string& name) {
    for (const TimelineBar& bar : layout.bars) {
        if (bar.name == name) {
            return &bar;
        }
    }
    return nullptr;
}

// lane of each marker record, from the glyphs; a record on two glyphs fails the test.
std::map<std::size_t, std::size_t> LaneOfRecords(const TimelineLayout& layout) {
    std::map<std::size_t, std::size_t> lanes;
    for (std::size_t lane = 0; lane < layout.lanes.size(); ++lane) {
        for (const detail::TimelineGlyph& glyph : layout.lanes[lane].glyphs) {
            for (const std::size_t record : glyph.records) {
                // emplace refuses a key that is already there, so a record met again fails here
                // and keeps its first lane. This is EXPECT because ASSERT returns without a value,
                // which a function with a result does not allow.
                EXPECT_TRUE(lanes.emplace(record, lane).second) << "record " << record;
            }
        }
    }
    return lanes;
}

using TimelineLayoutTest = TimelineTest;

TEST_F(TimelineLayoutTest, ExampleShowsTracksThenNestedDocumentsAsTheCollectionHasThem) {
    const XMPProvenanceCollection collection = CollectExample();
    const TimelineLayout layout = LayOutTimeline(collection, XMPTimelineOptions{});

    // Lanes 0 to 2 are indexed below, so a shorter list has to stop the test here.
    ASSERT_GE(layout.lanes.size(), 4u);
    EXPECT_EQ(layout.lanes[0].label, "Chapters");
    EXPECT_EQ(layout.lanes[1].label, "Cues");
    EXPECT_FALSE(layout.lanes[1].nested);
    EXPECT_TRUE(layout.lanes[2].nested);
    EXPECT_EQ(layout.viewStart, 0);
    EXPECT_EQ(layout.viewEnd, 60 * kSecond);
    EXPECT_FALSE(layout.windowShaded);
    // The chapters and cues count in 25 frames a second; the speech in milliseconds is no rate.
    EXPECT_EQ(layout.timecodeRate.numerator, 25);
    EXPECT_EQ(layout.timecodeRate.denominator, 1);
    // Steps of 10 seconds from 0 to 60 with both ends included make seven ruler ticks.
    EXPECT_EQ(layout.rulerStep, 10 * kSecond);
    EXPECT_EQ(layout.rulerTicks.size(), 7u);

    // The outtake lies outside the part of the interview used, so the clipped pantry left it
    // out and nothing of it was collected.
    EXPECT_EQ(FindBar(layout, "outtake.xmp"), nullptr);
    struct Expected {
        const char* name;
        int depth;
        bool reversed;
        bool masked;
        bool cutEnd;
    };
    const Expected expected[] = {
        {"interview.xmp", 1, false, false, false}, {"broll.xmp", 1, true, false, false},
        {"music.xmp", 1, false, true, false},      {"answer-take2.xmp", 2, false, false, true},
        {"drone.xmp", 2, true, false, false}, // reversed through its parent
    };
    // Equal counts, together with the lookup of each distinct name below, mean that there is no
    // bar beyond these five.
    ASSERT_EQ(layout.bars.size(), std::size(expected));
    for (const Expected& e : expected) {
        const TimelineBar* bar = FindBar(layout, e.name);
        ASSERT_NE(bar, nullptr) << e.name;
        EXPECT_EQ(bar->depth, e.depth) << e.name;
        EXPECT_EQ(bar->reversed, e.reversed) << e.name;
        EXPECT_EQ(bar->masked, e.masked) << e.name;
        EXPECT_EQ(bar->cutEnd, e.cutEnd) << e.name;
        EXPECT_FALSE(bar->cutStart) << e.name;
        EXPECT_TRUE(bar->kept) << e.name;
    }
    // The take runs from 33 s to 43 s but the interview it is nested in ends at 40 s.
    const TimelineBar* take = FindBar(layout, "answer-take2.xmp");
    // A bar keeps two ends: fullX1 is where the take would stop by itself, and keptX1 is where its
    // parent cuts it. The bar was already found by the ASSERT_NE in the loop above, so take is not
    // null here.
    EXPECT_DOUBLE_EQ(take->fullX1, layout.X(43 * kSecond));
    EXPECT_DOUBLE_EQ(take->keptX1, layout.X(40 * kSecond));
    // A document sits in a lane below the one it is nested in; bars of one lane never overlap.
    EXPECT_GT(take->lane, FindBar(layout, "interview.xmp")->lane);
    EXPECT_GT(FindBar(layout, "drone.xmp")->lane, FindBar(layout, "broll.xmp")->lane);
    for (const TimelineBar& a : layout.bars) {
        for (const TimelineBar& b : layout.bars) {
            if (&a != &b && a.lane == b.lane) {
                // Half a pixel of slack lets bars that merely touch share a lane.
                EXPECT_TRUE(a.fullX1 <= b.fullX0 + 0.5 || b.fullX1 <= a.fullX0 + 0.5)
                    << a.name << " and " << b.name;
            }
        }
    }

    // Every marker record is drawn exactly once, the top's on its track's lane and a nested
    // document's on its bar's lane.
    const std::map<std::size_t, std::size_t> lanes = LaneOfRecords(layout);
    std::size_t markers = 0;
    // Glyphs refer to records by their index in the collection, so i is the key into lanes.
    // Component records use up an index too but must have no glyph, which is why markers are
    // counted separately.
    for (std::size_t i = 0; i < collection.size(); ++i) {
        const XMPProvenanceRecord& record = collection[i];
        if (record.isComponent()) {
            EXPECT_EQ(lanes.count(i), 0u);
            continue;
        }
        ++markers;
        ASSERT_EQ(lanes.count(i), 1u) << "record " << i;
        const std::size_t lane = lanes.at(i);
        // An empty nestingPath marks a record of the top document. For the others sourceFilePath
        // has to equal a bar's name, and that identifies the lane only as long as no file has bars
        // on several lanes.
        if (record.nestingPath.empty()) {
            EXPECT_EQ(layout.lanes[lane].label, record.trackName);
        } else {
            const TimelineBar* bar = FindBar(layout, record.sourceFilePath);
            ASSERT_NE(bar, nullptr) << record.sourceFilePath;
            EXPECT_EQ(lane, bar->lane) << record.sourceFilePath;
        }
    }
    EXPECT_EQ(layout.markerCount, markers);
    // Zero means that no glyph stands for more than one marker.
    EXPECT_EQ(layout.thinnedMarkers, 0u);
}

TEST_F(TimelineLayoutTest, WindowIsShadedWhereTheCollectionWasMadeFor) {
    const XMPProvenanceCollection collection =
        CollectExample(kCollectAll, 10 * kSecond, 20 * kSecond);
    // The window is given twice: CollectExample uses it to gather the records, and the options
    // tell the layout what to shade. With default options, as in the test above, windowShaded
    // stays false.
    XMPTimelineOptions options;
    options.windowStart = 10 * kSecond;
    options.windowDuration = 20 * kSecond;
    const TimelineLayout layout = LayOutTimeline(collection, options);
    EXPECT_TRUE(layout.windowShaded);
    EXPECT_DOUBLE_EQ(layout.windowX0, layout.X(10 * kSecond));
    EXPECT_DOUBLE_EQ(layout.windowX1, layout.X(30 * kSecond));
    // The view is not narrowed to the window, so some plot remains on both sides of the shading.
    EXPECT_LT(layout.plotLeft, layout.windowX0);
    EXPECT_LT(layout.windowX1, layout.plotRight);
}

TEST_F(TimelineLayoutTest, RulerTimecodeTakesTheRateAskedFor) {
    XMPTimelineOptions options;
    // The same collection gives 25/1 with default options, so a requested rate takes precedence
    // over the one found in the tracks.
    options.timecodeRate = XMPFrameRate{30000, 1001};
    const TimelineLayout layout = LayOutTimeline(CollectExample(), options);
    EXPECT_EQ(layout.timecodeRate.numerator, 30000);
    EXPECT_EQ(layout.timecodeRate.denominator, 1001);
    // Nothing in the top document counts in frames: no timecode unless asked for.
    XMPProvenanceCollection seconds;
    seconds.push_back(Marker({"a", 0, kSecond}));
    EXPECT_EQ(LayOutTimeline(seconds, XMPTimelineOptions{}).timecodeRate.numerator, 0);
}

// The suite is named TimelineLayout and not TimelineLayoutTest because GoogleTest does not allow
// TEST and TEST_F in one suite. These tests build their records by hand and do without the
// fixture.
TEST(TimelineLayout, MarkersOnTheSamePixelsAreThinnedIntoOneGlyph) {
    XMPProvenanceCollection collection;
    // All the beats start within one Ms(1), while the marker at 60 seconds stretches the view so
    // far that they land on the same pixels.
    for (int i = 0; i < 1000; ++i) {
        collection.push_back(Marker({"beat " + std::to_string(i), i * Ms(1) / 1000, 0, "Beat"}));
    }
    collection.push_back(Marker({"far", 30 * kSecond, 0, "Beat"}));
    collection.push_back(Marker({"span a", 40 * kSecond, 5 * kSecond, "Chapter"}));
    collection.push_back(Marker({"span b", 40 * kSecond, 5 * kSecond, "Chapter"}));
    collection.push_back(Marker({"end", 60 * kSecond, 0, "Beat"}));
    const TimelineLayout layout = LayOutTimeline(collection, XMPTimelineOptions{});

    ASSERT_EQ(layout.lanes.size(), 1u);
    const std::vector<detail::TimelineGlyph>& glyphs = layout.lanes[0].glyphs;
    // The four glyphs run from left to right: the beats, "far", the two equal spans, and "end".
    // The spans merge because both their start and their end coincide.
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].records.size(), 1000u);
    EXPECT_EQ(glyphs[0].records.front(), 0u); // the first one in the collection is named
    EXPECT_TRUE(glyphs[0].point);
    EXPECT_EQ(glyphs[2].records.size(), 2u);
    EXPECT_FALSE(glyphs[2].point);
    EXPECT_EQ(layout.markerCount, 1004u);
    // Every marker in a shared glyph counts, including the one that gives it its name: 1000 beats
    // and 2 spans make 1002, in 2 glyphs.
    EXPECT_EQ(layout.thinnedMarkers, 1002u);
    EXPECT_EQ(layout.thinnedGlyphs, 2u);
    EXPECT_EQ(LaneOfRecords(layout).size(), collection.size());
}

TEST(TimelineLayout, NamesAreStaggeredOnTwoRowsAndLeftOutRatherThanOverlapping) {
    XMPProvenanceCollection collection;
    // The three names start a quarter of a second apart in a view of 60 seconds. The first takes
    // row 0, the second row 1, and the third finds no room on either, so six markers leave five
    // labels and one hidden.
    for (int i = 0; i < 3; ++i) {
        collection.push_back(Marker({"close name " + std::to_string(i), i * kSecond / 4, 0}));
    }
    collection.push_back(Marker({"alone", 30 * kSecond, 0}));
    collection.push_back(Marker({std::string(80, 'x'), 40 * kSecond, 0}));
    collection.push_back(Marker({"the very end", 60 * kSecond, 0}));
    const TimelineLayout layout = LayOutTimeline(collection, XMPTimelineOptions{});

    ASSERT_EQ(layout.lanes.size(), 1u);
    const std::vector<detail::TimelineLabel>& labels = layout.lanes[0].labels;
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0].row, 0);
    EXPECT_EQ(labels[1].row, 1);
    EXPECT_EQ(labels[2].text, "alone");
    EXPECT_EQ(labels[2].row, 0);
    // The 80 characters shrink to 32, counting the ellipsis as one character although it takes
    // three bytes in UTF-8.
    EXPECT_EQ(labels[3].text, std::string(31, 'x') + "\xE2\x80\xA6"); // elided
    EXPECT_EQ(layout.hiddenLabels, 1u);
    // The last name is moved left to stay inside the picture.
    EXPECT_LT(labels[4].x, layout.X(60 * kSecond));
    // "the very end" has 12 characters, so this is the right edge of the label at the estimated
    // character width.
    EXPECT_LE(labels[4].x + 12 * detail::kLabelCharacterWidth, layout.width);
    for (std::size_t i = 1; i < labels.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (labels[i].row == labels[j].row) {
                // CountCharacters is used instead of size() because the elided label has more
                // bytes than characters.
                const double endJ =
                    labels[j].x + static_cast<double>(detail::CountCharacters(labels[j].text)) *
                                      detail::kLabelCharacterWidth;
                EXPECT_GE(labels[i].x, endJ) << labels[i].text << " over " << labels[j].text;
            }
        }
    }
}

TEST(TimelineLayout, ExtremeTimesStayInsideThePicture) {
    XMPProvenanceCollection collection;
    // The first two starts lie nearly 2^64 ticks apart, so their difference does not fit a signed
    // 64-bit integer. The second stops at kInt64Max - 1 because kInt64Max itself is
    // TIME_UNSPECIFIED.
    collection.push_back(Marker({"from the start", detail::kInt64Min, TIME_UNSPECIFIED}));
    collection.push_back(Marker({"near the end", detail::kInt64Max - 1, 0}));
    collection.push_back(Marker({"backwards", 0, detail::kInt64Min}));
    // The nested document starts 5 ticks before the largest value and has no stated duration, so
    // adding the two would overflow. Its bar must be marked openEnd and still stop at the right
    // edge of the plot.
    XMPIngredientStep step;
    step.instanceID = "iid:open";
    step.mappedStart = detail::kInt64Max - 5;
    step.mappedDuration = TIME_UNSPECIFIED;
    collection.push_back(Document(step.mappedStart, TIME_UNSPECIFIED, {step}));
    const TimelineLayout layout = LayOutTimeline(collection, XMPTimelineOptions{});
    EXPECT_LT(layout.viewStart, layout.viewEnd);
    for (const detail::TimelineLane& lane : layout.lanes) {
        for (const detail::TimelineGlyph& glyph : lane.glyphs) {
            EXPECT_GE(glyph.x0, layout.plotLeft - 1);
            EXPECT_LE(glyph.x1, layout.plotRight + 1);
            // This must hold for "backwards" too, whose negative duration puts its end before its
            // start.
            EXPECT_LE(glyph.x0, glyph.x1);
        }
    }
    ASSERT_EQ(layout.bars.size(), 1u);
    EXPECT_TRUE(layout.bars[0].openEnd);
    EXPECT_LE(layout.bars[0].fullX1, layout.plotRight);
}

TEST(TimelineLayout, AFewTicksFarFromZeroStillSpreadAcrossThePicture) {
    // Near 2^62 neighbouring doubles are 1024 apart, so far and far + 100 become the same number
    // when converted. The start of the view has to be subtracted as an integer first; otherwise
    // both glyphs would land on one pixel.
    const std::int64_t far = std::int64_t{1} << 62;
    XMPProvenanceCollection collection;
    collection.push_back(Marker({"first", far, 0}));
    collection.push_back(Marker({"second", far + 100, 0}));
    const TimelineLayout layout = LayOutTimeline(collection, XMPTimelineOptions{});
    ASSERT_EQ(layout.lanes.size(), 1u);
    ASSERT_EQ(layout.lanes[0].glyphs.size(), 2u);
    EXPECT_DOUBLE_EQ(layout.lanes[0].glyphs[0].x0, layout.plotLeft);
    EXPECT_DOUBLE_EQ(layout.lanes[0].glyphs[1].x0, layout.plotRight);
}

TEST(TimelineLayout, EmptyCollectionGivesAnEmptyTimelineOfASecond) {
    // With no times to span, a view of zero length would leave no scale from ticks to pixels, so
    // one second is used and the ruler still has ticks.
    const TimelineLayout layout = LayOutTimeline({}, XMPTimelineOptions{});
    EXPECT_TRUE(layout.lanes.empty());
    EXPECT_EQ(layout.viewEnd - layout.viewStart, kSecond);
    EXPECT_FALSE(layout.rulerTicks.empty());
}

TEST(TimelineLayout, WidthOutOfRangeIsABadParameter) {
    // 399 is refused here and 400 accepted below, which pins the lower limit from both sides. The
    // collection is empty, so the refusal depends on the width alone.
    for (const int width : {0, 399, 20001, -5}) {
        XMPTimelineOptions options;
        options.width = width;
        try {
            LayOutTimeline({}, options);
            ADD_FAILURE() << "width " << width << " accepted";
        } catch (const XMP_Error& error) {
            EXPECT_EQ(error.GetID(), kXMPErr_BadParam);
            EXPECT_NE(std::string(error.GetErrMsg()).find(std::to_string(width)),
                      std::string::npos);
        }
    }
    XMPTimelineOptions narrow;
    narrow.width = 400;
    EXPECT_NO_THROW(LayOutTimeline({}, narrow));
}

} // namespace
} // namespace orvtemporalxmp::test
