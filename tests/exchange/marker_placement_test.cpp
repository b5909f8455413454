// The rules that put collected markers on spans a caption or chapter format can hold.
#include "exchange/caption_text.h"
#include "exchange/chapter_list.h"
#include "exchange/export_fixture.h"
#include "exchange/marker_placement.h"

#include <orvtemporalxmp/time_text.h>

#include <gtest/gtest.h>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::MarkerSpec;
using test::Ms;

// Checks how collected markers are turned into spans that captions and chapters can hold, and that
// each adjustment is told in a note. The tests build a collection from MarkerSpec rows and pass it
// to PlaceMarkers, CaptionCues or BuildChapters together with a list for the notes. Spans are
// compared in ticks or milliseconds. The notes are joined into one text here, so that a test can
// search them for a phrase and print them when it fails.
std::string Joined(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) {
        text += note + "\n";
    }
    return text;
}

// Each row gives a marker's name, start and duration, then the span and the note expected for it.
// A negative duration runs backwards from the start: 3000 ms with -1000 ms becomes 2000 to 3000
// ms, marked as reversed.
TEST(MarkerPlacement, CaptionCuesResolveWhatCaptionsCannotHold) {
    struct Case {
        const char* note;
        MarkerSpec marker;
        std::int64_t startMs;
        std::int64_t endMs;
        bool reversed;
        const char* expectedNote; // "" when the marker needs no adjustment
    };
    // Rules can follow one another. The marker at -500 ms for 200 ms ends at -300 ms, so it
    // becomes a point at 0 and is then shown until 1000 ms. The one at 200 ms with -700 ms covers
    // -500 to 200 ms and keeps 0 to 200 ms. In the last row, start plus duration does not fit 64
    // bits, and the result must still be a reversed point at 0, shown for a second.
    const Case cases[] = {
        {"a plain span", {"a", Ms(1000), Ms(500)}, 1000, 1500, false, ""},
        {"a point is shown for a second",
         {"a", Ms(1000), 0},
         1000,
         2000,
         false,
         "marker \"a\" at 1 s: has no duration; shown for 1 s"},
        {"shorter than half a millisecond is a point",
         {"a", Ms(1000), Ms(1) / 3},
         1000,
         2000,
         false,
         "has no duration"},
        {"reversed is written forwards",
         {"a", Ms(3000), -Ms(1000)},
         2000,
         3000,
         true,
         "marker \"a\" at 3 s: reversed span written forwards from 2 s"},
        {"open-ended ends at the latest known time",
         {"a", Ms(1000), TIME_UNSPECIFIED},
         1000,
         9000,
         false,
         "marker \"a\" at 1 s: open-ended; ends at 9 s, the latest time"},
        {"an end past the last tick is open-ended",
         {"a", Ms(1000), TIME_UNSPECIFIED - 5},
         1000,
         9000,
         false,
         "open-ended; ends at 9 s"},
        {"starting before 0 starts at 0",
         {"a", -Ms(500), Ms(1000)},
         0,
         500,
         false,
         "marker \"a\" at -0.5 s: starts before 0; starts at 0"},
        {"wholly before 0 is a point at 0, then shown for a second",
         {"a", -Ms(500), Ms(200)},
         0,
         1000,
         false,
         "lies before 0; written as a point at 0"},
        {"reversed and before 0", {"a", Ms(200), -Ms(700)}, 0, 200, true, "starts before 0"},
        {"at the far end of the range",
         {"a", INT64_MIN, INT64_MIN},
         0,
         1000,
         true,
         "lies before 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The last time the collection knows: the end of another marker at 9 s.
        const XMPProvenanceCollection collection = {Marker(c.marker),
                                                    Marker({"known", Ms(8000), Ms(1000)})};
        std::vector<std::string> notes;
        const std::vector<detail::CaptionCue> cues = detail::CaptionCues(collection, &notes);
        ASSERT_EQ(2u, cues.size());
        const detail::CaptionCue& cue = cues[0];
        // The cue points into the collection and does not copy the record, so the collection has
        // to outlive the cues.
        EXPECT_EQ(&collection[0], cue.record);
        EXPECT_EQ(Ms(c.startMs), cue.startTicks);
        // Ends are compared in milliseconds, the unit captions write, while starts are compared to
        // the tick.
        EXPECT_EQ(c.endMs, TicksToMilliseconds(cue.endTicks));
        EXPECT_EQ(c.reversed, cue.reversed);
        // An empty expected note means that no note at all is allowed. Otherwise the phrase is
        // searched for, which lets a marker that needed two adjustments have two notes.
        if (*c.expectedNote == '\0') {
            EXPECT_TRUE(notes.empty()) << Joined(notes);
        } else {
            EXPECT_NE(std::string::npos, Joined(notes).find(c.expectedNote)) << Joined(notes);
        }
    }
}

// Two records drop out for different reasons: the document report, which is passed over silently,
// and the marker without a start, which is named in a note. The note text is compared whole, so a
// note about the document report would fail the test.
TEST(MarkerPlacement, LeavesOutOnlyWhatCannotBePlacedAndSaysSo) {
    const XMPProvenanceCollection collection = {
        test::Document(0, TIME_UNSPECIFIED),
        Marker({"nowhere", TIME_UNSPECIFIED, Ms(10)}),
        Marker({"here", Ms(10), Ms(10)}),
    };
    std::vector<std::string> notes;
    const std::vector<detail::PlacedMarker> placed = detail::PlaceMarkers(collection, &notes);
    ASSERT_EQ(1u, placed.size()); // the document report is not a marker
    // Checked by address, which shows that the marker kept is the third record and that records
    // are referred to in place.
    EXPECT_EQ(&collection[2], placed[0].record);
    EXPECT_EQ(Joined(notes),
              "marker \"nowhere\" at maximum s: its start is open-ended; left out\n");
}

// The latest time known is the marker's own start, so the span has no length. PlaceMarkers leaves
// it like that; showing a point for a second is added by CaptionCues, because chapters treat
// points differently.
TEST(MarkerPlacement, OpenEndWithNothingLaterKnownIsAPoint) {
    const XMPProvenanceCollection collection = {Marker({"a", Ms(1000), TIME_UNSPECIFIED})};
    std::vector<std::string> notes;
    const std::vector<detail::PlacedMarker> placed = detail::PlaceMarkers(collection, &notes);
    ASSERT_EQ(1u, placed.size());
    EXPECT_EQ(placed[0].startTicks, placed[0].endTicks);
}

// Chapters may not overlap or share a start, so each one is settled against the one after it.
// Types are matched without regard to case, as "chapter" and "CHAPTER" show, and when no marker is
// a chapter all of them are used.
TEST(ChapterList, ResolvesOverlapsPointsAndSharedStarts) {
    struct Case {
        const char* note;
        std::vector<MarkerSpec> markers;
        std::vector<std::pair<std::int64_t, std::int64_t>> spansMs;
        std::vector<std::string> titles;
        const char* expectedNote;
    };
    // In the first row A is a point at 0 and ends where B starts, at 5 s. B is last and ends at 9
    // s, the end of x, which still counts as the latest time although it is left out as a chapter.
    // In the third row A covers 1 to 2 s and B 1 to 4 s; the joined chapter keeps the later end, 4
    // s.
    const Case cases[] = {
        {"points end where the next starts; the last at the latest known time",
         {{"A", 0, 0, "Chapter"}, {"B", Ms(5000), 0, "Chapter"}, {"x", Ms(7000), Ms(2000)}},
         {{0, 5000}, {5000, 9000}},
         {"A", "B"},
         "1 markers that are not chapters left out"},
        {"an overlapping chapter is cut where the next starts",
         {{"A", 0, Ms(6000), "chapter"}, {"B", Ms(5000), Ms(1000), "CHAPTER"}},
         {{0, 5000}, {5000, 6000}},
         {"A", "B"},
         "chapter \"A\" at 0 s: overlaps the next chapter; ends at 5 s"},
        {"chapters at the same start become one",
         {{"A", Ms(1000), Ms(1000), "Chapter"}, {"B", Ms(1000), Ms(3000), "Chapter"}},
         {{1000, 4000}},
         {"A / B"},
         "chapter \"A\" at 1 s: \"B\" starts at the same time; joined into one chapter"},
        {"without chapter markers every marker is a chapter, in time order",
         {{"late", Ms(4000), Ms(1000), "Cue"}, {"early", Ms(1000), Ms(1000), "Speech"}},
         {{1000, 2000}, {4000, 5000}},
         {"early", "late"},
         ""},
        {"a last point with nothing later ends where it starts",
         {{"A", Ms(1000), 0, "Chapter"}},
         {{1000, 1000}},
         {"A"},
         "chapter \"A\" at 1 s: nothing later is known; it ends where it starts"},
        {"a nameless chapter is titled by its type",
         {{"", Ms(1000), Ms(1000), "Chapter"}},
         {{1000, 2000}},
         {"Chapter"},
         "marker \"\" at 1 s: has no name; titled \"Chapter\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        XMPProvenanceCollection collection;
        for (const MarkerSpec& desc : c.markers) {
            collection.push_back(Marker(desc));
        }
        std::vector<std::string> notes;
        const std::vector<detail::Chapter> chapters = detail::BuildChapters(collection, &notes);
        // Stops before the loop, which uses the index of a chapter to read the expected spans and
        // titles.
        ASSERT_EQ(c.spansMs.size(), chapters.size());
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            EXPECT_EQ(Ms(c.spansMs[i].first), chapters[i].startTicks);
            EXPECT_EQ(Ms(c.spansMs[i].second), chapters[i].endTicks);
            EXPECT_EQ(c.titles[i], chapters[i].title);
        }
        if (*c.expectedNote == '\0') {
            EXPECT_TRUE(notes.empty()) << Joined(notes);
        } else {
            EXPECT_NE(std::string::npos, Joined(notes).find(c.expectedNote)) << Joined(notes);
        }
    }
}

} // namespace
} // namespace orvtemporalxmp
