// The picture and the page in headless Chromium: the picture renders (a few pixels of the
// ruler, a bar and a marker tick are where the SVG puts them, in their colours), the page loads
// without a word on the console, and a click in the picture, a click in the table and the
// filter box change what they should. Skipped when Chromium is not installed; the screenshots
// are kept under the build folder to look at.
#include "support/external_tool.h"
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// Runs headless Chromium on `url` with `what` (--screenshot=..., --dump-dom); answers its
// standard output, its console lines in *console.
std::string RunChromium(const TempDir& dir, const std::string& what, const std::string& url,
                        std::string* console) {
    std::string command = "chromium --headless --disable-gpu --disable-quic --no-first-run "
                          "--disable-background-networking --disable-component-update "
                          "--disable-sync --hide-scrollbars --enable-logging=stderr --v=0 "
                          "--user-data-dir=" +
                          ShellQuoted(dir.Path() + "/profile") + " ";
    // Chromium refuses to start as root inside its sandbox.
    if (::geteuid() == 0) {
        command += "--no-sandbox ";
    }
    std::string output;
    const int status = RunCapturingOutput(command + what + " " + ShellQuoted(url) + " 2>" +
                                              ShellQuoted(dir.Path() + "/chromium.err"),
                                          &output);
    EXPECT_EQ(status, 0) << dir.Read("chromium.err");
    console->clear();
    for (const std::string& line : LinesOf(dir.Read("chromium.err"))) {
        if (line.find(":CONSOLE") != std::string::npos) {
            *console += line + "\n";
        }
    }
    return output;
}

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The RGB pixels of a PNG, read back through FFmpeg.
std::vector<unsigned char> ReadPixels(const TempDir& dir, const std::string& png) {
    const std::string raw = dir.Path() + "/pixels.rgb";
    std::string output;
    EXPECT_EQ(RunCapturingOutput("ffmpeg -nostdin -v error -y -i " + ShellQuoted(png) +
                                     " -f rawvideo -pix_fmt rgb24 " + ShellQuoted(raw),
                                 &output),
              0);
    const std::string bytes = dir.Read("pixels.rgb");
    return {bytes.begin(), bytes.end()};
}

double Attribute(const std::string& element, const char* name) {
    const std::regex pattern(std::string(" ") + name + "=\"(-?[0-9.]+)\"");
    std::smatch match;
    if (!std::regex_search(element, match, pattern)) {
        ADD_FAILURE() << name << " not in " << element;
        return 0;
    }
    return std::stod(match[1]);
}

// The first <rect ...> of `svg` whose text holds `marker`.
std::string RectWith(const std::string& svg, const std::string& marker) {
    const std::size_t at = svg.find(marker);
    if (at == std::string::npos) {
        ADD_FAILURE() << marker << " not in the picture";
        return "";
    }
    const std::size_t start = svg.rfind("<rect", at);
    return svg.substr(start, svg.find('>', at) - start);
}

class TimelineBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ToolAvailable("chromium")) {
            GTEST_SKIP() << "chromium is not installed";
        }
        ASSERT_EQ(RunTool({"example", "-o", dir.Path()}, dir.Path()).status, 0);
        const std::string composition = dir.Path() + "/composition.xmp";
        ASSERT_EQ(RunTool({"timeline", composition, "-o", dir.Path() + "/timeline.svg"}, dir.Path())
                      .status,
                  0);
        ASSERT_EQ(
            RunTool({"view", composition, "-o", dir.Path() + "/page.html"}, dir.Path()).status, 0);
    }

    std::string Url(const char* name, const std::string& fragment = "") const {
        return "file://" + dir.Path() + "/" + name + fragment;
    }

    TempDir dir;
};

