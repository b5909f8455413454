/*
 * Exercises a track as an ordered list of markers with a name, a type and a frame rate. A marker
 * is filed under its start time when it is added; equal keys keep their order of arrival unless a
 * position is passed as a hint. Positions stay usable while other markers are removed, and a
 * marker replaced through one keeps its old key. Order turns the list into text so that tests can
 * compare keys and names together.
 */
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/track.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

// Only the name and the times matter here. The record's constructor turns a negative duration
// round, so the start it stores can differ from the one passed.
XMPTemporalMetadataInfo Marker(const char* name, std::int64_t start, std::int64_t duration = 0) {
    return XMPTemporalMetadataInfo(name, "", start, duration, "", "", "", "", {}, "", "");
}

// "name@key" for each marker, in list order.
std::vector<std::string> Order(const XMPTrack& track) {
    // Prints the key from the list and not the marker's own start, because the two can disagree
    // once a marker has been replaced in place.
    std::vector<std::string> order;
    for (const auto& [key, marker] : track.GetMarkers()) {
        order.push_back(
            std::string(marker.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name)) + "@" +
            std::to_string(key));
    }
    return order;
}

using Names = std::vector<std::string>;

TEST(Track, ConstructorsSetNameTypeAndRate) {
    struct Case {
        XMPTrack track;
        const char* name;
        const char* type;
        std::int64_t numerator;
        std::int64_t denominator;
    };
    // The rate defaults to 1/1, and a lone number is taken over 1. Even 0/-3 is stored as given:
    // the constructor neither checks nor reduces it. Null texts read as empty.
    const Case cases[] = {
        {XMPTrack(), "", "", 1, 1},
        {XMPTrack(25), "", "", 25, 1},
        {XMPTrack(30000, 1001), "", "", 30000, 1001},
        {XMPTrack("Chapters", 24, 1), "Chapters", "", 24, 1},
        {XMPTrack("Chapters", "Chapter", 0, -3), "Chapters", "Chapter", 0, -3},
        {XMPTrack(nullptr, nullptr, 1, 1), "", "", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "stale";
        c.track.GetTrackName(&text);
        EXPECT_EQ(text, c.name);
        c.track.GetTrackType(&text);
        EXPECT_EQ(text, c.type);
        EXPECT_EQ(c.track.GetFrameRateNumerator(), c.numerator);
        EXPECT_EQ(c.track.GetFrameRateDenominator(), c.denominator);
        EXPECT_TRUE(c.track.GetMarkers().empty());
    }
}

TEST(Track, SettersReplaceTexts) {
    XMPTrack track("a", "b", 1, 1);
    track.SetTrackName("Speech");
    // Null clears the type that was set.
    track.SetTrackType(nullptr);
    std::string text;
    track.GetTrackName(&text);
    EXPECT_EQ(text, "Speech");
    track.GetTrackType(&text);
    EXPECT_EQ(text, "");
    // A null destination must be tolerated.
    track.GetTrackName(nullptr);
}

TEST(Track, OrdersMarkersByStartThenByArrival) {
    XMPTrack track;
    // On an empty track the two positions are equal, so a loop between them does not run.
    EXPECT_EQ(track.MarkerListIteratorBegin(), track.MarkerListIteratorEnd());
    // TIME_UNSPECIFIED is the largest 64-bit value, so a marker without a start sorts after those
    // with one, although it was added first here.
    track.AddMarker(Marker("open", TIME_UNSPECIFIED));
    track.AddMarker(Marker("first", 0));
    track.AddMarker(Marker("early", -100));
    track.AddMarker(Marker("second", 0));
    // Start 10 lasting -5 is stored as start 5 lasting 5, hence the key 5.
    track.AddMarker(Marker("reversed", 10, -5)); // keyed by its earlier end
    track.AddMarker(Marker("third", 0));
    EXPECT_EQ(Order(track), (Names{"early@-100", "first@0", "second@0", "third@0", "reversed@5",
                                   "open@9223372036854775807"}));
}

TEST(Track, HintedInsertGoesJustBeforeTheHint) {
    XMPTrack track;
    // Two markers share key 0, so a further one with that key has several valid places and the
    // hint decides between them.
    track.AddMarker(Marker("a", 0));
    track.AddMarker(Marker("b", 0));
    track.AddMarker(Marker("later", 50));

    // At the begin position the new marker goes before the markers with its key.
    track.AddMarker(track.MarkerListIteratorBegin(), Marker("before", 0));
    // Before "b", between the two equal keys.
    track.AddMarker(std::next(track.MarkerListIteratorBegin(), 2), Marker("between", 0));
    // A key that does not fit at the hint goes as close to it as the order allows: to the
    // front of its equals when the hint lies before them, to the back when it lies after.
    track.AddMarker(track.MarkerListIteratorBegin(), Marker("late", 50));
    // The end lies after the markers with key 0, so this one becomes the last of them, still ahead
    // of those at 50.
    track.AddMarker(track.MarkerListIteratorEnd(), Marker("end", 0));
    EXPECT_EQ(Order(track),
              (Names{"before@0", "a@0", "between@0", "b@0", "end@0", "late@50", "later@50"}));
}

TEST(Track, RemovesOneMarkerAndKeepsOtherPositions) {
    XMPTrack track;
    track.AddMarker(Marker("a", 1));
    track.AddMarker(Marker("b", 2));
    track.AddMarker(Marker("c", 3));
    // Both positions are taken before the removal and read after it: removing the marker between
    // them must not invalidate either.
    const auto first = track.MarkerListIteratorBegin();
    const auto last = std::prev(track.MarkerListIteratorEnd());
    track.RemoveMarker(std::next(first));
    EXPECT_EQ(Order(track), (Names{"a@1", "c@3"}));
    EXPECT_EQ(first->first, 1);
    EXPECT_EQ(last->first, 3);
}

TEST(Track, RemovingAtTheEndThrowsAndChangesNothing) {
    XMPTrack track;
    // Caught by hand because the message is checked as well as the type.
    try {
        track.RemoveMarker(track.MarkerListIteratorEnd());
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map/set<T> iterator");
    }
    // The same refusal with a marker present, which must still be there afterwards.
    track.AddMarker(Marker("a", 1));
    EXPECT_THROW(track.RemoveMarker(track.MarkerListIteratorEnd()), std::out_of_range);
    EXPECT_EQ(Order(track), Names{"a@1"});
}

// The key is fixed when a marker is added. Replacing the marker through a position does not file
// it anew, so it stays at 1 while its start says 99; to move it in the order, remove it and add it
// again.
TEST(Track, ReplacingThroughAPositionKeepsTheKey) {
    XMPTrack track;
    track.AddMarker(Marker("a", 1));
    track.MarkerListIteratorBegin()->second = Marker("moved", 99);
    EXPECT_EQ(Order(track), Names{"moved@1"});
    EXPECT_EQ(track.GetMarkers().begin()->second.GetStartTime(), 99);
}

TEST(Track, CopiesAreIndependent) {
    XMPTrack track("T", "Cue", 25, 1);
    track.AddMarker(Marker("a", 1));
    track.AddMarker(Marker("b", 2));

    // The copy is changed first and the original checked; further down the original is changed and
    // the assigned track checked, so sharing would show in either direction.
    XMPTrack copy = track;
    copy.ClearMarkers();
    copy.SetTrackName("copy");
    EXPECT_TRUE(copy.GetMarkers().empty());
    EXPECT_EQ(Order(track), (Names{"a@1", "b@2"}));

    XMPTrack assigned;
    assigned = track;
    track.RemoveMarker(track.MarkerListIteratorBegin());
    EXPECT_EQ(Order(assigned), (Names{"a@1", "b@2"}));
    EXPECT_EQ(assigned.GetFrameRateNumerator(), 25);
    std::string name;
    assigned.GetTrackName(&name);
    EXPECT_EQ(name, "T");

    // Self-assignment must not clear the list before copying from it.
    XMPTrack& self = assigned;
    assigned = self;
    EXPECT_EQ(Order(assigned), (Names{"a@1", "b@2"}));
}

} // namespace
} // namespace orvtemporalxmp
