// The timeline picture as SVG: well-formed whatever the names hold (xmllint reads it), with the
// parts the layout found drawn as the legend says, and the thinning stated in the picture.
#include "exchange/export_fixture.h"
#include "exchange/timeline_fixture.h"

#include <orvtemporalxmp/timeline.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp::test {
namespace {

// Times in this file are tick counts; multiplying by this keeps them readable as seconds.
constexpr std::int64_t kSecond = kTicksPerSecond;

// xmllint reads `svg` as XML without a word; skipped when xmllint is not installed.
void ExpectWellFormed(const std::string& svg) {
    // GTEST_SKIP returns from this helper alone: the calling test goes on with its text checks,
    // and a failure among them still fails the test.
    if (!ToolAvailable("xmllint")) {
        GTEST_SKIP() << "xmllint is not installed";
    }
    const TempDir dir;
    const std::string path = dir.Write("timeline.svg", svg);
    std::string output;
    // The exit code alone would let a warning pass, so stderr is folded into the output, which
    // must then be empty. --noout keeps xmllint from printing the document back, and --nonet keeps
    // it off the network.
    EXPECT_EQ(RunCapturingOutput("xmllint --noout --nonet " + ShellQuoted(path) + " 2>&1", &output),
              0);
    EXPECT_EQ(output, "");
}

// The search resumes one character after a hit, so overlapping matches count too: "aa" occurs
// twice in "aaa". Searching for a class with its closing quote keeps `bar` from also counting `bar
// reversed`.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

using TimelineSvgTest = TimelineTest;

TEST_F(TimelineSvgTest, ExampleDrawsEveryPartTheLegendNames) {
    XMPTimelineOptions options;
    options.title = "composition.xmp";
    // The window runs from 10 s to 30 s and must show up as a single window element.
    options.windowStart = 10 * kSecond;
    options.windowDuration = 20 * kSecond;
    const XMPProvenanceCollection collection = CollectExample();
    const std::string svg = DrawTimelineSVG(collection, options);
    ExpectWellFormed(svg);

    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find(">composition.xmp</text>"), std::string::npos);
    EXPECT_EQ(Count(svg, "class=\"window\""), 1u);
    EXPECT_EQ(Count(svg, "class=\"ruler\""), 1u);
    // The ruler's labels with their timecode at the chapters' 25 frames a second.
    EXPECT_NE(svg.find(">0:30</text>"), std::string::npos);
    EXPECT_NE(svg.find(">00:00:30:00</text>"), std::string::npos);
    // interview and answer-take2 plain, broll and drone hatched, music grey.
    EXPECT_EQ(Count(svg, "class=\"bar\""), 2u);
    // The closing quote makes the three bar counts exclusive: 2 + 2 + 1 gives the 5 nested
    // documents stated in the summary below.
    EXPECT_EQ(Count(svg, "class=\"bar reversed\""), 2u);
    EXPECT_EQ(Count(svg, "class=\"bar masked\""), 1u);
    EXPECT_NE(svg.find("answer-take2.xmp, level 2, 0:33.000 to 0:43.000, cut where the document "
                       "it is nested in ends"),
              std::string::npos);
    // Component records describe nested documents, not markers, so they are left out of the number
    // of glyphs expected.
    std::size_t markers = 0;
    for (const XMPProvenanceRecord& record : collection) {
        markers += record.isComponent() ? 0 : 1;
    }
    EXPECT_EQ(Count(svg, "class=\"mk\""), markers); // nothing thinned at this scale
    EXPECT_NE(svg.find(">" + std::to_string(markers) + " markers, 5 nested documents"),
              std::string::npos);
    EXPECT_NE(svg.find("Welcome to the harbour. (Speech), 0:12.000 to 0:16.000, track "
                       "Transcript, speaker Anna Berg, from interview.xmp"),
              std::string::npos);
}

TEST(TimelineSvg, NamesOfAnyBytesKeepThePictureWellFormed) {
    XMPProvenanceCollection collection;
    // Beyond the markup, the tail holds bytes XML cannot carry as they are: a control character, a
    // byte that never occurs in UTF-8, and a lead byte with nothing after it.
    const std::string hostile = "</text><script>alert(1)</script> & \"q\" \x01\xFF\xC3";
    collection.push_back(Marker({hostile, 0, kSecond, hostile, hostile}));
    collection.back().trackName = hostile;
    // The same text goes in as instance ID and path, so the nested document's names are put to the
    // test as well as the marker's, the track's and the title.
    XMPIngredientStep step;
    step.instanceID = hostile;
    step.filePath = hostile;
    step.mappedStart = 0;
    step.mappedDuration = 2 * kSecond;
    collection.push_back(Document(0, 2 * kSecond, {step}));
    XMPTimelineOptions options;
    options.title = hostile;
    const std::string svg = DrawTimelineSVG(collection, options);
    ExpectWellFormed(svg);
    // A picture with a real script element could still be well-formed, so xmllint passing does not
    // settle this.
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_NE(svg.find("&lt;/text&gt;&lt;script&gt;"), std::string::npos);
}

TEST(TimelineSvg, ThinnedMarkersAreCountedInThePicture) {
    XMPProvenanceCollection collection;
    // These starts lie one tick apart, from 0 to 499. The later marker stretches the picture to
    // ten seconds, which puts all 500 on the same pixels and leaves two glyphs.
    for (int i = 0; i < 500; ++i) {
        collection.push_back(Marker({"tick", i, 0}));
    }
    collection.push_back(Marker({"later", 10 * kSecond, 0}));
    const std::string svg = DrawTimelineSVG(collection, XMPTimelineOptions{});
    ExpectWellFormed(svg);
    EXPECT_EQ(Count(svg, "class=\"mk\""), 2u);
    EXPECT_NE(svg.find("501 markers, 0 nested documents; thinned: 500 markers that fell on the "
                       "same pixels are drawn as 1 glyph"),
              std::string::npos);
    EXPECT_NE(svg.find("500 markers on these pixels; the first: tick"), std::string::npos);
}

} // namespace
} // namespace orvtemporalxmp::test
