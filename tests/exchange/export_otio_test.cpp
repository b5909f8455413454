// The OpenTimelineIO timeline: its schema against what OpenTimelineIO itself writes, and every
// marker's place on the top timeline as a reader of that schema computes it.
#include "exchange/export_fixture.h"

#include <orvtemporalxmp/xmp_meta.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::Ms;
using Json = nlohmann::json;
using Info = XMPTemporalMetadataInfo;

constexpr std::int64_t kSecond = kTicksPerSecond;

XMPIngredientStep Step(const std::string& id, const std::string& file, const std::string& from,
                       const std::string& to, bool reversed, std::int64_t mappedStart,
                       std::int64_t mappedDuration) {
    XMPIngredientStep step;
    step.instanceID = id;
    step.filePath = file;
    step.fromPart = from;
    step.toPart = to;
    step.reversed = reversed;
    step.mappedStart = mappedStart;
    step.mappedDuration = mappedDuration;
    return step;
}

XMPProvenanceRecord At(test::MarkerSpec desc, std::int64_t rateNumerator,
                       std::int64_t rateDenominator) {
    desc.rateNumerator = rateNumerator;
    desc.rateDenominator = rateDenominator;
    return Marker(desc);
}

// A composition as the collector sees it, without normalising reversed spans:
//  - the top document, with a marker at 1 s for 2 s (25 fps);
//  - A: its 10 s to 30 s placed at 100 s, a marker of its own at 15 s (NTSC rate) at 105 s;
//  - B: its first 10 s placed reversed at 50 s, a marker of its own at 2 s for 1 s seen at 57 s
//    to 58 s backwards, and inside B a document C (its 0 s to 4 s at B's 1 s), which therefore
//    runs backwards from 59 s to 55 s, with a point marker at its 1 s, seen at 58 s;
//  - D: its first 10 s placed at -3 s, a marker of its own at 5 s seen at 2 s;
//  - E: placed at 200 s with no duration and no marker, known only from its document report.
XMPProvenanceCollection Composition() {
    const XMPIngredientStep a = Step("iid:a", "/media/a clip.mov", "time:10d20", "time:100d20",
                                     false, 100 * kSecond, 20 * kSecond);
    const XMPIngredientStep b =
        Step("iid:b", "b.mov", "time:0f25d250f25", "time:50d10", true, 50 * kSecond, 10 * kSecond);
    const XMPIngredientStep c =
        Step("iid:c", "c.mov", "time:0d4", "time:1d4", false, 59 * kSecond, -4 * kSecond);
    const XMPIngredientStep d =
        Step("iid:d", "d.mov", "time:0d10", "time:-3d10", false, -3 * kSecond, 10 * kSecond);
    const XMPIngredientStep e =
        Step("iid:e", "", "time:5", "time:200", false, 200 * kSecond, TIME_UNSPECIFIED);

    XMPProvenanceCollection collection = {
        test::Document(0, TIME_UNSPECIFIED),
        At({"top", 1 * kSecond, 2 * kSecond, "Chapter"}, 25, 1),
        test::Document(100 * kSecond, 20 * kSecond, {a}),
        At({"a1", 105 * kSecond, 1 * kSecond, "Speech", "Ann", "", {a}}, 30000, 1001),
        At({"b1", 58 * kSecond, -1 * kSecond, "Comment", "", "said backwards", {b}}, 25, 1),
        At({"c1", 58 * kSecond, 0, "Cue", "", "", {b, c}}, 0, 0),
        At({"d1", 2 * kSecond, 0, "", "", "", {d}}, 0, 0),
        test::Document(200 * kSecond, TIME_UNSPECIFIED, {e}),
    };
    collection[3].originalStart = 15 * kSecond;
    collection[4].originalStart = 2 * kSecond;
    collection[4].originalDuration = 1 * kSecond;
    collection[5].originalStart = 1 * kSecond;
    collection[6].originalStart = 5 * kSecond;
    return collection;
}

Json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// For each schema the samples use: its keys in order, and the JSON types seen under each key.
struct SchemaShape {
    std::vector<std::string> keys;
    std::map<std::string, std::set<Json::value_t>> types;
};

