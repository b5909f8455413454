/*
 * Runs the whole collector on small compositions and compares what it reports, in order, with rows
 * written out by hand. Each composition is a top document whose ingredients name pantry documents
 * by instance ID, and the flags and the requested span choose what the walk gathers. Reports come
 * sorted by clipped start, and those with equal starts stay in the order of the walk: a document's
 * report, its markers, then its ingredients. Tests that need keys, single fields or errors
 * construct the collector themselves instead of going through Collect.
 */
#include "collector/collector_fixture.h"
#include "document/marker_array.h"

#include <orvtemporalxmp/temporal_metadata_collector.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

using Info = XMPTemporalMetadataInfo;

// T has a marker of its own and two ingredients: A, and B with its markers masked, which
// nests C.
SXMPMeta MaskingComposition() {
    // C sits at 0 in B, so B's place at 30 s carries down and C's marker at 4 s lands on 34 s. C's
    // own ingredient entry has no mask: its markers disappear only because B's mask holds for
    // everything below B.
    return BuildComposition(
        {"T",
         {{"base", {{"top", "1", "1"}}}},
         {{"A", "time:0d10", "time:10d10"}, {"B", "time:0d10", "time:30d10", nullptr, "All"}}},
        {{"A", {{"a", {{"a", "2", "1"}}}}},
         {"B", {{"b", {{"b", "3", "1"}}}}, {{"C", "time:0d10", "time:0d10"}}},
         {"C", {{"c", {{"c", "4", "1"}}}}}});
}

// The rows pin down the bits one by one: 0x01 reports the base document, 0x02 the nested ones,
// 0x04 gathers the top document's markers, 0x08 those of the ingredients, and 0x10 ignores masks.
// 0x20 only concerns reversed ingredients, so it changes nothing here.
TEST(TemporalMetadataCollector, FlagsChooseReportsMarkersAndMasking) {
    const Row base = BaseRow("T", 0, U);
    const Row top = MarkerRow("top", "T", Sec(1), Sec(1));
    const Row compA = ComponentRow("A", Sec(10), Sec(10));
    const Row a = MarkerRow("a", "A", Sec(12), Sec(1));
    const Row compB = ComponentRow("B", Sec(30), Sec(10));
    const Row compC = ComponentRow("C", Sec(30), Sec(10));
    const Row b = MarkerRow("b", "B", Sec(33), Sec(1));
    const Row c = MarkerRow("c", "C", Sec(34), Sec(1));
    struct Case {
        std::uint8_t flags;
        std::vector<Row> expected;
    };
    // compB and compC both start at 30 s and B is entered first, so B's report precedes C's.
    // Masked documents still give their reports whenever 0x02 is set; only their markers are held
    // back.
    const Case cases[] = {
        {0x00, {}},
        {0x05, {base, top}}, // no ingredient is visited
        {0x0F, {base, top, compA, a, compB, compC}},
        {0x2F, {base, top, compA, a, compB, compC}},
        {0x3F, {base, top, compA, a, compB, compC, b, c}},
        {0x03, {base, compA, compB, compC}},
        {0x02, {compA, compB, compC}},
        {0x0A, {compA, a, compB, compC}},
        {0x08, {a}}, // masking leaves B nothing to gather, so it is not visited
        {0x18, {a, b, c}},
        {0x8F, {base, top, compA, a, compB, compC}}, // 0x80 means nothing
    };
    const SXMPMeta meta = MaskingComposition();
    // The same composition serves every row, so a walk that changed it would upset the rows after
    // it.
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << int(testCase.flags));
        EXPECT_EQ(Collect(meta, testCase.flags, 0, U), testCase.expected);
    }
}

