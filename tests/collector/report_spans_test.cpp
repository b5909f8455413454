/*
 * Checks the tick arithmetic that decides where markers and documents are reported, without
 * building any XMP. A pass describes one document laid on the top document's time line: TopPass
 * makes the first from the requested span, and NestedWindowOfPlacement derives a child's from the
 * parent's pass, the parent's spans and a Placement. Each pass goes through ComputePassSpans
 * before markers or reports are placed with it, and the spans must be those of that same pass.
 * Spans are half open: a tick on the end lies outside, and an instant counts as one tick.
 */
#include "collector/report_spans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace orvtemporalxmp::detail {
namespace {

// The open end is also the largest tick, so a sum that runs past it has to stay there instead of
// wrapping round to a negative time.
constexpr std::int64_t U = TIME_UNSPECIFIED;
constexpr std::int64_t kMin = kInt64Min;

// Multiplies without saturating, so it suits only second counts whose ticks fit into 64 bits.
constexpr std::int64_t Sec(std::int64_t seconds) {
    return seconds * kTicksPerSecond;
}

TEST(ReportSpans, SaturatingArithmeticStopsAtTheRangeEnds) {
    struct Case {
        std::int64_t got;
        std::int64_t expected;
        const char* note;
    };
    // Negating the minimum would need 2^63, one more than a signed 64-bit value holds, so both 0 -
    // kMin and the negation of kMin stop at U.
    const Case cases[] = {
        {SaturatingAdd(1, 2), 3, "plain sum"},
        {SaturatingAdd(U, 1), U, "past the open end"},
        {SaturatingAdd(5, U), U, "maximum after a start"},
        {SaturatingAdd(kMin, -1), kMin, "below the range"},
        {SaturatingSub(3, 5), -2, "plain difference"},
        {SaturatingSub(U, -5), U, "open end minus a negative start"},
        {SaturatingSub(0, kMin), U, "negating the minimum"},
        {SaturatingSub(kMin, 1), kMin, "below the range"},
        {SaturatingNeg(5), -5, "plain negation"},
        {SaturatingNeg(kMin), U, "the minimum has no negation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(c.got, c.expected);
    }
}

// The marker's own times are those of its document; the four expected times lie on the top
// document's time line. A case that is not reported leaves these four at 0, and they are not
// compared.
struct MarkerCase {
    std::int64_t markerStart;
    std::int64_t markerDuration;
    bool reported;
    std::int64_t start;
    std::int64_t duration;
    std::int64_t clippedStart;
    std::int64_t clippedDuration;
    const char* note;
};

// The default for `reversed` also fits a marker that runs backwards with a negative duration: the
// flag is expected only once normalising has turned such a span forwards.
void ExpectPlacement(const Pass& pass, const MarkerCase& c, bool normalizeReversed,
                     bool reversed = false) {
    SCOPED_TRACE(c.note);
    const MarkerPlacement got = PlaceMarker(pass, ComputePassSpans(pass), c.markerStart,
                                            c.markerDuration, normalizeReversed);
    // A failed assertion leaves this helper but not the calling test, so the remaining cases still
    // run.
    ASSERT_EQ(got.reported, c.reported);
    if (!c.reported) {
        return;
    }
    EXPECT_EQ(got.start, c.start);
    EXPECT_EQ(got.duration, c.duration);
    EXPECT_EQ(got.clippedStart, c.clippedStart);
    EXPECT_EQ(got.clippedDuration, c.clippedDuration);
    EXPECT_EQ(got.reversed, reversed);
}

TEST(ReportSpans, MarkersAgainstTheRequestedWindow) {
    struct Window {
        std::int64_t start;
        std::int64_t duration;
        MarkerCase marker;
    };
    // A marker that straddles an edge keeps its full start and duration, and only the clipped pair
    // is cut: 8 s for 4 s against [0, 10) clips to 8 s for 2 s. A request that runs back covers
    // the ticks before its start, so 100 s back by 10 s is [90, 100) and a point at 100 s is
    // missed.
    const Window cases[] = {
        // Request 0 for 10 s.
        {0, Sec(10), {0, 0, true, 0, 0, 0, 0, "point at the start"}},
        {0, Sec(10), {Sec(10), 0, false, 0, 0, 0, 0, "point at the end"}},
        {0, Sec(10), {-Sec(5), Sec(5), false, 0, 0, 0, 0, "ends where the window starts"}},
        {0, Sec(10), {-Sec(5), Sec(10), true, -Sec(5), Sec(10), 0, Sec(5), "straddles the start"}},
        {0, Sec(10), {Sec(8), Sec(4), true, Sec(8), Sec(4), Sec(8), Sec(2), "straddles the end"}},
        // An instant at 3 s.
        {Sec(3), 0, {Sec(2), Sec(2), true, Sec(2), Sec(2), Sec(3), 1, "covers the instant"}},
        {Sec(3), 0, {Sec(3), 0, true, Sec(3), 0, Sec(3), 0, "point at the instant"}},
        // Open-ended from 0.
        {0, U, {0, U, true, 0, U, 0, U, "open marker from 0"}},
        {0, U, {Sec(5), U, true, Sec(5), U - Sec(5), Sec(5), U - Sec(5), "open marker from 5 s"}},
        {0, U, {U - 1, 0, true, U - 1, 0, U - 1, 0, "point in the last tick"}},
        {0, U, {U, 0, false, 0, 0, 0, 0, "point at the open end covers nothing"}},
        // 100 s back by 10 s.
        {Sec(100), -Sec(10), {Sec(95), Sec(1), true, Sec(95), Sec(1), Sec(95), Sec(1), "inside"}},
        {Sec(100), -Sec(10), {Sec(100), 0, false, 0, 0, 0, 0, "at the exclusive end"}},
    };
    for (const Window& c : cases) {
        ExpectPlacement(TopPass(c.start, c.duration), c.marker, false);
    }
}

// The ingredient of the worked examples: from 10 s for 20 s, placed at 100 s for 40 s, in a
// top document requested from 0 for ever.
Placement WorkedExample(bool reversed) {
    // The scale is 40 / 20 = 2. Forwards, 15 s lands on 100 + (15 - 10) * 2 = 110 s; reversed, it
    // is measured from the far end, 140 - 10 = 130 s.
    return Placement{Sec(10), Sec(20), Sec(100), Sec(40), reversed};
}

TEST(ReportSpans, MarkersAndReportsOfTheWorkedExample) {
    const Pass top = TopPass(0, U);
    const PassSpans topSpans = ComputePassSpans(top);
    const Pass linear = NestedWindowOfPlacement(top, topSpans, WorkedExample(false)).pass;
    const Pass reversed = NestedWindowOfPlacement(top, topSpans, WorkedExample(true)).pass;
    const MarkerCase marker15{Sec(15), Sec(1), true, Sec(110), Sec(2), Sec(110), Sec(2), "linear"};
    ExpectPlacement(linear, marker15, false);
    ExpectPlacement(linear, marker15, true);
    ExpectPlacement(
        reversed, {Sec(15), Sec(1), true, Sec(130), -Sec(2), Sec(130), -Sec(2), "reversed"}, false);
    // The backwards span from 130 s for -2 s covers the same ticks as 128 s for 2 s, so
    // normalising moves the start to the lower end and notes the turn in the flag.
    ExpectPlacement(reversed,
                    {Sec(15), Sec(1), true, Sec(128), Sec(2), Sec(128), Sec(2), "normalised"}, true,
                    true);

    struct Case {
        DocumentReportSpan got;
        DocumentReportSpan expected;
        const char* note;
    };
    // For a reversed document, normalising works the other way round than for its markers: the
    // report of 100 s for 40 s becomes 140 s for -40 s, and the flag is set in both forms.
    const Case reports[] = {
        {BaseDocumentReportSpan(top, topSpans), {0, U, false}, "base document"},
        {ComponentReportSpan(linear, ComputePassSpans(linear), true),
         {Sec(100), Sec(40), false},
         "linear, normalising changes nothing"},
        {ComponentReportSpan(reversed, ComputePassSpans(reversed), false),
         {Sec(100), Sec(40), true},
         "reversed"},
        {ComponentReportSpan(reversed, ComputePassSpans(reversed), true),
         {Sec(140), -Sec(40), true},
         "reversed, normalised"},
    };
    for (const Case& c : reports) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(c.got.clippedStart, c.expected.clippedStart);
        EXPECT_EQ(c.got.clippedDuration, c.expected.clippedDuration);
        EXPECT_EQ(c.got.reversed, c.expected.reversed);
    }
}

TEST(ReportSpans, DocumentAfterTheWindowIsVisitedButShowsNoMarkers) {
    const Pass top = TopPass(0, Sec(10));
    const NestedWindow parent =
        NestedWindowOfPlacement(top, ComputePassSpans(top), {0, Sec(100), 0, Sec(100), false});
    ASSERT_TRUE(parent.meetsDocument);
    const PassSpans parentSpans = ComputePassSpans(parent.pass);
    // The child lands on [50, 60), inside the parent's [0, 100) but past the request's [0, 10),
    // which is why the two answers differ.
    const NestedWindow child =
        NestedWindowOfPlacement(parent.pass, parentSpans, {0, Sec(10), Sec(50), Sec(10), false});
    EXPECT_TRUE(child.meetsDocument);
    EXPECT_FALSE(child.meetsWindow);
    // Both ends are compared, so the window has to be kEmptyWindow itself and not just some span
    // without ticks.
    EXPECT_EQ(child.pass.window.lo, kEmptyWindow.lo);
    EXPECT_EQ(child.pass.window.hi, kEmptyWindow.hi);
    ExpectPlacement(child.pass, {Sec(2), Sec(1), false, 0, 0, 0, 0, "inside its own span"}, false);
    // The empty window stays empty further down, also for a grandchild that reaches back
    // into the gap between the window and the child.
    const NestedWindow grandchild = NestedWindowOfPlacement(
        child.pass, ComputePassSpans(child.pass), {0, Sec(50), -Sec(40), Sec(50), false});
    EXPECT_TRUE(grandchild.meetsDocument);
    EXPECT_FALSE(grandchild.meetsWindow);
    EXPECT_EQ(grandchild.pass.window.lo, kEmptyWindow.lo);
    EXPECT_EQ(grandchild.pass.window.hi, kEmptyWindow.hi);
    // The grandchild lies on [10, 60) and its marker on 25 s, before the child starts at 50 s.
    ExpectPlacement(grandchild.pass, {Sec(15), Sec(1), false, 0, 0, 0, 0, "in the gap"}, false);
}

TEST(ReportSpans, ZeroLengthFromPartHoldsOneInstant) {
    // The instant at 10 s lands on 100 s at the containing scale: the nested document covers
    // that one tick, and what lies across the instant is seen with its own length.
    const Pass top = TopPass(0, U);
    const PassSpans topSpans = ComputePassSpans(top);
    const NestedWindow nested =
        NestedWindowOfPlacement(top, topSpans, {Sec(10), 0, Sec(100), Sec(40), false});
    ASSERT_TRUE(nested.meetsWindow);
    // Dividing the to-part by the from-part would be 40 / 0 here; the nested document takes the
    // containing scale of 1 instead, and the 40 s have no effect.
    EXPECT_EQ(nested.pass.scale, 1.0);
    const PassSpans spans = ComputePassSpans(nested.pass);
    EXPECT_EQ(spans.mappedDuration, 0);
    EXPECT_EQ(spans.document.lo, Sec(100));
    EXPECT_EQ(spans.document.hi, Sec(100) + 1);
    ExpectPlacement(nested.pass, {Sec(10), 0, true, Sec(100), 0, Sec(100), 0, "at the instant"},
                    false);
    ExpectPlacement(nested.pass,
                    {Sec(9), Sec(2), true, Sec(99), Sec(2), Sec(100), 1, "across the instant"},
                    false);
    ExpectPlacement(nested.pass, {Sec(11), Sec(1), false, 0, 0, 0, 0, "after it"}, false);

    // One level further down a to-part of length 0 squashes the document to a point: the
    // scale is 0, finite, and nothing is reversed.
    const NestedWindow squashed =
        NestedWindowOfPlacement(nested.pass, spans, {0, Sec(5), Sec(10), 0, false});
    // Here the from-part has a length and the to-part has none, so the division is 0 / 5. A scale
    // of 0 must not pass for a negative one, even when normalising is asked for.
    EXPECT_EQ(squashed.pass.scale, 0.0);
    const PassSpans squashedSpans = ComputePassSpans(squashed.pass);
    EXPECT_FALSE(ComponentReportSpan(squashed.pass, squashedSpans, true).reversed);
    EXPECT_EQ(squashedSpans.mappedDuration, 0);
}

} // namespace
} // namespace orvtemporalxmp::detail
