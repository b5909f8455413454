// FFmpeg metadata and podcast JSON chapters: "Chapter" markers, in sequence.
#include "exchange/import_fixture.h"

#include <gtest/gtest.h>

namespace orvtemporalxmp {
namespace {

using test::Imported;
using test::kMs;

// Imports chapters from FFmpeg metadata and podcast JSON and checks their times, titles, leftover
// fields and refusals. Both formats give "Chapter" markers in one track, and fields without a
// place of their own on the marker end up as cue point parameters, which this helper flattens to
// "key=value" strings in list order. Both also refuse a chapter that starts before the previous
// one ends.
std::vector<std::string> ParamsOf(const XMPTemporalMetadataInfo& marker) {
    std::vector<std::string> params;
    for (const XMPCuePointParam& param : marker.GetCuePointParamList()) {
        params.push_back(std::string(param.GetKeyPtr()) + "=" + param.GetValuePtr());
    }
    return params;
}

TEST(ImportFFMetadata, ChaptersAtTheirTimebaseWithEscapesAndOtherKeys) {
    // A backslash takes the special meaning from "=", ";" and a line end, so the first title runs
    // over two lines of the file. The second chapter has no TIMEBASE and must not inherit 1/1000
    // from the first.
    const char* text = ";FFMETADATA1\ntitle=The album\n; a comment\n"
                       "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1500\ntitle=One \\= two\\; "
                       "three\\\nand four\nreversed=1\n\n"
                       "[STREAM]\ntitle=ignored\n"
                       "[CHAPTER]\nSTART=1500000000\nEND=2000000000\ntitle=nanoseconds\n"
                       "[CHAPTER]\nTIMEBASE=1001/30000\nSTART=60\nEND=60\n";
    const XMPImportResult result = test::Import(text, XMPImportFormat::FFMetadata);
    ASSERT_EQ(result.tracks.size(), 1u);
    // Without a TIMEBASE the unit is the nanosecond: 1500000000 to 2000000000 is 1.5 s to 2 s,
    // hence a duration of 500 ms. A chapter may have equal START and END, and one without a title
    // gets an empty name.
    const std::vector<Imported> expected = {
        {0, 1500 * kMs, "One = two; three\nand four", "", "Chapter", "", ""},
        {1500 * kMs, 500 * kMs, "nanoseconds", "", "Chapter", "", ""},
        // 60 frames at 30000/1001 are 2.002 s, exactly on a millisecond.
        {2002 * kMs, 0, "", "", "Chapter", "", ""},
    };
    EXPECT_EQ(test::MarkersOf(result.tracks[0]), expected);
    // Keys that the importer understands are used up; "reversed" is not one of them and survives
    // as a parameter of the first chapter.
    EXPECT_EQ(ParamsOf(result.tracks[0].GetMarkers().begin()->second),
              std::vector<std::string>{"reversed=1"});
    // The album title before the first section and the [STREAM] section belong to no chapter, so
    // they are dropped, with one note for each kind.
    EXPECT_EQ(result.notes,
              (std::vector<std::string>{"FFmpeg global metadata is not kept",
                                        "FFmpeg metadata sections other than [CHAPTER] are not "
                                        "kept"}));
}

TEST(ImportFFMetadata, RefusesBrokenChapters) {
    const std::string chapter = ";FFMETADATA1\n[CHAPTER]\n";
    test::ExpectRefusals(
        XMPImportFormat::FFMetadata,
        {
            {"no header", "[CHAPTER]\nSTART=0\nEND=1\n", kXMPErr_BadParse,
             "in:1: not an FFmpeg metadata file: it does not start with \";FFMETADATA1\""},
            {"no end", chapter + "START=0\n", kXMPErr_BadParse,
             "in:2: chapter without an end (END)"},
            {"no start", chapter + "END=0\n", kXMPErr_BadParse,
             "in:2: chapter without a start (START)"},
            {"timebase", chapter + "TIMEBASE=0/1000\nSTART=0\nEND=1\n", kXMPErr_BadParse,
             "in:3: unknown TIMEBASE \"0/1000\" (num/den expected)"},
            {"start", chapter + "START=1.5\nEND=2\n", kXMPErr_BadParse,
             "in:3: START \"1.5\" is not a whole number"},
            {"negative", chapter + "TIMEBASE=1/1000\nSTART=-5\nEND=2\n", kXMPErr_BadValue,
             "in:2: negative time -0.005 s"},
            {"past the ticks", chapter + "TIMEBASE=1/1\nSTART=0\nEND=9000000000000\n",
             kXMPErr_BadValue, "in:2: time 9000000000000 at 1/1 s is past the range of ticks"},
            {"overlap",
             chapter + "TIMEBASE=1/1000\nSTART=0\nEND=2000\n[CHAPTER]\nTIMEBASE=1/1000\n"
                       "START=1000\nEND=3000\n",
             kXMPErr_BadValue, "in:6: chapter starts at 1 s, before the chapter of 2 ends at 2 s"},
            {"not key=value", chapter + "START 0\n", kXMPErr_BadParse,
             "in:3: expected \"key=value\" or a section, not \"START 0\""},
        });
}

TEST(ImportPodcastChapters, ChaptersWithUrlsAndEveryOtherField) {
    const char* text = R"({"version": "1.2.0", "chapters": [
        {"startTime": 0, "endTime": 12.5, "title": "Intro", "url": "https://example.com/a",
         "img": "a.jpg", "toc": false},
        {"startTime": 12.5, "title": "Talk"},
        {"startTime": 300.001, "endTime": null}]})";
    const XMPImportResult result = test::Import(text, XMPImportFormat::PodcastChapters);
    // Seconds are fractional in this format and must land on the exact tick: 300.001 s has to give
    // 300001 ms with no rounding error. An "endTime" of null counts the same as none.
    const std::vector<Imported> expected = {
        {0, 12500 * kMs, "Intro", "", "Chapter", "", ""},
        // Without an end, a chapter is a point: readers end it where the next begins.
        {12500 * kMs, 0, "Talk", "", "Chapter", "", ""},
        {300001 * kMs, 0, "", "", "Chapter", "", ""},
    };
    EXPECT_EQ(test::MarkersOf(result.tracks.at(0)), expected);
    const XMPTemporalMetadataInfo& intro = result.tracks[0].GetMarkers().begin()->second;
    // The URL has a marker field of its own, so it does not appear among the parameters below.
    EXPECT_STREQ(intro.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Location),
                 "https://example.com/a");
    // Values that are not strings are kept as their JSON text, so the boolean becomes "false".
    EXPECT_EQ(ParamsOf(intro), (std::vector<std::string>{"img=a.jpg", "toc=false"}));
}