// The base report repeats the request as it was given, be it open, empty, backwards or before 0.
// The start is not moved to the lower end for a negative duration: 5 s for -3 s is filed under 5
// s.
TEST(TemporalMetadataCollector, DocumentWithoutContentGivesOnlyItsBaseReport) {
    const SXMPMeta meta = BuildComposition({"T"});
    const std::int64_t cases[][2] = {
        {Sec(5), Sec(10)}, {Sec(5), U}, {0, 0}, {Sec(5), -Sec(3)}, {-Sec(5), Sec(1)}};
    for (const auto& request : cases) {
        SCOPED_TRACE(testing::Message() << request[0] << " for " << request[1]);
        const XMPTemporalMetadataCollector collector(meta, request[0], request[1]);
        const auto& collection = collector.GetXMPTemporalMetadataInfoCollection();
        EXPECT_EQ(Rows(collection), (std::vector<Row>{BaseRow("T", request[0], request[1])}));
        // The collector above was built without flags, and its collection is held against the
        // flags 0x0F.
        ExpectProvenanceAgrees(meta, 0x0F, request[0], request[1], collection);
        // The size is asserted before begin() is read, because the first element of an empty
        // collection must not be touched.
        ASSERT_EQ(collection.size(), 1u);
        EXPECT_EQ(collection.begin()->first, request[0]);
    }
}

TEST(TemporalMetadataCollector, MarkerTimesFromTheirTexts) {
    // A time without a rate counts seconds, and the f24 track counts frames: 48 / 24 = 2 s and 12
    // / 24 = 0.5 s. A missing start reads as 0 and a missing duration gives a point.
    const SXMPMeta meta = BuildComposition({"T",
                                            {{"seconds",
                                              {{"no-duration", "5", nullptr},
                                               {"no-start", nullptr, "2"},
                                               {"open", "5", "maximum"},
                                               {"late", "20", "1"},
                                               {"huge", "40000000", "1"}}},
                                             {"frames", {{"frames", "48", "12"}}, "f24"},
                                             // A rate of 0 frames per second counts nothing.
                                             {"unreadable", {{"zero-rate", "7", "2"}}, "f0"}}});
    // 40,000,000 s is past the range of ticks and reads as the open end: "huge" starts where
    // nothing can start, and its end does not wrap round to the far past.
    const std::vector<Row> expected = {
        BaseRow("T", 0, U),
        MarkerRow("no-start", "T", 0, Sec(2)),
        MarkerRow("zero-rate", "T", 0, 0),
        MarkerRow("frames", "T", Sec(2), Sec(1) / 2),
        MarkerRow("no-duration", "T", Sec(5), 0),
        // Its end passes the open end and stays there.
        MarkerRow("open", "T", Sec(5), U - Sec(5)),
        MarkerRow("late", "T", Sec(20), Sec(1)),
    };
    // The three rows at 0 s are the base report, then "no-start" and "zero-rate" in the order of
    // their tracks. "huge" is absent, not clipped.
    EXPECT_EQ(Collect(meta, 0x0F, 0, U), expected);
}