void LearnShapes(const Json& value, std::map<std::string, SchemaShape>* shapes) {
    if (value.is_object()) {
        if (value.contains("OTIO_SCHEMA")) {
            SchemaShape& shape = (*shapes)[value.at("OTIO_SCHEMA").get<std::string>()];
            std::vector<std::string> keys;
            for (const auto& [key, member] : value.items()) {
                keys.push_back(key);
                shape.types[key].insert(member.type());
            }
            shape.keys = keys;
        }
        for (const auto& [key, member] : value.items()) {
            LearnShapes(member, shapes);
        }
    } else if (value.is_array()) {
        for (const Json& member : value) {
            LearnShapes(member, shapes);
        }
    }
}

void ExpectShapes(const Json& value, const std::map<std::string, SchemaShape>& shapes,
                  std::set<std::string>* seen) {
    if (value.is_object()) {
        if (value.contains("OTIO_SCHEMA")) {
            const std::string schema = value.at("OTIO_SCHEMA").get<std::string>();
            seen->insert(schema);
            const auto shape = shapes.find(schema);
            ASSERT_NE(shape, shapes.end()) << schema << " is not written by OpenTimelineIO";
            std::vector<std::string> keys;
            for (const auto& [key, member] : value.items()) {
                keys.push_back(key);
                const auto types = shape->second.types.find(key);
                if (types == shape->second.types.end()) {
                    ADD_FAILURE() << schema << " has no key " << key;
                    continue;
                }
                EXPECT_TRUE(types->second.count(member.type()) == 1)
                    << schema << "." << key << " as " << member.type_name();
            }
            EXPECT_EQ(shape->second.keys, keys) << schema;
        }
        for (const auto& [key, member] : value.items()) {
            ExpectShapes(member, shapes, seen);
        }
    } else if (value.is_array()) {
        for (const Json& member : value) {
            ExpectShapes(member, shapes, seen);
        }
    }
}

double Seconds(const Json& time) {
    return time.at("value").get<double>() / time.at("rate").get<double>();
}

struct Range {
    double start = 0;
    double duration = 0;
};

Range RangeOf(const Json& range) {
    return Range{Seconds(range.at("start_time")), Seconds(range.at("duration"))};
}

struct FoundMarker {
    double start = 0;
    double duration = 0;
    Json metadata;
};

// What a reader of the schema does: an item's time t lies at its place in its track plus
// (t - its source range's start) in its parent; a stack's tracks all start at the stack's 0; the
// top stack's time is the timeline's.
void FindMarkers(const Json& item, const std::function<double(double)>& toTop,
                 std::map<std::string, FoundMarker>* found) {
    for (const Json& marker : item.at("markers")) {
        const Range range = RangeOf(marker.at("marked_range"));
        (*found)[marker.at("name").get<std::string>()] =
            FoundMarker{toTop(range.start), range.duration, marker.at("metadata")};
    }
    const std::string schema = item.at("OTIO_SCHEMA").get<std::string>();
    if (schema != "Stack.1") {
        return;
    }
    for (const Json& track : item.at("children")) {
        double position = 0;
        for (const Json& child : track.at("children")) {
            const Json& source =
                child.at("source_range").is_null()
                    ? child.at("media_references")
                          .at(child.at("active_media_reference_key").get<std::string>())
                          .at("available_range")
                    : child.at("source_range");
            const Range range = RangeOf(source);
            const double place = position;
            FindMarkers(
                child, [&, place, range](double t) { return toTop(place + (t - range.start)); },
                found);
            position += range.duration;
        }
    }
}

std::map<std::string, FoundMarker> ReadMarkers(const Json& timeline) {
    std::map<std::string, FoundMarker> found;
    FindMarkers(
        timeline.at("tracks"), [](double t) { return t; }, &found);
    return found;
}

// The schemas of the timelines OpenTimelineIO itself wrote.
std::map<std::string, SchemaShape> SampleShapes() {
    std::map<std::string, SchemaShape> shapes;
    for (const char* sample :
         {"a_track_clips_gap_markers.otio", "b_nested_stack.otio", "c_stack_in_track.otio"}) {
        LearnShapes(ReadJson(std::string(ORVTEMPORALXMP_TEST_DATA_DIR) + "/otio/" + sample),
                    &shapes);
    }
    return shapes;
}