TEST(ImportPodcastChapters, RefusesBrokenChapters) {
    test::ExpectRefusals(
        XMPImportFormat::PodcastChapters,
        {
            {"truncated", R"({"chapters": [{"startTime": 0)", kXMPErr_BadParse,
             "in:1:30: malformed JSON: syntax error while parsing object - unexpected end of "
             "input; expected '}'"},
            {"no start", R"({"chapters": [{"title": "x"}]})", kXMPErr_BadParse,
             "in:chapters[0].startTime: missing a number of seconds"},
            {"overlap", R"({"chapters": [{"startTime": 0, "endTime": 10}, {"startTime": 5}]})",
             kXMPErr_BadValue,
             "in:chapters[1]: chapter starts at 5 s, before the chapter of chapters[0] ends at "
             "10 s"},
            {"title", R"({"chapters": [{"startTime": 0, "title": 5}]})", kXMPErr_BadParse,
             "in:chapters[0].title: should be a string, not a number"},
            // Nested deep enough to exhaust the stack of anything that walks it back.
            {"nested too deep",
             "{\"chapters\": [{\"startTime\": 0, \"x\": \"[[\", \"y\":\n" +
                 std::string(200000, '[') + std::string(200000, ']') + "}]}",
             kXMPErr_BadParse, "in:2:510: JSON nested deeper than 512 levels"},
        });
}

} // namespace
} // namespace orvtemporalxmp