TEST(TemporalMetadataCollector, ReportsCarryTheRecordContents) {
    // The pantry document is added separately so that the path of its marker is known and further
    // fields can be written to it.
    SXMPMeta meta = BuildComposition({"T", {}, {{"N", "time:0d10", "time:10d10"}}});
    const std::string nestedPath = AddPantryItem(&meta, {"N"});
    const std::string markersPath =
        WriteTrack(&meta, DocScope(&meta, nestedPath),
                   {"Speech", {{"word", "48", "12f30"}}, "f24", "SpeechType"});
    const char* ns = kXMP_NS_XMP_MM;
    // XMP arrays count from 1, so this is the first and only marker of the track.
    const std::string markerPath = markersPath + "[1]";
    const char* const fields[][2] = {
        {"comment", "a comment"},  {"type", "Cue"},    {"location", "here"},    {"target", "there"},
        {"cuePointType", "Event"}, {"speaker", "Ann"}, {"probability", "90.0"},
    };
    for (const auto& field : fields) {
        meta.SetStructField(ns, markerPath.c_str(), kXMP_NS_DM, field[0], field[1]);
    }
    const std::string paramsPath = markerPath + "/xmpDM:cuePointParams";
    // Two parameters are written so that the check on the second one also covers their order.
    for (const char* key : {"k1", "k2"}) {
        const std::string paramPath = AppendStruct(&meta, ns, paramsPath, 0x600);
        meta.SetStructField(ns, paramPath.c_str(), kXMP_NS_DM, "key", key);
        meta.SetStructField(ns, paramPath.c_str(), kXMP_NS_DM, "value",
                            (std::string("value of ") + key).c_str());
    }

    const XMPTemporalMetadataCollector collector(meta, 0, U);
    const auto& collection = collector.GetXMPTemporalMetadataInfoCollection();
    ExpectProvenanceAgrees(meta, 0x0F, 0, U, collection);
    // The base report, N's report and the marker have the distinct keys 0, 10 s and 12 s, so each
    // find below has just one possible answer.
    ASSERT_EQ(collection.size(), 3u);
    auto Field = [](const Info& info, Info::_infoFieldEnum field) {
        std::string value;
        info.GetMarkerField(&value, field);
        return value;
    };

    // The marker is at 48 / 24 = 2 s in N, and N is placed at 10 s, hence the key of 12 s.
    const Info& word = collection.find(Sec(12))->second;
    EXPECT_EQ(word.GetInfoForm(), Info::kInfoForm_MarkerReportback);
    // A marker names the document that holds it as its containing instance; the component instance
    // ID is filled in only for document reports and stays empty here.
    const std::pair<Info::_infoFieldEnum, const char*> wordTexts[] = {
        {Info::kInfoField_Name, "word"},
        {Info::kInfoField_Comment, "a comment"},
        {Info::kInfoField_ReportedPartMapping, "linear"},
        {Info::kInfoField_ReportedContainingInstanceID, "N"},
        {Info::kInfoField_ReportedTrackName, "Speech"},
        {Info::kInfoField_ReportedTrackType, "SpeechType"},
        {Info::kInfoField_MarkerType, "Cue"},
        {Info::kInfoField_Location, "here"},
        {Info::kInfoField_Target, "there"},
        {Info::kInfoField_CuePointType, "Event"},
        {Info::kInfoField_Speaker, "Ann"},
        {Info::kInfoField_Probability, "90.0"},
        {Info::kInfoField_ComponentMetadataInstanceId, ""},
    };
    for (const auto& [field, text] : wordTexts) {
        EXPECT_EQ(Field(word, field), text) << "field " << field;
    }
    // 48 frames at the track's 24/1; 12 frames at the duration's own 30/1.
    EXPECT_EQ(word.GetStartTime(), Sec(12));
    // The start has been moved to the top document's time line, but its rate is still the one the
    // marker was written in. Start and duration keep separate rates, since the duration's text
    // carries its own.
    EXPECT_EQ(word.GetStartTimeFrameRateNumerator(), 24);
    EXPECT_EQ(word.GetStartTimeFrameRateDenominator(), 1);
    EXPECT_EQ(word.GetDuration(), Sec(12) / 30);
    EXPECT_EQ(word.GetDurationFrameRateNumerator(), 30);
    EXPECT_EQ(word.GetDurationFrameRateDenominator(), 1);
    // The request is open-ended, so nothing is cut off and the clipped duration equals the full 12
    // / 30 = 0.4 s.
    EXPECT_EQ(word.GetReportedClippedDuration(), Sec(12) / 30);
    ASSERT_EQ(word.GetCuePointParamList().size(), 2u);
    EXPECT_STREQ(word.GetCuePointParamList()[1].GetKeyPtr(), "k2");
    EXPECT_STREQ(word.GetCuePointParamList()[1].GetValuePtr(), "value of k2");

    struct DocumentReport {
        std::int64_t key;
        const char* name;
        const char* instanceID;
    };
    for (const DocumentReport& expected : {DocumentReport{0, "Base Document", "T"},
                                           DocumentReport{Sec(10), "ComponentMetadata", "N"}}) {
        SCOPED_TRACE(expected.name);
        const Info& report = collection.find(expected.key)->second;
        EXPECT_EQ(report.GetInfoForm(), Info::kInfoForm_ComponentMetadataReportback);
        EXPECT_EQ(Field(report, Info::kInfoField_Name), expected.name);
        // For a document report the containing instance and the component instance are the same
        // document, so both fields give one ID.
        EXPECT_EQ(Field(report, Info::kInfoField_ReportedContainingInstanceID),
                  expected.instanceID);
        EXPECT_EQ(Field(report, Info::kInfoField_ComponentMetadataInstanceId), expected.instanceID);
        for (const auto field : {Info::kInfoField_Comment, Info::kInfoField_ReportedTrackName,
                                 Info::kInfoField_ReportedTrackType, Info::kInfoField_MarkerType,
                                 Info::kInfoField_Speaker}) {
            EXPECT_EQ(Field(report, field), "") << "field " << field;
        }
        // A document report always gives its own time as 0 for ever at a rate of 1/1, even for N,
        // which is placed at 10 s. Where the document lies has to be taken from the key, not from
        // the start time.
        EXPECT_EQ(report.GetStartTime(), 0);
        EXPECT_EQ(report.GetStartTimeFrameRateNumerator(), 1);
        EXPECT_EQ(report.GetStartTimeFrameRateDenominator(), 1);
        EXPECT_EQ(report.GetDuration(), U);
        EXPECT_EQ(report.GetDurationFrameRateNumerator(), 1);
        EXPECT_EQ(report.GetDurationFrameRateDenominator(), 1);
        EXPECT_TRUE(report.GetCuePointParamList().empty());
    }
}

