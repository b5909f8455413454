// One level of a walk down through a placement, as both walks over a composition take it.
#include "time/nested_window.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace orvtemporalxmp::detail {
namespace {

// The open end is also the largest tick value, so adding to a time just below it has to saturate.
constexpr std::int64_t U = TIME_UNSPECIFIED;
constexpr std::int64_t kMin = kInt64Min;

// The product is unchecked and fits for about 36 million seconds either side of zero, far above
// the values used here.
constexpr std::int64_t Sec(std::int64_t seconds) {
    return seconds * kTicksPerSecond;
}

// Spans run from lo up to but not including hi, with lo the earlier end even for a backwards
// request: from 100 s for -10 s gives 90 s to 100 s. The mapped duration keeps its sign and is cut
// with the span, so -10 ticks from five above the minimum becomes -5. An instant keeps duration 0
// although its span is one tick wide.
TEST(NestedWindow, PassSpansOfTheRequest) {
    struct Case {
        std::int64_t start;
        std::int64_t duration;
        std::int64_t mappedDuration;
        TickSpan document;
        TickSpan window;
        const char* note;
    };
    const Case cases[] = {
        {0, Sec(10), Sec(10), {0, Sec(10)}, {0, Sec(10)}, "plain"},
        {Sec(3), 0, 0, {Sec(3), Sec(3) + 1}, {Sec(3), Sec(3) + 1}, "an instant covers one tick"},
        {0, U, U, {0, U}, {0, U}, "open-ended"},
        {Sec(100), -Sec(10), -Sec(10), {Sec(90), Sec(100)}, {Sec(90), Sec(100)}, "backwards"},
        {U - 5, 10, U, {U - 5, U}, {U - 5, U}, "an end past the open end is open"},
        {kMin + 5, -10, -5, {kMin, kMin + 5}, {kMin, kMin + 5}, "an end below the range stops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // For a top pass the window equals the document span, as the paired expectations show.
        const Pass pass = TopPass(c.start, c.duration);
        const PassSpans spans = ComputePassSpans(pass);
        EXPECT_EQ(spans.mappedDuration, c.mappedDuration);
        EXPECT_EQ(spans.document.lo, c.document.lo);
        EXPECT_EQ(spans.document.hi, c.document.hi);
        EXPECT_EQ(pass.window.lo, c.window.lo);
        EXPECT_EQ(pass.window.hi, c.window.hi);
    }
}

// The ingredient of the worked examples: from 10 s for 20 s, placed at 100 s for 40 s, in a
// top document requested from 0 for ever.
Placement WorkedExample(bool reversed) {
    // In order: from start, from duration, to start, to duration, reversed.
    return Placement{Sec(10), Sec(20), Sec(100), Sec(40), reversed};
}

// The scale is the to duration over the from duration, 40 s / 20 s = 2.0, and negative when the
// from-part is turned round. Reversing then starts the source at its end, 10 s + 20 s = 30 s, and
// runs it for -20 s. Where a from or to duration is open or the from duration is zero, the scale
// stays 1.0.
TEST(NestedWindow, NestedPassThroughAnIngredient) {
    struct Case {
        Placement placement;
        bool meets;
        Pass pass;
        const char* note;
    };
    // Each expected pass lists destination start, source start, source duration, scale and window.
    // The start and duration fields are filled in even for the placement that leaves no window.
    const Case cases[] = {
        {WorkedExample(false),
         true,
         {Sec(100), Sec(10), Sec(20), 2.0, {Sec(100), Sec(140)}},
         "linear: twice as fast"},
        {WorkedExample(true),
         true,
         {Sec(100), Sec(30), -Sec(20), -2.0, {Sec(100), Sec(140)}},
         "reversed: the from-part turns round"},
        {{Sec(10), U, Sec(100), U, false},
         true,
         {Sec(100), Sec(10), U, 1.0, {Sec(100), U}},
         "no durations: unscaled and open"},
        {{Sec(10), U, Sec(100), Sec(40), true},
         true,
         {Sec(140), Sec(10), -Sec(40), 1.0, {Sec(100), Sec(140)}},
         "reversed with an open from-part: the to-part turns round"},
        {{Sec(10), Sec(20), Sec(100), U, false},
         true,
         {Sec(100), Sec(10), Sec(20), 1.0, {Sec(100), Sec(120)}},
         "open to-part takes the from duration"},
        {{0, Sec(10), -Sec(50), Sec(10), false},
         false,
         {-Sec(50), 0, Sec(10), 1.0, kEmptyWindow},
         "placed before the document: no window left"},
        {{U - 5, 10, Sec(100), 10, false},
         true,
         {Sec(100), U - 5, 10, 1.0, {Sec(100), U}},
         "a from end past the open end leaves the nested end open"},
        // Turned round, the from-part starts at the open end rather than wrapping round to
        // the far past.
        {{U - 5, 10, Sec(100), 10, true},
         true,
         {Sec(100), U, -10, -1.0, {Sec(100), U}},
         "a reversed from-part past the open end"},
        {{kMin + 5, -10, Sec(100), 10, true},
         true,
         {Sec(100), kMin, 10, 1.0, {Sec(100), Sec(100) + 10}},
         "a backwards from-part turned round below the range runs forwards"},
        // A zero-length from-part holds one instant at the containing scale.
        {{Sec(10), 0, Sec(100), Sec(40), false},
         true,
         {Sec(100), Sec(10), 0, 1.0, {Sec(100), Sec(100) + 1}},
         "zero-length from-part"},
        {{Sec(10), Sec(20), U - 5, Sec(40), false},
         true,
         {U - 5, Sec(10), Sec(20), 2.0, {U - 5, U}},
         "placed in the last ticks: the end saturates at the open end"},
    };
    // An open request from 0 cuts off nothing later than 0, so the windows below come from the
    // placements alone.
    const Pass top = TopPass(0, U);
    const PassSpans topSpans = ComputePassSpans(top);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const NestedWindow got = NestedWindowOfPlacement(top, topSpans, c.placement);
        // One flag serves both checks, because document span and window are the same for this top
        // pass.
        EXPECT_EQ(got.meetsDocument, c.meets);
        EXPECT_EQ(got.meetsWindow, c.meets);
        EXPECT_EQ(got.pass.destinationStart, c.pass.destinationStart);
        EXPECT_EQ(got.pass.sourceStart, c.pass.sourceStart);
        EXPECT_EQ(got.pass.sourceDuration, c.pass.sourceDuration);
        // Exact comparison of the scales works because 1.0, 2.0 and their negatives have exact
        // floating-point forms.
        EXPECT_EQ(got.pass.scale, c.pass.scale);
        EXPECT_EQ(got.pass.window.lo, c.pass.window.lo);
        EXPECT_EQ(got.pass.window.hi, c.pass.window.hi);
    }
}

TEST(NestedWindow, WindowNarrowsToTheNestedSpan) {
    // Requested from 120 s for 100 s: the ingredient at 100 s for 40 s keeps 120 s to 140 s;
    // one whose span only touches the end of the request is not in it.
    const Pass top = TopPass(Sec(120), Sec(100));
    const PassSpans topSpans = ComputePassSpans(top);
    // The request covers 120 s to 220 s and the placement 100 s to 140 s, so the overlap starts at
    // the request and ends with the placement.
    const NestedWindow inside = NestedWindowOfPlacement(top, topSpans, WorkedExample(false));
    EXPECT_TRUE(inside.meetsWindow);
    EXPECT_EQ(inside.pass.window.lo, Sec(120));
    EXPECT_EQ(inside.pass.window.hi, Sec(140));
    const NestedWindow touching =
        NestedWindowOfPlacement(top, topSpans, {0, Sec(10), Sec(220), Sec(10), false});
    // The placement starts at 220 s, the first tick outside the request.
    EXPECT_FALSE(touching.meetsDocument);
    EXPECT_FALSE(touching.meetsWindow);
    // A missed window is the fixed empty one, not a zero-width span at 220 s.
    EXPECT_EQ(touching.pass.window.lo, kEmptyWindow.lo);
    EXPECT_EQ(touching.pass.window.hi, kEmptyWindow.hi);
}

} // namespace
} // namespace orvtemporalxmp::detail
