// The timeline page as text: self-contained (nothing it would fetch), a table row for every
// marker, and every glyph of the picture tied to rows that exist. Its behaviour in a browser
// is tested in headless Chromium with the tool.
#include "exchange/export_fixture.h"
#include "exchange/timeline_fixture.h"

#include <orvtemporalxmp/timeline.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace orvtemporalxmp::test {
namespace {

using TimelinePageTest = TimelineTest;

TEST_F(TimelinePageTest, PageHoldsThePictureAndARowPerMarkerAndFetchesNothing) {
    const XMPProvenanceCollection collection = CollectExample();
    XMPTimelineOptions options;
    options.title = "composition.xmp";
    const std::string page = MakeTimelinePage(collection, options);

    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<title>composition.xmp</title>"), std::string::npos);
    EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"),
              std::string::npos);
    // Nothing from elsewhere: no linked file, no source attribute, no address but the SVG
    // namespace, no url() but the picture's own pattern.
    for (const char* forbidden : {"<link", " src=", "@import", "https:", "//cdn", "url(http"}) {
        EXPECT_EQ(page.find(forbidden), std::string::npos) << forbidden;
    }
    const std::regex address("https?://[^\"' ]*");
    for (std::sregex_iterator it(page.begin(), page.end(), address), end; it != end; ++it) {
        EXPECT_EQ(it->str(), "http://www.w3.org/2000/svg");
    }

    std::set<std::string> rows;
    const std::regex row("<tr data-row=\"([0-9]+)\">");
    for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) {
        EXPECT_TRUE(rows.insert((*it)[1]).second);
        EXPECT_FALSE(collection[std::stoul((*it)[1])].isComponent());
    }
    std::size_t markers = 0;
    for (const XMPProvenanceRecord& record : collection) {
        markers += record.isComponent() ? 0 : 1;
    }
    EXPECT_EQ(rows.size(), markers);
    const std::regex glyph("class=\"mk\" data-rows=\"([0-9 ]+)\"");
    std::size_t tied = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), glyph), end; it != end; ++it) {
        std::istringstream indexes((*it)[1]);
        for (std::string index; indexes >> index; ++tied) {
            EXPECT_EQ(rows.count(index), 1u) << index;
        }
    }
    EXPECT_EQ(tied, markers);
    EXPECT_NE(page.find("<td>Anna Berg</td>"), std::string::npos);
}

TEST(TimelinePage, NamesAreEscapedInTheTable) {
    XMPProvenanceCollection collection;
    collection.push_back(Marker({"<img src=x onerror=alert(1)>", 0, 0, "Speech", "</td>"}));
    const std::string page = MakeTimelinePage(collection, XMPTimelineOptions{});
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("<td>&lt;img src=x onerror=alert(1)&gt;</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>&lt;/td&gt;</td>"), std::string::npos);
}

} // namespace
} // namespace orvtemporalxmp::test