// X is used from 10 s for 20 s and placed at 100 s for 40 s; it has a marker at 15 s lasting
// 1 s and a point marker at its from start.
SXMPMeta PlacedComposition(const char* partMapping, const char* fromPart = "time:10d20") {
    // The point marker sits on the from start because that edge changes sides when the mapping is
    // reversed: it lands on 100 s, inside the span, when X runs forwards, and on 140 s, just
    // outside, when X runs backwards.
    return BuildComposition({"T", {}, {{"X", fromPart, "time:100d40", partMapping}}},
                            {{"X", {{"x", {{"x", "15", "1"}, {"p", "10", nullptr}}}}}});
}

TEST(TemporalMetadataCollector, IngredientPlacementMapsAndReversesMarkers) {
    const Row base = BaseRow("T", 0, U);
    // The scale is 40 / 20 = 2, so the marker at 15 s lands on 100 + 5 * 2 = 110 s and lasts 2 s.
    const Row linearX = ComponentRow("X", Sec(100), Sec(40));
    const Row linearP = MarkerRow("p", "X", Sec(100), 0);
    const Row linearMarker = MarkerRow("x", "X", Sec(110), Sec(2));
    struct Case {
        SXMPMeta meta;
        std::uint8_t flags;
        std::vector<Row> expected;
        const char* note;
    };
    // Reversed, the marker starts at 140 - 5 * 2 = 130 s and runs back by 2 s, still called
    // "linear". Normalised, it is 128 s for 2 s and called "linear-reversed", while X's own report
    // moves to 140 s. Since the reports are sorted by start, X's report then follows the marker
    // that belongs to X.
    const Case cases[] = {
        {PlacedComposition("linear"), 0x0F, {base, linearX, linearP, linearMarker}, "linear"},
        {PlacedComposition("linear"),
         0x2F,
         {base, linearX, linearP, linearMarker},
         "normalising a forward ingredient changes nothing"},
        {PlacedComposition(""), 0x0F, {base, linearX, linearP, linearMarker}, "empty mapping"},
        {PlacedComposition(nullptr), 0x0F, {base, linearX, linearP, linearMarker}, "no mapping"},
        {PlacedComposition("Linear-Reversed"),
         0x0F,
         {base, linearX, linearP, linearMarker},
         "the reversed mapping is matched exactly"},
        // The end of the from-part lands on 100 s; the point at the from start lands on 140 s,
        // the exclusive end of the span, and is not seen.
        {PlacedComposition("linear-reversed"),
         0x0F,
         {base, ComponentRow("X", Sec(100), Sec(40), "linear-reversed"),
          Row{"x", Sec(130), -Sec(2), Sec(130), -Sec(2), "linear", "X"}},
         "reversed"},
        {PlacedComposition("linear-reversed"),
         0x2F,
         {base, Row{"x", Sec(128), Sec(2), Sec(128), Sec(2), "linear-reversed", "X"},
          ComponentRow("X", Sec(140), -Sec(40), "linear-reversed")},
         "reversed, normalised"},
        // A from-part of length 0 is stretched over 40 s: the document covers one tick and
        // only what lies at its from start is seen.
        {PlacedComposition("linear", "time:10d0"),
         0x0F,
         {base, ComponentRow("X", Sec(100), 0), linearP},
         "zero-length from-part"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.note);
        EXPECT_EQ(Collect(testCase.meta, testCase.flags, 0, U), testCase.expected);
    }
}