TEST_F(TimelineBrowser, PictureRendersWithRulerBarAndMarkerWhereTheSvgPutsThem) {
    if (!ToolAvailable("ffmpeg")) {
        GTEST_SKIP() << "ffmpeg is not installed to read the screenshot";
    }
    const std::string svg = dir.Read("timeline.svg");
    const int width = static_cast<int>(Attribute(svg.substr(0, svg.find('>', 50)), "width"));
    const int height = static_cast<int>(Attribute(svg.substr(0, svg.find('>', 50)), "height"));
    const std::string png = std::string(TIMELINE_SCREENSHOT_DIR) + "/timeline.png";
    std::string console;
    RunChromium(dir,
                "--window-size=" + std::to_string(width) + "," + std::to_string(height) +
                    " --screenshot=" + ShellQuoted(png),
                Url("timeline.svg"), &console);
    EXPECT_EQ(console, "");
    const std::vector<unsigned char> pixels = ReadPixels(dir, png);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height * 3);
    const auto at = [&](double x, double y) {
        const std::size_t i =
            (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 3;
        return Pixel{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    const auto expectColour = [&](const char* what, Pixel pixel, Pixel expected) {
        EXPECT_NEAR(pixel.r, expected.r, 40) << what;
        EXPECT_NEAR(pixel.g, expected.g, 40) << what;
        EXPECT_NEAR(pixel.b, expected.b, 40) << what;
    };

    const std::string ruler = RectWith(svg, "class=\"ruler\"");
    expectColour(
        "ruler",
        at(Attribute(ruler, "x") + Attribute(ruler, "width") / 2, Attribute(ruler, "y") + 1),
        {0x33, 0x33, 0x33});
    // Under the interview's bar, near its top edge where no marker is drawn.
    const std::string bar = RectWith(svg, ">interview.xmp, level 1");
    expectColour("bar",
                 at(Attribute(bar, "x") + Attribute(bar, "width") * 0.9, Attribute(bar, "y") + 4),
                 {0xcf, 0xdc, 0xf0});
    // The title card, a point cue at 1 s: a tick in the cue colour.
    const std::string tick = RectWith(svg, ">Title card (Cue)");
    expectColour("tick",
                 at(Attribute(tick, "x") + Attribute(tick, "width") / 2,
                    Attribute(tick, "y") + Attribute(tick, "height") / 2),
                 {0xe0, 0x70, 0x1a});
    // The white beside the tick.
    expectColour("background", at(Attribute(tick, "x") + 8, Attribute(tick, "y") - 6),
                 {0xff, 0xff, 0xff});
}

TEST_F(TimelineBrowser, PageLoadsQuietlyAndClicksAndTheFilterChangeWhatTheyShould) {
    std::string console;
    RunChromium(dir,
                "--window-size=1280,900 --screenshot=" +
                    ShellQuoted(std::string(TIMELINE_SCREENSHOT_DIR) + "/page.png"),
                Url("page.html"), &console);
    EXPECT_EQ(console, "");

    // The row of a speech line of the interview, and the glyph that stands for it.
    const std::string page = dir.Read("page.html");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(page, match,
                                  std::regex("<tr data-row=\"([0-9]+)\"><td>[0-9]+</td><td "
                                             "class=\"time\">[^<]*</td><td class=\"time\">[^<]*</"
                                             "td><td>What changed the most\\?</td>")));
    const std::string index = match[1];

    // A click on the marker selects its row, and only that.
    std::string dom =
        RunChromium(dir, "--dump-dom", Url("page.html", "#marker=" + index), &console);
    EXPECT_EQ(console, "");
    EXPECT_NE(dom.find("<tr data-row=\"" + index + "\" class=\"selected\">"), std::string::npos);
    EXPECT_EQ(std::regex_search(dom, std::regex("<tr[^>]*class=\"selected\"")), true);
    EXPECT_NE(dom.find("class=\"mk selected\" data-rows=\"" + index + "\""), std::string::npos)
        << "glyph of row " << index;

    // A click on the row selects the marker.
    dom = RunChromium(dir, "--dump-dom", Url("page.html", "#row=" + index), &console);
    EXPECT_EQ(console, "");
    EXPECT_NE(dom.find("class=\"mk selected\""), std::string::npos);
    EXPECT_NE(dom.find("<tr data-row=\"" + index + "\" class=\"selected\">"), std::string::npos);

    // The filter narrows the table to Ben Okafor's lines and dims the other markers.
    dom =
        RunChromium(dir, "--dump-dom", Url("page.html", "#field=speaker&filter=okafor"), &console);
    EXPECT_EQ(console, "");
    EXPECT_NE(dom.find("2 of 16 markers"), std::string::npos);
    std::size_t shown = 0;
    const std::regex row("<tr data-row=\"[0-9]+\"( hidden=\"\")?");
    for (std::sregex_iterator it(dom.begin(), dom.end(), row), end; it != end; ++it) {
        shown += (*it)[1].matched ? 0 : 1;
    }
    EXPECT_EQ(shown, 2u);
    EXPECT_NE(dom.find("class=\"mk dimmed\""), std::string::npos);
}

} // namespace
} // namespace orvtemporalxmp::test
