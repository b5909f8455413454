// OpenTimelineIO markers at their time on the timeline, read from timelines that
// OpenTimelineIO itself wrote.
#include "exchange/import_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orvtemporalxmp {
namespace {

using test::Imported;
using test::kMs;

std::string Sample(const char* name) {
    std::ifstream in(std::string(ORVTEMPORALXMP_TEST_DATA_DIR) + "/otio/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ImportOpenTimelineIO, MarkersOfEveryItemAtTheirTimelineTime) {
    struct Case {
        const char* sample;
        std::vector<Imported> markers;
    };
    const Case cases[] = {
        // A track of a 25 fps clip trimmed to its 1 s to 5 s, a 2 s gap, and an NTSC clip
        // known by its available range (frames 1000 to 1300).
        {"a_track_clips_gap_markers.otio",
         {{1000 * kMs, 0, "clip1 marker", "", "", "", ""},
          {4000 * kMs, 3000 * kMs, "track marker", "", "", "", ""},
          {7001 * kMs, 1001 * kMs, "clip2 marker", "", "", "", ""}}},
        // A stack beside a track in the top stack: both start at the timeline's 0.
        {"b_nested_stack.otio",
         {{0, 1000 * kMs, "top stack marker", "", "", "", ""},
          {250 * kMs, 500 * kMs, "nested stack marker", "", "", "", ""},
          {250 * kMs, 83 * kMs, "inner clip marker", "", "", "", ""},
          {500 * kMs, 0, "outer clip marker", "", "", "", ""}}},
        // A stack inside a track, after a 2 s clip, showing its 0.4 s to 2 s.
        {"c_stack_in_track.otio",
         {{2400 * kMs, 200 * kMs, "compound marker", "", "", "", ""},
          {2800 * kMs, 0, "compound inner clip marker", "", "", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        const XMPImportResult result =
            test::Import(Sample(c.sample), XMPImportFormat::OpenTimelineIO);
        ASSERT_EQ(result.tracks.size(), 1u);
        std::vector<Imported> markers = test::MarkersOf(result.tracks[0]);
        for (Imported& marker : markers) {
            marker.comment.clear();
        }
        EXPECT_EQ(markers, c.markers);
    }
}

TEST(ImportOpenTimelineIO, RefusesWhatIsNotATimeline) {
    const std::string head = R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"OTIO_SCHEMA": "Stack.1",
        "children": [], "markers": [{"OTIO_SCHEMA": "Marker.2", "name": "m", "marked_range": )";
    const auto range = [](const char* start, const char* rate) {
        return std::string(R"({"OTIO_SCHEMA": "TimeRange.1", "duration": {"rate": 24.0,
            "value": 0.0}, "start_time": {"rate": )") +
               rate + R"(, "value": )" + start + "}}";
    };
    test::ExpectRefusals(
        XMPImportFormat::OpenTimelineIO,
        {
            {"not a timeline", R"({"OTIO_SCHEMA": "Clip.2"})", kXMPErr_BadParse,
             "in: not an OpenTimelineIO timeline: no \"OTIO_SCHEMA\": \"Timeline.1\""},
            {"zero rate", head + range("1.0", "0.0") + "}]}}", kXMPErr_BadValue,
             "in:tracks.markers[0].marked_range.start_time.rate: rate 0.0 is not a rate"},
            // Rounds to no frames per second: divided by as a ratio, it would divide by zero.
            {"rate near zero", head + range("1.0", "1e-300") + "}]}}", kXMPErr_BadValue,
             "in:tracks.markers[0]: time past the range of ticks"},
            {"no range", head + "null}]}}", kXMPErr_BadParse,
             "in:tracks.markers[0].marked_range: should be an object, not null"},
        });
    // A marker in the trimmed-away part of its item is not on the timeline: left out, noted. A
    // stack's length summed from its children trims nothing.
    const std::string timeline =
        R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"OTIO_SCHEMA": "Stack.1", "markers": [
            {"name": "m", "marked_range": )" +
        range("48.0", "24.0") + R"(}], "children": [{"OTIO_SCHEMA": "Track.1", "children": [
            {"OTIO_SCHEMA": "Clip.2", "source_range": )" +
        range("24.0", "24.0") + R"(, "markers": [{"name": "hidden", "marked_range": )" +
        range("12.0", "24.0") + "}]}]}]}}";
    const XMPImportResult hidden = test::Import(timeline, XMPImportFormat::OpenTimelineIO);
    const std::vector<Imported> shown = {{2000 * kMs, 0, "m", "", "", "", ""}};
    EXPECT_EQ(test::MarkersOf(hidden.tracks.at(0)), shown);
    EXPECT_EQ(hidden.notes,
              std::vector<std::string>{"1 OpenTimelineIO marker(s) lie in a trimmed part of "
                                       "their item, off the timeline, and are not kept"});
}

} // namespace
} // namespace orvtemporalxmp