// An ingredient without a match, "nobody", is passed over without an error or a row. An ingredient
// that has no instance ID matches the first item that has none either, and is reported with an
// empty ID. Later duplicates are never reached.
TEST(TemporalMetadataCollector, IngredientsFindTheFirstMatchingPantryItem) {
    const SXMPMeta meta = BuildComposition({"T",
                                            {},
                                            {{"nobody", "time:0d10", "time:0d10"},
                                             {nullptr, "time:0d10", "time:20d10"},
                                             {"dup", "time:0d10", "time:40d10"}}},
                                           {{"dup", {{"t", {{"dup-first", "1", "1"}}}}},
                                            {nullptr, {{"t", {{"anon", "1", "1"}}}}},
                                            {"dup", {{"t", {{"dup-second", "1", "1"}}}}},
                                            {nullptr, {{"t", {{"anon-second", "1", "1"}}}}}});
    const std::vector<Row> expected = {
        BaseRow("T", 0, U),
        ComponentRow("", Sec(20), Sec(10)),
        MarkerRow("anon", "", Sec(21), Sec(1)),
        ComponentRow("dup", Sec(40), Sec(10)),
        MarkerRow("dup-first", "dup", Sec(41), Sec(1)),
    };
    EXPECT_EQ(Collect(meta, 0x0F, 0, U), expected);
}

TEST(TemporalMetadataCollector, EqualKeysKeepWalkOrder) {
    // The top document's marker, the ingredient's report and the ingredient's marker all start
    // at 10 s.
    const SXMPMeta meta =
        BuildComposition({"T", {{"t", {{"top", "10", "1"}}}}, {{"A", "time:0d5", "time:10d5"}}},
                         {{"A", {{"a", {{"a", "0", "1"}}}}}});
    // All three at 10 s are expected in walk order: the top document's own marker before any
    // ingredient, and an ingredient's report before its markers. Sorting them by start without
    // keeping the order of arrival would make this result unstable.
    const std::vector<Row> expected = {
        BaseRow("T", 0, U),
        MarkerRow("top", "T", Sec(10), Sec(1)),
        ComponentRow("A", Sec(10), Sec(5)),
        MarkerRow("a", "A", Sec(10), Sec(1)),
    };
    EXPECT_EQ(Collect(meta, 0x0F, 0, U), expected);
}

TEST(TemporalMetadataCollector, SkipVisitedPartsGathersEachUseOnce) {
    // The first two uses take the same stretch of P at the same length, in different places;
    // the third takes it at twice the length.
    const SXMPMeta meta = BuildComposition({"T",
                                            {},
                                            {{"P", "time:0d10", "time:0d10"},
                                             {"P", "time:0d10", "time:50d10"},
                                             {"P", "time:0d10", "time:100d20"}}},
                                           {{"P", {{"p", {{"p", "1", "1"}}}}}});
    const Row base = BaseRow("T", 0, U);
    const Row first = ComponentRow("P", 0, Sec(10));
    const Row firstMarker = MarkerRow("p", "P", Sec(1), Sec(1));
    const Row scaled = ComponentRow("P", Sec(100), Sec(20));
    const Row scaledMarker = MarkerRow("p", "P", Sec(102), Sec(2));
    // Without 0x40 the three uses are independent. The third has a scale of 20 / 10 = 2, so the
    // marker at 1 s lands on 102 s and lasts 2 s.
    EXPECT_EQ(Collect(meta, 0x0F, 0, U),
              (std::vector<Row>{base, first, firstMarker, ComponentRow("P", Sec(50), Sec(10)),
                                MarkerRow("p", "P", Sec(51), Sec(1)), scaled, scaledMarker}));
    // With 0x40 the use at 50 s is dropped altogether, report and marker, because it differs from
    // the first only in its place. The use at 100 s stays, because its length is part of what
    // makes a visit new.
    EXPECT_EQ(Collect(meta, 0x4F, 0, U),
              (std::vector<Row>{base, first, firstMarker, scaled, scaledMarker}));
}

TEST(TemporalMetadataCollector, DocumentOutsideTheWindowIsVisitedWithoutMarkers) {
    // B lies inside A's span but after the requested window.
    const SXMPMeta meta = BuildComposition(
        {"T", {}, {{"A", "time:0d100", "time:0d100"}}},
        {{"A", {}, {{"B", "time:0d10", "time:50d10"}}}, {"B", {{"b", {{"b", "2", "1"}}}}}});
    // Document reports are not cut to the request: A is shown with its full 100 s, and B is listed
    // although it starts 40 s after the request ends. Only B's marker, at 52 s, is left out.
    const std::vector<Row> expected = {
        BaseRow("T", 0, Sec(10)),
        ComponentRow("A", 0, Sec(100)),
        ComponentRow("B", Sec(50), Sec(10)),
    };
    EXPECT_EQ(Collect(meta, 0x0F, 0, Sec(10)), expected);
}

// Whatever the nesting, a marker outside the requested span is not reported: each level's
// window is what is left of the request, and a level that sees none of it shows nothing.
TEST(TemporalMetadataCollector, NestedWindowsStayInsideTheRequest) {
    // B starts exactly where the request ends; its point marker lands on that end.
    const SXMPMeta touching = BuildComposition(
        {"T", {}, {{"A", "time:0d30", "time:0d30"}}},
        {{"A", {}, {{"B", "time:0d10", "time:10d10"}}}, {"B", {{"b", {{"b", "0", nullptr}}}}}});
    // B lies after the request, on [50, 60); its own C, on [10, 60), reaches back into the
    // gap between the request and B.
    const SXMPMeta gap =
        BuildComposition({"T", {}, {{"A", "time:0d100", "time:0d100"}}},
                         {{"A", {}, {{"B", "time:40d10", "time:50d10"}}},
                          {"B", {}, {{"C", "time:0d50", "time:0d50"}}},
                          {"C", {{"c", {{"early", "2", "1"}, {"late", "42", "1"}}}}}});
    // A runs backwards over [100, 140); B, forwards inside A, lands on [115, 135), reversed.
    // The request starts at 125.
    const SXMPMeta reversed =
        BuildComposition({"T", {}, {{"A", "time:0d40", "time:100d40", "linear-reversed"}}},
                         {{"A", {}, {{"B", "time:0d20", "time:5d20"}}},
                          {"B", {{"b", {{"in", "5", "1"}, {"out", "15", "1"}}}}}});
    // The compositions are held by pointer because some of them serve several requests; they are
    // declared before the table and outlive it.
    struct Case {
        const SXMPMeta* meta;
        std::int64_t start;
        std::int64_t duration;
        std::vector<Row> expected;
        const char* note;
    };
    // A turns time t into 140 - t. "in" is at 5 s in B, so at 10 s in A, and lands on 130 s
    // running back to 129 s. "out" lands on 120 s, before the request's start at 125 s.
    const Row reversedIn{"in", Sec(130), -Sec(1), Sec(130), -Sec(1), "linear", "B"};
    // In the fourth case C's "early" marker would land on 12 s. That is inside the request of [0,
    // 60), but before B starts at 50 s, so B's span hides it. "late" is at 42 s in B, whose
    // from-part starts at 40 s, and so lands on 52 s.
    const Case cases[] = {
        {&touching, 0, Sec(10), {}, "a point on the end of the request"},
        {&touching, 0, Sec(11), {MarkerRow("b", "B", Sec(10), 0)}, "the same point inside"},
        {&gap, 0, Sec(10), {}, "the gap before a later document"},
        {&gap, 0, Sec(60), {MarkerRow("late", "C", Sec(52), Sec(1))}, "C shows only inside B"},
        {&reversed, Sec(125), U, {reversedIn}, "backwards, before the request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Only markers are asked for, so no document report appears among the expected rows.
        EXPECT_EQ(Collect(*c.meta, kCollect_BaseMarkers | kCollect_IngredientMarkers, c.start,
                          c.duration),
                  c.expected);
    }
}

// A window that opens at the very start of the tick range is open at that end: every marker
// after it is seen where it lies, top document and nested ones alike.
TEST(TemporalMetadataCollector, WindowFromTheFarPastShowsMarkersWhereTheyLie) {
    // Added up as plain numbers, this start and a duration of U would end one tick before 0 and
    // hide "top" and "a". U as a duration therefore has to mean an open end and not a length.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const SXMPMeta meta = BuildComposition({"T",
                                            {{"base", {{"top", "1", "1"}, {"early", "-5", "1"}}}},
                                            {{"A", "time:0d10", "time:10d10"}}},
                                           {{"A", {{"a", {{"a", "2", "1"}}}}}});
    const Row early = MarkerRow("early", "T", -Sec(5), Sec(1));
    const Row top = MarkerRow("top", "T", Sec(1), Sec(1));
    const Row a = MarkerRow("a", "A", Sec(12), Sec(1));
    struct Case {
        std::int64_t start;
        std::int64_t duration;
        std::vector<Row> expected;
        const char* note;
    };
    // In the third case U - Sec(1) is an ordinary length, so the window closes just before -1 s
    // and only "early" fits. In the last case "early" covers [-5, -4) and ends exactly where the
    // window opens, so it is not seen.
    const Case cases[] = {
        {kMin, U, {early, top, a}, "open at both ends"},
        {kMin + 1, U, {early, top, a}, "one tick later"},
        {kMin, U - Sec(1), {early}, "closing before 0"},
        {-Sec(4), U, {top, a}, "an ordinary start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(
            Collect(meta, kCollect_BaseMarkers | kCollect_IngredientMarkers, c.start, c.duration),
            c.expected);
    }
}

