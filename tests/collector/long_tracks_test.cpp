// Tracks long enough that the collector reads their markers in several windows: every record
// is reported once, in order, whether its document is read once or kept for later passes, and
// a malformed marker fails the walk with the error of the whole array's read, wherever it lies.
#include "collector/collector_fixture.h"
#include "support/expect_xmp_error.h"

#include <orvtemporalxmp/temporal_metadata_collector.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

using test::ExpectXmpError;

// Past two windows of the read, and not a multiple of one.
constexpr int kMarkers = 1100;

// Marker i of a long track is named prefix + i, starts at i s and lasts 1 s. The texts live as
// long as the track's description.
struct LongTrack {
    explicit LongTrack(const std::string& prefix) {
        for (int i = 0; i < kMarkers; ++i) {
            names.push_back(prefix + std::to_string(i));
            starts.push_back(std::to_string(i));
        }
        for (int i = 0; i < kMarkers; ++i) {
            desc.markers.push_back({names[i].c_str(), starts[i].c_str(), "1"});
        }
    }

    std::vector<std::string> names;
    std::vector<std::string> starts;
    TrackDesc desc{"long"};
};

// The rows of a long track's markers placed at `offset` s in document `id`.
void AppendMarkerRows(std::vector<Row>* rows, const char* prefix, const char* id, int offset) {
    for (int i = 0; i < kMarkers; ++i) {
        rows->push_back(
            MarkerRow((prefix + std::to_string(i)).c_str(), id, Sec(offset + i), Sec(1)));
    }
}

TEST(LongTracks, EveryRecordIsReportedOnceInOrderOnEveryPass) {
    // The top document is read once; A is placed twice, so its second pass goes through the
    // track it kept; B is placed once.
    const LongTrack top("t");
    const LongTrack a("a");
    const LongTrack b("b");
    const SXMPMeta meta = BuildComposition({"T",
                                            {top.desc},
                                            {{"A", "time:0d2000", "time:2000d2000"},
                                             {"A", "time:0d2000", "time:4000d2000"},
                                             {"B", "time:0d2000", "time:6000d2000"}}},
                                           {{"A", {a.desc}}, {"B", {b.desc}}});
    std::vector<Row> expected = {BaseRow("T", 0, U)};
    AppendMarkerRows(&expected, "t", "T", 0);
    expected.push_back(ComponentRow("A", Sec(2000), Sec(2000)));
    AppendMarkerRows(&expected, "a", "A", 2000);
    expected.push_back(ComponentRow("A", Sec(4000), Sec(2000)));
    AppendMarkerRows(&expected, "a", "A", 4000);
    expected.push_back(ComponentRow("B", Sec(6000), Sec(2000)));
    AppendMarkerRows(&expected, "b", "B", 6000);
    EXPECT_EQ(Collect(meta, 0x0F, 0, U), expected);

    // A span across the second and third windows of the top track's read.
    std::vector<Row> spanned = {BaseRow("T", Sec(600), Sec(500))};
    for (int i = 600; i < kMarkers; ++i) {
        spanned.push_back(MarkerRow(("t" + std::to_string(i)).c_str(), "T", Sec(i), Sec(1)));
    }
    EXPECT_EQ(Collect(meta, kCollect_BaseDocumentReport | kCollect_BaseMarkers, Sec(600), Sec(500)),
              spanned);
}

// A long track whose marker `bad` (from 1) is a text instead of a struct.
std::vector<Row> CollectWithBadMarker(bool inPantry, int bad) {
    const LongTrack track("m");
    TrackDesc head{"long"};
    head.markers.assign(track.desc.markers.begin(), track.desc.markers.begin() + (bad - 1));
    SXMPMeta meta = inPantry ? BuildComposition({"T", {}, {{"A", "time:0d2000", "time:0d2000"}}},
                                                {{"A", {head}}})
                             : BuildComposition({"T", {head}});
    const char* ns = inPantry ? kXMP_NS_XMP_MM : kXMP_NS_DM;
    const std::string markers =
        inPantry ? "Pantry[1]/xmpDM:Tracks[1]/xmpDM:markers" : "Tracks[1]/xmpDM:markers";
    meta.AppendArrayItem(ns, markers.c_str(), kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered,
                         "not a marker");
    for (int i = bad; i < kMarkers; ++i) {
        const std::string item =
            AppendStruct(&meta, ns, markers, kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered);
        meta.SetStructField(ns, item.c_str(), kXMP_NS_DM, "startTime", track.starts[i].c_str());
    }
    ExpectProvenanceFailsAlike(meta, 0x0F, 0, U);
    return Collect(meta, 0x0F, 0, U);
}

TEST(LongTracks, AMalformedMarkerFailsTheWalkWhereverItLies) {
    struct Case {
        bool inPantry;
        int bad;
        const char* path;
    };
    const Case cases[] = {
        {false, 1, "xmpDM:Tracks[1]/xmpDM:markers"},
        {false, 700, "xmpDM:Tracks[1]/xmpDM:markers"},
        {false, kMarkers, "xmpDM:Tracks[1]/xmpDM:markers"},
        {true, 3, "xmpMM:Pantry[1]/xmpDM:Tracks[1]/xmpDM:markers"},
        {true, 1025, "xmpMM:Pantry[1]/xmpDM:Tracks[1]/xmpDM:markers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bad) + (c.inPantry ? " in the pantry" : " at the top"));
        ExpectXmpError([&] { CollectWithBadMarker(c.inPantry, c.bad); }, kXMPErr_BadXMP,
                       "Marker " + std::to_string(c.bad) + " is not a struct in path '" + c.path +
                           "'");
    }
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture
