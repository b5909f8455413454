// Each collected report with the document, track and chain of ingredients it came from.
#include "collector/collector_fixture.h"

#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/provenance.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

// T has a chapter track whose first marker leaves its type to the track, and places A
// reversed over 10..20 s; A, read from clips/a.mov, has a speech marker and places N (from
// n.wav) over its own 5..10 s; N has one marker.
constexpr const char* kComposition =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
    "xmlns:xmpDM='http://ns.adobe.com/xmp/1.0/DynamicMedia/' "
    "xmlns:stRef='http://ns.adobe.com/xap/1.0/sType/ResourceRef#' xmpMM:InstanceID='T'>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:trackName>Chapters</xmpDM:trackName><xmpDM:trackType>Chapter</xmpDM:trackType>"
    "<xmpDM:markers><rdf:Seq>"
    "<rdf:li xmpDM:name='intro' xmpDM:startTime='1' xmpDM:duration='2'/>"
    "<rdf:li xmpDM:name='aside' xmpDM:type='Comment' xmpDM:startTime='4'/>"
    "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "<xmpMM:Ingredients><rdf:Bag><rdf:li stRef:instanceID='A' stRef:filePath='clips/a.mov' "
    "stRef:fromPart='time:0d10' stRef:toPart='time:10d10' stRef:partMapping='linear-reversed'/>"
    "</rdf:Bag></xmpMM:Ingredients>"
    "<xmpMM:Pantry><rdf:Bag>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>A</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:trackName>Voices</xmpDM:trackName><xmpDM:trackType>Speech</xmpDM:trackType>"
    "<xmpDM:markers><rdf:Seq><rdf:li xmpDM:name='hello' xmpDM:startTime='2' "
    "xmpDM:duration='1'/></rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "<xmpMM:Ingredients><rdf:Bag><rdf:li stRef:instanceID='N' stRef:filePath='n.wav' "
    "stRef:fromPart='time:0d5' stRef:toPart='time:5d5'/></rdf:Bag></xmpMM:Ingredients>"
    "</rdf:li>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>N</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:markers><rdf:Seq><rdf:li xmpDM:name='deep' xmpDM:startTime='1' "
    "xmpDM:duration='1'/></rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "</rdf:li>"
    "</rdf:Bag></xmpMM:Pantry></rdf:Description></rdf:RDF></x:xmpmeta>";

SXMPMeta Composition() {
    SXMPMeta meta;
    const std::string packet = kComposition;
    meta.ParseFromBuffer(packet.data(), packet.size());
    return meta;
}

// Gives the record with this name that is number `nth`, from 0, in collection order. The && counts
// `nth` down on a name match only: for 1 the first match lowers it to 0 and the second is
// returned. The reference points into `records`, so the collection must outlive it. A missing name
// throws, which fails the test with that name.
const XMPProvenanceRecord& Find(const XMPProvenanceCollection& records, const std::string& name,
                                std::size_t nth = 0) {
    for (const XMPProvenanceRecord& record : records) {
        if (record.report.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name) == name &&
            nth-- == 0) {
            return record;
        }
    }
    throw std::runtime_error("no report " + name);
}

// Lists the steps from the outside in. The root document is no step, so a report of T gives an
// empty list and one from N inside A gives A, N.
std::vector<std::string> PathIDs(const XMPNestingPath& path) {
    std::vector<std::string> ids;
    for (const XMPIngredientStep& step : path) {
        ids.push_back(step.instanceID);
    }
    return ids;
}