// Pantry documents that lead back to a document on the walk path.
TEST(TemporalMetadataCollector, CyclesEndAndAreReportedOnce) {
    const IngredientDesc same{nullptr, "time:0d10", "time:0d10"};
    // A to-part longer than the 10 s from-part stretches the document that is used, which the last
    // ring below relies on.
    auto Use = [&same](const char* instanceID, const char* toPart = nullptr) {
        IngredientDesc use = same;
        use.instanceID = instanceID;
        if (toPart != nullptr) {
            use.toPart = toPart;
        }
        return use;
    };
    const DocDesc markedA{"A", {{"a", {{"a", "1", "1"}}}}, {Use("B")}};
    const DocDesc markedB{"B", {{"b", {{"b", "2", "1"}}}}, {Use("A")}};
    const SXMPMeta ring = BuildComposition({"T", {}, {Use("A")}}, {markedA, markedB});
    const SXMPMeta self =
        BuildComposition({"T", {}, {Use("A")}}, {{"A", {{"a", {{"a", "1", "1"}}}}, {Use("A")}}});
    // A leads back to the top document, whose own copy sits in the pantry.
    const SXMPMeta backToTop =
        BuildComposition({"T", {}, {Use("A")}}, {{"A", {{"a", {{"a", "1", "1"}}}}, {Use("T")}},
                                                 {"T", {{"t", {{"t", "3", "1"}}}}, {Use("A")}}});
    // Each turn doubles the length, so no two visits share a visit key.
    const SXMPMeta stretchingRing =
        BuildComposition({"T", {}, {Use("A", "time:0d20")}},
                         {{"A", {}, {Use("B", "time:0d20")}}, {"B", {}, {Use("A", "time:0d20")}}});

    // The uses in the plain rings neither move nor stretch anything, so all document reports start
    // at 0 and stand in walk order, with the markers after them.
    const Row base = BaseRow("T", 0, U);
    const Row compA = ComponentRow("A", 0, Sec(10));
    const Row compB = ComponentRow("B", 0, Sec(10));
    const Row a = MarkerRow("a", "A", Sec(1), Sec(1));
    const Row b = MarkerRow("b", "B", Sec(2), Sec(1));
    struct Case {
        const SXMPMeta* meta;
        std::uint8_t flags;
        std::vector<Row> expected;
        const char* note;
    };
    // A document met again on the path down to itself is still reported as an ingredient, but
    // neither its markers nor its ingredients are gathered again. With 0x40 the repeated visit in
    // the ring of two is dropped before its report. In the stretching ring the lengths are 20, 40
    // and 80 s, so each visit looks new, and the walk ends only because A is already on the path.
    const Case cases[] = {
        {&ring, 0x0F, {base, compA, compB, compA, a, b}, "ring of two"},
        {&ring, 0x4F, {base, compA, compB, a, b}, "ring, the second visit is a visited part"},
        {&ring, 0x08, {a, b}, "ring, markers only"},
        {&ring, 0x00, {}, "ring, nothing asked"},
        {&self, 0x0F, {base, compA, compA, a}, "a document that uses itself"},
        {&backToTop,
         0x0F,
         {base, compA, ComponentRow("T", 0, Sec(10)), a},
         "back to the top document"},
        {&stretchingRing,
         0x4F,
         {base, ComponentRow("A", 0, Sec(20)), ComponentRow("B", 0, Sec(40)),
          ComponentRow("A", 0, Sec(80))},
         "a ring that the visited parts cannot stop"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.note);
        EXPECT_EQ(Collect(*testCase.meta, testCase.flags, 0, U), testCase.expected);
    }
}

