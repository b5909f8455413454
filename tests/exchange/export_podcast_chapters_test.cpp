// The podcast JSON chapters format.
#include "exchange/export_fixture.h"

#include <gtest/gtest.h>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::Ms;

// Checks the text and the notes of the podcast JSON export: times in seconds, parameters of the
// wrong type, and a collection with no chapter. The tests build their collections by hand, pass
// them to test::Export and compare result.text, whole or by searching it. The first two look at
// result.notes as well.
TEST(ExportPodcastChapters, WritesSecondsAsNumbers) {
    const XMPProvenanceCollection collection = {
        test::Document(0, TIME_UNSPECIFIED),
        Marker({"Intro \"quoted\"", 0, 0, "Chapter"}),
        Marker({"Talk", Ms(12345), Ms(60000), "Chapter"}),
        Marker({"Out", Ms(80000) + 1, -Ms(5000), "Chapter"}),
    };
    const XMPExportResult result = test::Export(collection, XMPExportFormat::PodcastChapters);
    // A chapter without a duration ends where the next one starts, so the first ends at 12.345.
    // The last starts one tick past 80 s and runs 5 s backwards: it is written forwards as 75 to
    // 80, and the extra tick does not show in the milliseconds.
    EXPECT_EQ(R"({
  "version": "1.2.0",
  "chapters": [
    {
      "startTime": 0,
      "endTime": 12.345,
      "title": "Intro \"quoted\""
    },
    {
      "startTime": 12.345,
      "endTime": 72.345,
      "title": "Talk"
    },
    {
      "startTime": 75,
      "endTime": 80,
      "title": "Out"
    }
  ]
}
)",
              result.text);
    EXPECT_EQ(1u, result.notes.size());
}

TEST(ExportPodcastChapters, LeavesOutParametersThatAreNotTheirMembersType) {
    XMPProvenanceCollection collection = {
        test::Document(0, TIME_UNSPECIFIED),
        Marker({"A", 0, Ms(1000), "Chapter"}),
    };
    // The replaced report carries the parameters. The pointer from c_str() stays valid because the
    // temporary string lives until the whole statement ends.
    collection[1].report = detail::TemporalMetadataInfoAccess::MakeMarkerReport(
        "A", "", "iid:doc", "Track", "Chapter", 0, 0, 0, Ms(1000), 0, 0, 0, Ms(1000), "linear", "",
        "", "", "",
        {{"toc", "no"},
         {"location", std::string(600, '[').c_str()},
         {"img", "a.jpg"},
         {"other", "x"}},
        "", "");
    const XMPExportResult result = test::Export(collection, XMPExportFormat::PodcastChapters);
    // The line break straight after the value, with no comma, shows that no member follows it in
    // the chapter.
    EXPECT_NE(result.text.find("\"img\": \"a.jpg\"\n"), std::string::npos) << result.text;
    for (const char* absent : {"toc", "location", "other", "url"}) {
        EXPECT_EQ(result.text.find(std::string("\"") + absent + "\""), std::string::npos) << absent;
    }
    // The whole list is compared, so "other" has to be dropped without a note.
    EXPECT_EQ(result.notes,
              (std::vector<std::string>{
                  "chapter \"A\": its \"toc\" parameter is not true or false; left out",
                  "chapter \"A\": its \"location\" parameter is not a JSON object; "
                  "left out"}));
}

TEST(ExportPodcastChapters, WritesAnEmptyListWithoutChapters) {
    const XMPExportResult result =
        test::Export({test::Document(0, TIME_UNSPECIFIED)}, XMPExportFormat::PodcastChapters);
    EXPECT_EQ("{\n  \"version\": \"1.2.0\",\n  \"chapters\": []\n}\n", result.text);
}

} // namespace
} // namespace orvtemporalxmp