TEST(Provenance, EachReportNamesItsDocumentTrackPathAndSpans) {
    const SXMPMeta meta = Composition();
    const XMPProvenanceCollection records = CollectWithProvenance(0x0F, meta, 0, U);
    ASSERT_EQ(records.size(), 7u);

    struct Expected {
        const char* name;
        // Two reports are called ComponentMetadata: 0 is A's and 1 is N's, since A is filed at 10
        // s and N at 15 s.
        std::size_t nth;
        const char* source;
        const char* filePath;
        std::vector<std::string> path;
        const char* track;
        const char* type;
        bool reversed;
        // Original times are in the source document's own time, mapped ones in T's. T reads A
        // backwards from 20 s, so a time t in A lands on 20 - t: hello at 2 s lands on 18 s and
        // its 1 s becomes -1 s, covering 17 to 18 s. N begins at A's 5 s, so it lands on 15 s and
        // runs back 5 s. For A's own report the minus sign stands on the original side instead, 10
        // s back from 10 s.
        std::int64_t originalStart, originalDuration, mappedStart, mappedDuration;
    };
    const Expected cases[] = {
        {"Base Document", 0, "T", "", {}, "", "", false, 0, U, 0, U},
        // The marker without a type of its own takes its track's.
        {"intro", 0, "T", "", {}, "Chapters", "Chapter", false, Sec(1), Sec(2), Sec(1), Sec(2)},
        {"aside", 0, "T", "", {}, "Chapters", "Comment", false, Sec(4), 0, Sec(4), 0},
        // A is read backwards from its end: its 10 s land on 20 s.
        {"ComponentMetadata",
         0,
         "A",
         "clips/a.mov",
         {"A"},
         "",
         "",
         true,
         Sec(10),
         -Sec(10),
         Sec(10),
         Sec(10)},
        {"hello",
         0,
         "A",
         "clips/a.mov",
         {"A"},
         "Voices",
         "Speech",
         true,
         Sec(2),
         Sec(1),
         Sec(18),
         -Sec(1)},
        {"ComponentMetadata",
         1,
         "N",
         "n.wav",
         {"A", "N"},
         "",
         "",
         true,
         0,
         Sec(5),
         Sec(15),
         -Sec(5)},
        // N's 1 s is A's 6 s, which lands on 14 s going backwards.
        {"deep", 0, "N", "n.wav", {"A", "N"}, "", "", true, Sec(1), Sec(1), Sec(14), -Sec(1)},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.name);
        const XMPProvenanceRecord& record = Find(records, e.name, e.nth);
        EXPECT_EQ(record.sourceInstanceID, e.source);
        EXPECT_EQ(record.sourceFilePath, e.filePath);
        EXPECT_EQ(PathIDs(record.nestingPath), e.path);
        EXPECT_EQ(record.trackName, e.track);
        EXPECT_EQ(record.effectiveType, e.type);
        EXPECT_EQ(record.reversed, e.reversed);
        EXPECT_EQ(record.originalStart, e.originalStart);
        EXPECT_EQ(record.originalDuration, e.originalDuration);
        EXPECT_EQ(record.mappedStart, e.mappedStart);
        EXPECT_EQ(record.mappedDuration, e.mappedDuration);
    }
    // The stored type stays as the collector reports it: empty where the track gives it.
    EXPECT_STREQ(Find(records, "intro")
                     .report.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_MarkerType),
                 "");
    const XMPIngredientStep& a = Find(records, "deep").nestingPath[0];
    EXPECT_EQ(a.filePath, "clips/a.mov");
    EXPECT_EQ(a.fromPart, "time:0d10");
    EXPECT_EQ(a.toPart, "time:10d10");
    EXPECT_TRUE(a.reversed);
    // A step tells its own mapping, a record the combined effect of its path: N is placed forwards
    // inside the reversed A, so its step is not reversed while the record of deep is.
    EXPECT_FALSE(Find(records, "deep").nestingPath[1].reversed);
}

TEST(Provenance, RecordsOutliveTheMetadataAndShareTheirCommonSteps) {
    XMPProvenanceCollection records;
    {
        // The block destroys the document before a record is read, so the records must hold what
        // they need themselves.
        const SXMPMeta meta = Composition();
        // The added bit 0x20 turns a negative span round: hello goes from 18 s and -1 s to 17 s
        // and 1 s, the same stretch of time.
        records = CollectWithProvenance(0x2F, meta, 0, U);
    }
    const XMPProvenanceRecord& hello = Find(records, "hello");
    const XMPProvenanceRecord& deep = Find(records, "deep");
    // Normalised, the reversed marker is given forwards, and still says it was reversed.
    EXPECT_EQ(hello.mappedStart, Sec(17));
    EXPECT_EQ(hello.mappedDuration, Sec(1));
    EXPECT_TRUE(hello.reversed);
    // Compares addresses: both paths must use the same object for step A, not two equal copies.
    EXPECT_EQ(&hello.nestingPath[0], &deep.nestingPath[0]);
    EXPECT_EQ(deep.nestingPath.back().instanceID, "N");
    EXPECT_EQ(deep.nestingPath.ToVector().size(), 2u);
}

// The name goes into the XML unescaped, so it must hold no quote, < or &. The packet around the
// marker has to declare the xmpDM prefix.
std::string Marker(const std::string& name, int start) {
    return "<rdf:li xmpDM:name='" + name + "' xmpDM:startTime='" + std::to_string(start) + "'/>";
}

// Tracks whose markers the walk files in key order, with ties within a track and across
// tracks, or out of order, in few runs or in more than are worth merging: the records come in
// the collector's order every time, ties in the order the walk met them.
TEST(Provenance, RecordsFollowTheCollectionWhateverTheOrderTheWalkFiledIn) {
    struct Case {
        const char* what;
        std::vector<std::string> tracks; // the markers of each
        std::vector<std::string> names;  // in the collection's order
    };
    std::string descending;
    std::vector<std::string> ascendingNames;
    // Markers are appended from 80 down to 1 while names are put in front, so the names run from
    // m1 to m80. No marker starts later than the one before it in the file, which makes 80 runs of
    // one marker.
    for (int start = 80; start > 0; --start) {
        descending += Marker("m" + std::to_string(start), start);
        ascendingNames.insert(ascendingNames.begin(), "m" + std::to_string(start));
    }
    // A run is a stretch of markers whose starts do not fall. In the late-marker case c is one run
    // and a, b, d the next; merged they give a, b, then c before d, as c was met first at 5 s.
    // Across the three tracks f comes at 1 s, a and c tie at 2 s, d follows at 3 s, and b and e
    // tie at 5 s.
    const Case cases[] = {
        {"one track in order", {Marker("a", 2) + Marker("b", 2) + Marker("c", 5)}, {"a", "b", "c"}},
        {"one track, a marker late",
         {Marker("c", 5) + Marker("a", 2) + Marker("b", 2) + Marker("d", 5)},
         {"a", "b", "c", "d"}},
        {"tracks in order, ties across them",
         {Marker("a", 2) + Marker("b", 5), Marker("c", 2) + Marker("d", 3) + Marker("e", 5),
          Marker("f", 1)},
         {"f", "a", "c", "d", "b", "e"}},
        {"every marker a run of its own", {descending}, ascendingNames},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The packet has no ingredients, so the markers stand in the root document's own time and
        // the order depends on their starts and ties alone.
        std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                             "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                             "<rdf:Description rdf:about='' "
                             "xmlns:xmpDM='http://ns.adobe.com/xmp/1.0/DynamicMedia/'>"
                             "<xmpDM:Tracks><rdf:Bag>";
        for (const std::string& markers : test.tracks) {
            packet += "<rdf:li rdf:parseType='Resource'><xmpDM:markers><rdf:Seq>" + markers +
                      "</rdf:Seq></xmpDM:markers></rdf:li>";
        }
        packet += "</rdf:Bag></xmpDM:Tracks></rdf:Description></rdf:RDF></x:xmpmeta>";
        SXMPMeta meta;
        meta.ParseFromBuffer(packet.data(), packet.size());
        std::vector<std::string> expected;
        const XMPTemporalMetadataCollector collector(0x0C, meta, 0, U);
        for (const auto& [start, report] : collector.GetXMPTemporalMetadataInfoCollection()) {
            expected.push_back(report.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name));
        }
        std::vector<std::string> names;
        for (const XMPProvenanceRecord& record : CollectWithProvenance(0x0C, meta, 0, U)) {
            names.push_back(
                record.report.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name));
        }
        // The first check ties the records to the collector, the second to an order written by
        // hand, so a mistake that both ways share still shows.
        EXPECT_EQ(names, expected);
        EXPECT_EQ(names, test.names);
    }
}