// The documents form one chain, each using the next. A walk that called itself once per level
// would need 20,000 nested calls here.
TEST(TemporalMetadataCollector, DeepNestingNeedsNoDeepStack) {
    constexpr int kDepth = 20000;
    SXMPMeta meta = BuildComposition({"T", {}, {{"D1", "time:0d10", "time:0d10"}}});
    for (int level = 1; level <= kDepth; ++level) {
        // The descriptions take these texts as C strings, so both strings have to live until
        // AddPantryItem has written the document.
        const std::string id = "D" + std::to_string(level);
        const std::string next = "D" + std::to_string(level + 1);
        DocDesc doc{id.c_str()};
        // Only the last document has a marker, so finding it in the result shows that the walk got
        // to the bottom.
        if (level < kDepth) {
            doc.ingredients.push_back({next.c_str(), "time:0d10", "time:0d10"});
        } else {
            doc.tracks.push_back({"t", {{"bottom", "1", "1"}}});
        }
        AddPantryItem(&meta, doc);
    }
    const std::vector<Row> rows = Collect(meta, 0x0F, 0, U);
    // One base report, one report per level and the marker at the bottom make kDepth + 2 rows. The
    // size is asserted because the next check reads a row by its index.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kDepth) + 2);
    // Every document starts at 0, so the reports keep walk order: the base report is row 0 and the
    // deepest document is row kDepth.
    EXPECT_EQ(rows[kDepth], ComponentRow(("D" + std::to_string(kDepth)).c_str(), 0, Sec(10)));
    EXPECT_EQ(rows.back(),
              MarkerRow("bottom", ("D" + std::to_string(kDepth)).c_str(), Sec(1), Sec(1)));
}

// The expected error is taken from a direct read of the same array instead of being written out,
// so the test asks only that the collector passes it on unchanged.
TEST(TemporalMetadataCollector, ErrorsOfTheMarkerReadLeaveTheConstructor) {
    SXMPMeta meta = BuildComposition({"T", {{"t", {}}}});
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "markers", "not an array");

    std::vector<detail::DMO_MarkerInfo> records;
    int expectedID = 0;
    std::string expectedMessage;
    try {
        detail::ReadMarkerArray(&meta, kXMP_NS_DM, "Tracks[1]/xmpDM:markers", &records);
        // Ends the test at once, so the collector is not compared with an ID and a message that
        // were never filled in.
        FAIL() << "reading a text as a markers array must fail";
    } catch (const XMP_Error& error) {
        expectedID = error.GetID();
        expectedMessage = error.GetErrMsg();
    }
    try {
        const XMPTemporalMetadataCollector collector(0x0F, meta, 0, U);
        FAIL() << "the collector must not swallow the error";
    } catch (const XMP_Error& error) {
        EXPECT_EQ(error.GetID(), expectedID);
        EXPECT_EQ(std::string(error.GetErrMsg()), expectedMessage);
    }
    // The provenance variant has to fail in the same way on the same input.
    ExpectProvenanceFailsAlike(meta, 0x0F, 0, U);
    // Without asking for the top document's markers the track is not read.
    EXPECT_EQ(Collect(meta, 0x01, 0, U), (std::vector<Row>{BaseRow("T", 0, U)}));
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture
