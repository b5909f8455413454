/*
 * Runs the library's self-check the way a host would and reads the printed report back. The
 * general part runs once, inside GeneralReport, and three tests examine that one text: the number
 * of verdicts and their counts, the exact wording of chosen lines, and the framing with its
 * document dumps. The other two tests start runs of their own, one to see that the host's
 * application name survives and one to follow the order of the timings. Addresses and times differ
 * from run to run, so MaskVolatile replaces them before such text is compared with fixed strings.
 */
#include "support/capture_stdout.h"
#include "support/mask.h"

#include <orvtemporalxmp/self_check.h>
#include <orvtemporalxmp/xmp_doc_ops.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// Drops the line ends. A newline at the very end adds no empty entry, so back() is the last
// printed line, while blank lines further up stay as empty strings.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Compares whole lines: leading blanks count, and a wanted text that is only part of a longer line
// is not a match.
bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

// One run shared by the tests below: it is the expensive part.
XMPSelfCheckCounts generalCounts;
// The first caller triggers the run through the initialisation of the static, and later callers
// get the stored text, so the tests work alone or in any order. The same run fills generalCounts,
// which therefore holds its result only after this function has been called.
const std::string& GeneralReport() {
    static const std::string report =
        CaptureStdout([] { generalCounts = RunSelfCheck(XMPSelfCheckParts::General); });
    return report;
}

TEST(SelfCheck, GeneralRunMeetsEveryExpectationItStates) {
    const std::vector<std::string> lines = Lines(GeneralReport());
    // The expected total is 46. An expectation added to the self-check or dropped from it fails
    // this test until the sum below is adapted, even if every verdict is OK.
    int stated = 0;
    for (const std::string& line : lines) {
        if (line.find(" -- found: ") != std::string::npos) {
            // A line that gets here contains the 11 characters of " -- found: ", so size() - 6
            // cannot wrap below zero.
            ++stated;
            EXPECT_EQ(line.substr(line.size() - 6), " -- OK") << line;
        }
        // Applied to every line, so a mismatch printed without the " -- found: " text is noticed
        // too.
        EXPECT_EQ(line.find("MISMATCH"), std::string::npos) << line;
    }
    // 12 part strings, 2 checks of Doc1's markers, the pantries of Doc9 and Doc10, 6 pantries
    // and 1 ingredient list of the Doc12-Doc16 scenario, 7 + 7 pantries of the P and Q
    // variants, 5 pantries and 4 collections of the masking chain.
    EXPECT_EQ(stated, 12 + 2 + 2 + 7 + 7 + 7 + 5 + 4);
    // The counts a host gets back are those of the printed verdicts.
    EXPECT_EQ(generalCounts.ok, static_cast<std::size_t>(stated));
    EXPECT_EQ(generalCounts.mismatch, 0u);
}

TEST(SelfCheck, GeneralRunStatesTheExpectedResults) {
    const std::vector<std::string> lines = Lines(GeneralReport());
    // Adjacent literals join into one line and the commas separate the entries. The third part
    // string shows the fallback for an unusable tail: it stays in the path, the start is 0 and the
    // duration TIME_UNSPECIFIED. Doc13 has Doc99 once in its pantry but twice among its
    // ingredients, one entry for each use. For Doc21, MASK leaves its own marker alone, while ALL
    // brings those of Doc17 to Doc21.
    const char* const expectations[] = {
        // part strings
        " Expected values: path='/path/more', startTime='1 sec', duration='2 sec' -- found: "
        "path='/path/more', startTime='1 sec', duration='2 sec' -- OK",
        " Expected values: path='', startTime='1 sec', duration='1 sec' -- found: path='', "
        "startTime='1 sec', duration='1 sec' -- OK",
        " Expected values: path='/path/more/junk:abcdef', startTime='0 sec', "
        "duration='TIME_UNSPECIFIED' -- found: path='/path/more/junk:abcdef', startTime='0 sec', "
        "duration='TIME_UNSPECIFIED' -- OK",
        // Doc1's markers as written
        "  Expected markers in Doc1's XMP: 8 -- found: 8 -- OK",
        "  Expected clipped start times or durations in Doc1's markers: (none) -- found: (none) "
        "-- OK",
        // pantries
        "  Expected pantry of Doc9: Doc1, Doc2 -- found: Doc1, Doc2 -- OK",
        "  Expected pantry of Doc10: Doc2 -- found: Doc2 -- OK",
        "  Expected pantry of Doc13: Doc12, Doc99 -- found: Doc12, Doc99 -- OK",
        "  Expected ingredients of Doc13: Doc12, Doc99, Doc99 -- found: Doc12, Doc99, Doc99 -- OK",
        "  Expected pantry of Doc16: Doc12, Doc13, Doc14, Doc15 -- found: Doc12, Doc13, Doc14, "
        "Doc15 -- OK",
        "  Expected pantry of P16: P12, P13, P14, P15, P15A -- found: P12, P13, P14, P15, P15A -- "
        "OK",
        "  Expected pantry of Q18: Q13, Q15, Q16, Q17 -- found: Q13, Q15, Q16, Q17 -- OK",
        "  Expected pantry of Doc21: Doc17, Doc18, Doc19, Doc20 -- found: Doc17, Doc18, Doc19, "
        "Doc20 -- OK",
        // masking
        "  Expected markers of Doc20 (MASK): exampleMarkerName_Doc19, exampleMarkerName_Doc20 -- "
        "found: exampleMarkerName_Doc19, exampleMarkerName_Doc20 -- OK",
        "  Expected markers of Doc21 (MASK): exampleMarkerName_Doc21 -- found: "
        "exampleMarkerName_Doc21 -- OK",
        "  Expected markers of Doc21 (ALL): exampleMarkerName_Doc17, exampleMarkerName_Doc18, "
        "exampleMarkerName_Doc19, exampleMarkerName_Doc20, exampleMarkerName_Doc21 -- found: "
        "exampleMarkerName_Doc17, exampleMarkerName_Doc18, exampleMarkerName_Doc19, "
        "exampleMarkerName_Doc20, exampleMarkerName_Doc21 -- OK",
    };
    for (const char* expectation : expectations) {
        EXPECT_TRUE(HasLine(lines, expectation)) << expectation;
    }
}

TEST(SelfCheck, GeneralRunIsFramedAndShowsItsDocuments) {
    const std::string masked = MaskVolatile(GeneralReport());
    const std::vector<std::string> lines = Lines(masked);
    // Ends the test on a short report, because the lines below index up to lines[2].
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "[DEBUG orvtemporalxmp::UnitTest::RunGeneralTest] Entering "
                        "============================================");
    EXPECT_EQ(lines[2], "  orvtemporalxmp version:'(XMPDocOpsTemporal:2008.08.26)'");
    EXPECT_EQ(lines.back(), "[DEBUG orvtemporalxmp::UnitTest::RunGeneralTest] Exiting "
                            "============================================");
    // Searched in the whole text, not line by line, so a fragment may span several lines. Their
    // order is not checked. The tick values fit together: 254016000000 ticks are one second, so
    // 9223372036854775807 ticks print as about 36310201 seconds.
    const char* const present[] = {
        "\n----------------- Rounding error report -------------------\n",
        "\n  DISABLED: TimeConversion roundtrip test \n",
        "\n----------------- Test expected values of ParsePart -------------------\n",
        "testString= '/path/more/time:1d2'\n  .path:'/path/more'\n"
        "  .startTime:'254016000000'='1.000000000000000 secs'\n",
        "  .duration:'9223372036854775807'='36310201.077313147485256 secs'='TIME_UNSPECIFIED'\n",
        "  Note: the marker in the XMP should NOT contain clippedStartTime or clippedDuration!\n"
        "\n----------------- RDF representation -------------------\n<x:xmpmeta",
        " Dump Doc5 tracklist, cached from Doc1 -- Begin\n\n    Track[1] TrackName = "
        "'exampleTrackName'\n      [DEBUG orvtemporalxmp::XMPTrack::debug_Dump()] Entering\n",
        " Dump Doc5 tracklist, cached from Doc1 -- End\n",
        "Start--------- XMPTemporalMetadataCollector (m_xmpMetaPtr=0xADDRESS) representation "
        "--------------\n[DEBUG orvtemporalxmp::XMPTemporalMetadataCollector::debug_Dump()] "
        "Entering\n",
        "End----------- XMPTemporalMetadataCollector representation --------------\n",
    };
    for (const char* text : present) {
        EXPECT_NE(masked.find(text), std::string::npos) << text;
    }
    // Options 0x50: no packet wrapper around the printed RDF.
    EXPECT_EQ(masked.find("<?xpacket"), std::string::npos);
}

TEST(SelfCheck, RunsLeaveTheHostsApplicationNameAsTheyFoundIt) {
    // The name is set and read through static calls and so belongs to no document object. A name
    // still in place from the run would show up in the comparison below.
    TXMPDocOps::SetAppName("host application");
    CaptureStdout([] { RunGeneralTest(); });
    std::string name;
    TXMPDocOps::GetAppName(&name);
    EXPECT_EQ(name, "host application");
}

TEST(SelfCheck, PerformanceRunPrintsEveryTimingInOrder) {
    const std::string masked = MaskVolatile(CaptureStdout([] { RunPerformanceTest(); }));
    const std::string prefix = "[DEBUG orvtemporalxmp::UnitTest::RunPerformanceTest]";
    // The collector entry ends with a line break of its own. With the one added by the search, it
    // asks for an empty line after that timing.
    const std::string timings[] = {
        prefix + " Entering ============================================",
        "  orvtemporalxmp version:'(XMPDocOpsTemporal:2008.08.26)'",
        prefix + " 5000 Markers added to track, time=<T>",
        prefix + " DocA (after AddTrack), time=<T>",
        prefix + "  DocA (after PrepareForSave), time=<T>",
        prefix + " Clone DocA->DocB: <T>",
        prefix + " Force Doc to cache TrackData",
        prefix + " Tracklist cached from DocA, time=<T>",
        prefix + "  DocB (after PrepareForSave), time=<T>",
        prefix + " XMPTemporalMetadataCollector for 0-TIME_UNSPECIFIED,\n  time=<T>\n",
        prefix + " Create 100 ingredients, time=<T>",
        prefix + " Add 100 ingredients FLAT, time=<T>",
        prefix + " PrepareForSave, time=<T>",
        prefix + " Create Doc[0]..Doc[99]",
        prefix + " Create 100 ingredients, time=<T>",
        prefix + " Add 100 ingredients VERTICAL, time=<T>",
        prefix + " PrepareForSave, time=<T>",
        prefix + " Exiting ============================================",
    };
    // Moves behind each match, so the next search starts there. This makes the order count, and it
    // lets a text listed twice, such as "Create 100 ingredients", match two separate lines.
    std::size_t at = 0;
    for (const std::string& timing : timings) {
        const std::size_t found = masked.find(timing + "\n", at);
        // A miss has to end the test, since npos gives no usable start for the next search.
        ASSERT_NE(found, std::string::npos) << timing << "\nafter offset " << at;
        at = found + timing.size();
    }
}

} // namespace
} // namespace orvtemporalxmp::test