// T places A; A places B twice, alike in every field, then C; B places D. B and D run
// backwards.
constexpr const char* kReenteredSteps =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
    "xmlns:xmpDM='http://ns.adobe.com/xmp/1.0/DynamicMedia/' "
    "xmlns:stRef='http://ns.adobe.com/xap/1.0/sType/ResourceRef#' xmpMM:InstanceID='T'>"
    "<xmpMM:Ingredients><rdf:Bag><rdf:li stRef:instanceID='A' stRef:fromPart='time:0d10' "
    "stRef:toPart='time:0d10'/></rdf:Bag></xmpMM:Ingredients>"
    "<xmpMM:Pantry><rdf:Bag>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>A</xmpMM:InstanceID>"
    "<xmpMM:Ingredients><rdf:Bag>"
    "<rdf:li stRef:instanceID='B' stRef:filePath='b.mov' stRef:fromPart='time:0d10' "
    "stRef:toPart='time:0d10' stRef:partMapping='linear-reversed'/>"
    "<rdf:li stRef:instanceID='B' stRef:filePath='b.mov' stRef:fromPart='time:0d10' "
    "stRef:toPart='time:0d10' stRef:partMapping='linear-reversed'/>"
    "<rdf:li stRef:instanceID='C' stRef:filePath='c.wav' stRef:fromPart='time:0d10' "
    "stRef:toPart='time:0d10'/>"
    "</rdf:Bag></xmpMM:Ingredients></rdf:li>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>B</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'><xmpDM:markers><rdf:Seq>"
    "<rdf:li xmpDM:name='b' xmpDM:startTime='1' xmpDM:duration='1'/>"
    "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "<xmpMM:Ingredients><rdf:Bag><rdf:li stRef:instanceID='D' stRef:fromPart='time:0d10' "
    "stRef:toPart='time:0d10' stRef:partMapping='linear-reversed'/></rdf:Bag>"
    "</xmpMM:Ingredients></rdf:li>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>D</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'><xmpDM:markers><rdf:Seq>"
    "<rdf:li xmpDM:name='d' xmpDM:startTime='2' xmpDM:duration='1'/>"
    "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks></rdf:li>"
    "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>C</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'><xmpDM:markers><rdf:Seq>"
    "<rdf:li xmpDM:name='c' xmpDM:startTime='3' xmpDM:duration='1'/>"
    "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks></rdf:li>"
    "</rdf:Bag></xmpMM:Pantry></rdf:Description></rdf:RDF></x:xmpmeta>";

// The walk leaves B, steps into its twin, goes down to D again and turns off to C: each record
// has its own path and direction, and the twin's paths share the steps of the first B's.
TEST(Provenance, APathThatTurnsOffOrStepsIntoAnEqualIngredientIsKeptWhole) {
    SXMPMeta meta;
    const std::string packet = kReenteredSteps;
    meta.ParseFromBuffer(packet.data(), packet.size());
    const XMPProvenanceCollection records = CollectWithProvenance(0x0F, meta, 0, U);
    struct Expected {
        const char* name;
        std::size_t nth;
        std::vector<std::string> path;
        // Reversals cancel in pairs: b lies under one, B's, while d lies under two, B's and D's,
        // and so runs forwards. c lies under none.
        bool reversed;
    };
    // The twins have equal times, so their reports tie and keep the order of the walk: number 0
    // came through the first B, number 1 through the second.
    const std::vector<Expected> expected = {
        {"b", 0, {"A", "B"}, true},  {"d", 0, {"A", "B", "D"}, false},
        {"b", 1, {"A", "B"}, true},  {"d", 1, {"A", "B", "D"}, false},
        {"c", 0, {"A", "C"}, false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(e.name) + std::to_string(e.nth));
        const XMPProvenanceRecord& record = Find(records, e.name, e.nth);
        EXPECT_EQ(PathIDs(record.nestingPath), e.path);
        EXPECT_EQ(record.reversed, e.reversed);
    }
    // The walk reaches C after it was deeper, in B and D. Nothing of those steps may stay behind
    // in c's path, file name or direction.
    const XMPNestingPath& c = Find(records, "c").nestingPath;
    EXPECT_EQ(c.back().filePath, "c.wav");
    EXPECT_FALSE(c.back().reversed);
    // By address again: the two D steps are one object, although the walk came to them through
    // different twins.
    EXPECT_EQ(&Find(records, "d", 0).nestingPath[2], &Find(records, "d", 1).nestingPath[2]);
    EXPECT_EQ(&Find(records, "b", 1).nestingPath[1], &Find(records, "d", 0).nestingPath[1]);
}

// The walk in two steps, the document let go between them, gives the records of the one call,
// once; a walk moved from gives none.
TEST(Provenance, AWalkTakenAfterItsDocumentIsGoneGivesTheSameRecordsOnce) {
    const XMPExportOptions options{"t.xmp"};
    for (const std::uint8_t flags : {0x0F, 0x2F, 0x0C}) {
        SCOPED_TRACE(flags);
        // The JSON of the one-call way is the reference. Comparing exports checks what they show
        // of the records in one go, without a check per field.
        const std::string whole =
            ExportCollection(CollectWithProvenance(flags, Composition(), Sec(3), U),
                             XMPExportFormat::Json, options)
                .text;
        // Held by pointer so that the document can be destroyed at a chosen point, between the
        // walk and Take.
        auto meta = std::make_unique<SXMPMeta>(Composition());
        // The constructor reads the document; from here on the walk must hold what Take needs.
        XMPProvenanceWalk walk(flags, *meta, Sec(3), U);
        meta.reset();
        XMPProvenanceWalk moved(std::move(walk));
        // A move must leave the source empty but usable: size 0 and an empty Take, not a part of
        // the records.
        EXPECT_EQ(walk.size(), 0u);
        EXPECT_TRUE(walk.Take().empty());
        // Read before Take, which empties the walk: afterwards the size is 0 and a second Take
        // gives nothing.
        const std::size_t size = moved.size();
        const XMPProvenanceCollection records = moved.Take();
        EXPECT_EQ(records.size(), size);
        EXPECT_EQ(ExportCollection(records, XMPExportFormat::Json, options).text, whole);
        EXPECT_TRUE(moved.Take().empty());
        EXPECT_EQ(moved.size(), 0u);
    }
}

TEST(Provenance, AWindowAndFlagsChooseTheSameReportsAsTheCollector) {
    const SXMPMeta meta = Composition();
    // The window runs from 13 s to 19 s. deep covers 13 to 14 s and hello 17 to 18 s, so both are
    // in it, while intro ends at 3 s and aside stands at 4 s. The base document and the two
    // components overlap the window too, but the flags 0x0C leave them out.
    const XMPTemporalMetadataCollector collector(0x0C, meta, Sec(13), Sec(6));
    const XMPProvenanceCollection records = CollectWithProvenance(0x0C, meta, Sec(13), Sec(6));
    ASSERT_EQ(records.size(), collector.GetXMPTemporalMetadataInfoCollection().size());
    std::vector<std::string> names;
    for (const XMPProvenanceRecord& record : records) {
        names.push_back(record.report.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"deep", "hello"}));
}

// "intro" is stored without a type because it has its track's; every listing still shows it.
TEST(Provenance, EveryListingShowsTheEffectiveType) {
    const XMPProvenanceCollection records = CollectWithProvenance(0x0F, Composition(), 0, U);
    const XMPExportOptions options{"t.xmp"};
    const std::string table = ExportCollection(records, XMPExportFormat::Table, options).text;
    // Takes the row from the line break before intro to the next one, so a type in another row
    // does not count. The spaces round Chapter keep the track name Chapters from matching.
    const std::size_t intro = table.rfind('\n', table.find("intro"));
    EXPECT_NE(table.substr(intro, table.find('\n', intro + 1) - intro).find(" Chapter "),
              std::string::npos)
        << table;

    const nlohmann::json json =
        nlohmann::json::parse(ExportCollection(records, XMPExportFormat::Json, options).text);
    // An empty type leaves a bare colon after the name, as for deep, which has no type of its own
    // and whose track gives none.
    std::vector<std::string> types;
    for (const nlohmann::json& report : json.at("reports")) {
        types.push_back(report.at("name").get<std::string>() + ":" +
                        report.at("type").get<std::string>());
    }
    // deep at 14 s stands before N's component at 15 s, though that one reaches back to 10 s: a
    // reversed span is filed under the time it starts from, not its lowest time.
    EXPECT_EQ(types, (std::vector<std::string>{
                         "Base Document:", "intro:Chapter", "aside:Comment",
                         "ComponentMetadata:", "deep:", "ComponentMetadata:", "hello:Speech"}));

    const std::string csv = ExportCollection(records, XMPExportFormat::Csv, options).text;
    // The leading line break ties the match to the start of a row, so intro and its type must
    // stand in the second and third columns.
    EXPECT_NE(csv.find("\r\nmarker,intro,Chapter,,"), std::string::npos) << csv;
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture
