// JSON and JSON Lines: the stable shape (a golden file), every line a report, and jq reading both.
#include "exchange/export_fixture.h"

#include <orvtemporalxmp/cue_point_param.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::MarkerSpec;
using test::Ms;

// Checks the JSON writers against a stored file, against each other and through jq. Sample
// supplies four reports that between them cover escaping, cue parameters, reversal and an open
// end; their order is what the golden file and the jq output rely on. Golden reads in binary mode
// so that line endings are compared as stored. If the file cannot be opened it returns an empty
// string, and the comparison fails instead of passing.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(ORVTEMPORALXMP_TEST_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A reversed placement starts at the end of its destination: the part covers 10..15 s, so the
// mapped start is 15 s and the duration -5 s. The marker Sample puts under this step, from 12 s
// back to 11 s, lies inside that range.
XMPIngredientStep Step() {
    XMPIngredientStep step;
    step.instanceID = "iid:b";
    step.filePath = "media/b.mov";
    step.toPart = "time:10d5";
    step.fromPart = "time:0d5";
    step.reversed = true;
    step.mappedStart = Ms(15000);
    step.mappedDuration = -Ms(5000);
    return step;
}

// A document report, a marker typed by its track with cue point parameters and text that JSON
// must escape, a reversed marker from a nested document and an open-ended one.
XMPProvenanceCollection Sample() {
    // The marker is made without a type, so that Cue comes from the track fields set next.
    XMPProvenanceRecord typedByTrack = Marker({"Say \"hi\"\n\u00e9", Ms(1500), Ms(250)});
    typedByTrack.effectiveType = "Cue";
    typedByTrack.trackType = "Cue";
    // Marker has no way to pass cue parameters or a 25/1 rate, so the whole report is replaced.
    // Its name and times must repeat those given above, or report and provenance would disagree.
    // One parameter has an empty value, to show that it is kept.
    typedByTrack.report = detail::TemporalMetadataInfoAccess::MakeMarkerReport(
        "Say \"hi\"\n\u00e9", "", "iid:top", "Track", "Cue", Ms(1500), 25, 1, Ms(250), 25, 1,
        Ms(1500), Ms(250), "linear", "", "", "", "event",
        {XMPCuePointParam("k", "v"), XMPCuePointParam("empty", "")}, "", "");
    MarkerSpec reversed{"Back", Ms(12000), -Ms(1000), "Chapter", "", "", {Step()}};
    return {test::Document(0, TIME_UNSPECIFIED), typedByTrack, Marker(reversed),
            Marker({"Open", Ms(20000), TIME_UNSPECIFIED, "Comment", "Ann"})};
}

TEST(ExportJson, KeepsItsShape) {
    const XMPExportResult result = test::Export(Sample(), XMPExportFormat::Json);
    EXPECT_EQ(Golden("export.json"), result.text);
    EXPECT_TRUE(result.notes.empty());
}

// JSON Lines has no enclosing object, so each line must be the matching report with the source
// name put in front of its fields.
TEST(ExportJson, WritesEachReportOnItsLine) {
    const XMPProvenanceCollection collection = Sample();
    // ordered_json keeps the keys in the order written and compares them in that order, so a field
    // that moved in only one of the two forms fails here.
    const nlohmann::ordered_json whole =
        nlohmann::ordered_json::parse(test::Export(collection, XMPExportFormat::Json).text);
    EXPECT_EQ("sample", whole.at("source"));
    const nlohmann::ordered_json& reports = whole.at("reports");

    std::istringstream lines(test::Export(collection, XMPExportFormat::JsonLines).text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // Stops at a surplus line before reports[count] reads out of range; the comparison after
        // the loop catches the opposite case of too few lines.
        ASSERT_LT(count, reports.size());
        nlohmann::ordered_json expected = {{"source", "sample"}};
        expected.update(reports[count]);
        EXPECT_EQ(expected, nlohmann::ordered_json::parse(line)) << count;
    }
    EXPECT_EQ(reports.size(), count);
    // With no reports there are no lines at all, not even an empty one.
    EXPECT_EQ("", test::Export({}, XMPExportFormat::JsonLines).text);
}

// A source without reports keeps its place in the array with an empty list, and joining nothing
// gives an empty array, so the result can be parsed in either case.
TEST(ExportJson, JoinsTheObjectsOfSeveralSources) {
    const XMPProvenanceCollection collection = Sample();
    const std::string one =
        ExportCollection(collection, XMPExportFormat::Json, XMPExportOptions{"a.mp4"}).text;
    const std::string other =
        ExportCollection({}, XMPExportFormat::Json, XMPExportOptions{"b.wav"}).text;
    const nlohmann::json both = nlohmann::json::parse(JoinJsonObjects({one, other}));
    ASSERT_EQ(2u, both.size());
    EXPECT_EQ("a.mp4", both[0].at("source"));
    EXPECT_EQ(collection.size(), both[0].at("reports").size());
    EXPECT_EQ(nlohmann::json::parse(R"({"source":"b.wav","reports":[]})"), both[1]);
    EXPECT_EQ("[]\n", JoinJsonObjects({}));
}

TEST(ExportJson, ReplacesBytesThatAreNotUtf8) {
    // The byte 0xff cannot occur in UTF-8. The space after it also ends the hex escape, which
    // would otherwise take in the b of "byte" as another digit.
    const XMPProvenanceCollection collection = {Marker({"bad \xff byte", 0, 0})};
    const nlohmann::json json =
        nlohmann::json::parse(test::Export(collection, XMPExportFormat::Json).text);
    EXPECT_EQ("bad \ufffd byte", json["reports"][0]["name"]);
}

TEST(ExportJson, JqReadsBothForms) {
    if (!test::ToolAvailable("jq")) {
        GTEST_SKIP() << "jq is not installed";
    }
    const test::TempDir dir;
    const std::string json =
        dir.Write("out.json", test::Export(Sample(), XMPExportFormat::Json).text);
    const std::string lines =
        dir.Write("out.jsonl", test::Export(Sample(), XMPExportFormat::JsonLines).text);
    std::string output;
    ASSERT_EQ(0, test::RunCapturingOutput(
                     "jq -r '.reports[] | [.name, .type, .reportedClippedStartTime.seconds, "
                     ".provenance.depth] | @tsv' " +
                         test::ShellQuoted(json),
                     &output));
    // jq's @tsv writes a line break as a backslash and n, hence the doubled backslash, and a null
    // or empty type as an empty cell, hence the two tabs in the first row.
    const std::string expected = "Base Document\t\t0\t0\n"
                                 "Say \"hi\"\\n\u00e9\tCue\t1.5\t0\n"
                                 "Back\tChapter\t12\t1\n"
                                 "Open\tComment\t20\t0\n";
    EXPECT_EQ(expected, output);
    ASSERT_EQ(0,
              test::RunCapturingOutput("jq -r '[.name, .type, .reportedClippedStartTime.seconds, "
                                       ".provenance.depth] | @tsv' " +
                                           test::ShellQuoted(lines),
                                       &output));
    EXPECT_EQ(expected, output);
}

} // namespace
} // namespace orvtemporalxmp