TEST(ExportOpenTimelineIO, WritesOnlyWhatOpenTimelineIOWrites) {
    const std::map<std::string, SchemaShape> shapes = SampleShapes();
    const XMPExportResult result = test::Export(Composition(), XMPExportFormat::OpenTimelineIO);
    std::set<std::string> seen;
    ExpectShapes(Json::parse(result.text), shapes, &seen);
    const std::set<std::string> every = {"Timeline.1",  "Stack.1",        "Track.1",
                                         "Clip.2",      "Gap.1",          "Marker.2",
                                         "TimeRange.1", "RationalTime.1", "ExternalReference.1"};
    EXPECT_EQ(every, seen);
    // Rates as OpenTimelineIO writes them: a double, NTSC included.
    EXPECT_NE(result.text.find("\"rate\": 29.97002997002997,"), std::string::npos);
    EXPECT_NE(result.text.find("\"rate\": 25.0,"), std::string::npos);
}

TEST(ExportOpenTimelineIO, EveryMarkerLiesWhereTheCollectorPutIt) {
    const XMPProvenanceCollection collection = Composition();
    const XMPExportResult result = test::Export(collection, XMPExportFormat::OpenTimelineIO);
    const std::map<std::string, FoundMarker> found = ReadMarkers(Json::parse(result.text));
    struct Expected {
        const char* name;
        double start;
        double duration;
    };
    for (const Expected& expected :
         {Expected{"top", 1, 2}, Expected{"a1", 105, 1}, Expected{"b1", 57, 1},
          Expected{"c1", 58, 0}, Expected{"d1", 2, 0}}) {
        SCOPED_TRACE(expected.name);
        ASSERT_EQ(found.count(expected.name), 1u);
        const FoundMarker& marker = found.at(expected.name);
        EXPECT_NEAR(expected.start, marker.start, 1e-6);
        EXPECT_NEAR(expected.duration, marker.duration, 1e-6);
    }
    EXPECT_EQ(found.size(), 5u);
}

// A composition as a packet, collected by the library itself: the top document (25 fps) with a
// chapter track; A placed reversed over 10 s to 20 s and composed of N; B (NTSC) placed at 30 s
// from its 2 s, with a marker that the window cuts at 35 s and one past the window; M masked.
constexpr const char* kCollectedComposition =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
    "xmlns:xmpDM='http://ns.adobe.com/xmp/1.0/DynamicMedia/' "
    "xmlns:stRef='http://ns.adobe.com/xap/1.0/sType/ResourceRef#' xmpMM:InstanceID='T'>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:trackName>Chapters</xmpDM:trackName><xmpDM:trackType>Chapter</xmpDM:trackType>"
    "<xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers><rdf:Seq>"
    "<rdf:li xmpDM:name='intro' xmpDM:startTime='25' xmpDM:duration='50'/>"
    "<rdf:li xmpDM:name='aside' xmpDM:type='Comment' xmpDM:startTime='101'/>"
    "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "<xmpMM:Ingredients><rdf:Bag>"
    "<rdf:li stRef:instanceID='A' stRef:filePath='clips/a.mov' stRef:fromPart='time:0d10' "
    "stRef:toPart='time:10d10' stRef:partMapping='linear-reversed'/>"
    "<rdf:li stRef:instanceID='B' stRef:filePath='b.mov' "
    "stRef:fromPart='time:60f30000s1001d300f30000s1001' stRef:toPart='time:30d10'/>"
    "<rdf:li stRef:instanceID='M' stRef:fromPart='time:0d5' stRef:toPart='time:0d5' "
    "stRef:maskMarkers='All'/>"
    "</rdf:Bag></xmpMM:Ingredients>"
    "<xmpMM:Pantry><rdf:Bag>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>A</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:trackName>Voices</xmpDM:trackName><xmpDM:trackType>Speech</xmpDM:trackType>"
    "<xmpDM:markers><rdf:Seq><rdf:li xmpDM:name='hello' xmpDM:startTime='2' "
    "xmpDM:duration='1' xmpDM:speaker='Ann'/></rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag>"
    "</xmpDM:Tracks>"
    "<xmpMM:Ingredients><rdf:Bag><rdf:li stRef:instanceID='N' stRef:filePath='n.wav' "
    "stRef:fromPart='time:0d5' stRef:toPart='time:5d5'/></rdf:Bag></xmpMM:Ingredients>"
    "</rdf:li>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>N</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:markers><rdf:Seq><rdf:li xmpDM:name='deep' xmpDM:startTime='1' "
    "xmpDM:duration='1'/></rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "</rdf:li>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>B</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:frameRate>f30000s1001</xmpDM:frameRate><xmpDM:markers><rdf:Seq>"
    "<rdf:li xmpDM:name='ntsc' xmpDM:startTime='90' xmpDM:duration='30'/>"
    "<rdf:li xmpDM:name='cut' xmpDM:startTime='180' xmpDM:duration='120'/>"
    "<rdf:li xmpDM:name='gone' xmpDM:startTime='330'/>"
    "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "</rdf:li>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>M</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:markers><rdf:Seq><rdf:li xmpDM:name='masked' xmpDM:startTime='1'/>"
    "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "</rdf:li>"
    "</rdf:Bag></xmpMM:Pantry></rdf:Description></rdf:RDF></x:xmpmeta>";

// Every marker the collector gives, at the forward span it gives, is where a reader of the
// timeline finds it: with reversed spans as mapped and as normalised, and with the mask honoured
// and ignored.
TEST(ExportOpenTimelineIO, ListsEveryCollectedMarkerAtTheCollectorsTime) {
    SXMPMeta::Initialize();
    SXMPMeta meta;
    const std::string packet = kCollectedComposition;
    meta.ParseFromBuffer(packet.data(), packet.size());
    const std::map<std::string, SchemaShape> shapes = SampleShapes();
    for (const std::uint8_t flags : {std::uint8_t{0x0F}, std::uint8_t{0x2F}, std::uint8_t{0x1F}}) {
        SCOPED_TRACE(static_cast<int>(flags));
        const XMPProvenanceCollection collection =
            CollectWithProvenance(flags, meta, 0, 35 * kSecond);
        std::map<std::string, Range> expected;
        for (const XMPProvenanceRecord& record : collection) {
            if (record.isComponent()) {
                continue;
            }
            const std::int64_t start = record.clippedStart;
            const std::int64_t duration = record.clippedDuration;
            const Range forward =
                duration < 0
                    ? Range{static_cast<double>(start + duration), static_cast<double>(-duration)}
                    : Range{static_cast<double>(start), static_cast<double>(duration)};
            expected[record.report.GetMarkerFieldPtr(Info::kInfoField_Name)] =
                Range{forward.start / kSecond, forward.duration / kSecond};
        }
        // The window and the mask choose; the timeline must hold exactly what they chose.
        EXPECT_EQ(expected.count("gone"), 0u);
        EXPECT_EQ(expected.count("masked"), (flags & 0x10) != 0 ? 1u : 0u);
        ASSERT_EQ(expected.count("deep"), 1u);
        ASSERT_EQ(expected.count("cut"), 1u);

        const XMPExportResult result = test::Export(collection, XMPExportFormat::OpenTimelineIO);
        const Json timeline = Json::parse(result.text);
        std::set<std::string> seen;
        ExpectShapes(timeline, shapes, &seen);
        const std::map<std::string, FoundMarker> found = ReadMarkers(timeline);
        ASSERT_EQ(found.size(), expected.size());
        for (const auto& [name, range] : expected) {
            SCOPED_TRACE(name);
            ASSERT_EQ(found.count(name), 1u);
            EXPECT_NEAR(range.start, found.at(name).start, 1e-6);
            EXPECT_NEAR(range.duration, found.at(name).duration, 1e-6);
        }
    }
    SXMPMeta::Terminate();
}

TEST(ExportOpenTimelineIO, NestsDocumentsAndKeepsWhatTheSchemaHasNoFieldFor) {
    const XMPExportResult result = test::Export(Composition(), XMPExportFormat::OpenTimelineIO);
    const Json timeline = Json::parse(result.text);
    EXPECT_EQ("sample", timeline.at("name"));
    const Json& tracks = timeline.at("tracks").at("children");
    ASSERT_EQ(4u, tracks.size()); // A, B, D, E in the order the collection names them

    // A: a gap up to 100 s, then a clip of its 10 s to 30 s naming its file, its marker in A's
    // own time at A's NTSC rate.
    const Json& a = tracks[0].at("children");
    ASSERT_EQ(2u, a.size());
    EXPECT_EQ("Gap.1", a[0].at("OTIO_SCHEMA"));
    EXPECT_DOUBLE_EQ(100, Seconds(a[0].at("source_range").at("duration")));
    EXPECT_EQ("Clip.2", a[1].at("OTIO_SCHEMA"));
    EXPECT_EQ("a clip.mov", a[1].at("name"));
    EXPECT_DOUBLE_EQ(10, Seconds(a[1].at("source_range").at("start_time")));
    EXPECT_DOUBLE_EQ(20, Seconds(a[1].at("source_range").at("duration")));
    EXPECT_EQ("file:///media/a%20clip.mov",
              a[1].at("media_references").at("DEFAULT_MEDIA").at("target_url"));
    const Json& a1 = a[1].at("markers").at(0);
    EXPECT_DOUBLE_EQ(15, Seconds(a1.at("marked_range").at("start_time")));
    EXPECT_EQ(30000.0 / 1001, a1.at("marked_range").at("start_time").at("rate").get<double>());
    EXPECT_EQ("Speech", a1.at("metadata").at("temporal_xmp").at("type"));
    EXPECT_EQ("Ann", a1.at("metadata").at("temporal_xmp").at("speaker"));
    EXPECT_EQ("GREEN", a1.at("color"));

    // B is composed of C: a nested stack at B's from-part rate, reversed, C below it.
    const Json& b = tracks[1].at("children").at(1);
    EXPECT_EQ("Stack.1", b.at("OTIO_SCHEMA"));
    EXPECT_EQ(25.0, b.at("source_range").at("duration").at("rate").get<double>());
    EXPECT_EQ(250.0, b.at("source_range").at("duration").at("value").get<double>());
    EXPECT_EQ(true, b.at("metadata").at("temporal_xmp").at("reversed"));
    const Json& b1 = b.at("markers").at(0);
    EXPECT_EQ("said backwards", b1.at("comment"));
    EXPECT_EQ(true, b1.at("metadata").at("temporal_xmp").at("reversed"));
    EXPECT_EQ(2 * kSecond, b1.at("metadata").at("temporal_xmp").at("start_ticks"));
    EXPECT_EQ("Clip.2", b.at("children").at(0).at("children").at(1).at("OTIO_SCHEMA"));

    // D starts before the timeline: trimmed at the front, so its clip begins 3 s into it.
    const Json& d = tracks[2].at("children");
    ASSERT_EQ(1u, d.size());
    EXPECT_DOUBLE_EQ(3, Seconds(d[0].at("source_range").at("start_time")));
    EXPECT_DOUBLE_EQ(7, Seconds(d[0].at("source_range").at("duration")));

    // E is open-ended: it ends at the latest time the collection knows, its own start.
    const Json& e = tracks[3].at("children").at(1);
    EXPECT_DOUBLE_EQ(0, Seconds(e.at("source_range").at("duration")));
    EXPECT_EQ("iid:e", e.at("name"));

    const std::string notes = [&] {
        std::string joined;
        for (const std::string& note : result.notes) {
            joined += note + "\n";
        }
        return joined;
    }();
    EXPECT_NE(notes.find("marker \"b1\" at 58 s: reversed span written forwards"),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find("ingredient \"d.mov\": lands before its document starts"),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find("ingredient \"iid:e\": open-ended"), std::string::npos) << notes;
}

TEST(ExportOpenTimelineIO, TextThatIsNotUtf8StillGivesJson) {
    const XMPProvenanceCollection collection = {Marker({"caf\xe9", 0, 0, "Chapter"})};
    const XMPExportResult result = test::Export(collection, XMPExportFormat::OpenTimelineIO);
    const Json timeline = Json::parse(result.text);
    EXPECT_EQ("caf\xef\xbf\xbd", timeline.at("tracks").at("markers").at(0).at("name"));
    // Without a rate anywhere, times count in milliseconds.
    EXPECT_EQ(1000.0, timeline.at("tracks")
                          .at("markers")
                          .at(0)
                          .at("marked_range")
                          .at("start_time")
                          .at("rate")
                          .get<double>());
}

} // namespace
} // namespace orvtemporalxmp
