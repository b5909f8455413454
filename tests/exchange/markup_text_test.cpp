// Text that goes into the SVG picture and the HTML page: whatever a marker's name holds, the
// markup stays well-formed, and cut text never splits a character.
#include "exchange/markup_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp::detail {
namespace {

TEST(MarkupText, EscapesMarkupAndReplacesWhatXmlCannotHold) {
    struct Case {
        std::string text;
        std::string markup;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a<b & \"c\" 'd'>", "a&lt;b &amp; &quot;c&quot; &#39;d&#39;&gt;"},
        {"</text><script>", "&lt;/text&gt;&lt;script&gt;"},
        {"tab\tnew\nline", "tab\tnew\nline"},
        {std::string("bell\x07null\0end", 13), "bellnullend"},
        {"del\x7F", "del"},
        {"caf\xC3\xA9 \xE2\x80\xA6", "caf\xC3\xA9 \xE2\x80\xA6"}, // UTF-8 kept
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
        {"\xEF\xBF\xBE", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // U+FFFE
        {"cut \xE2\x80", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},         // truncated sequence
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // past U+10FFFF
    };
    for (const Case& c : cases) {
        std::string out = "<";
        AppendMarkupText(&out, c.text);
        EXPECT_EQ(out, "<" + c.markup) << c.text;
    }
}

TEST(MarkupText, ElidesByCharactersWithAnEllipsis) {
    struct Case {
        const char* text;
        std::size_t max;
        const char* elided;
    };
    const Case cases[] = {
        {"harbour", 7, "harbour"},
        {"harbour", 6, "harbo\xE2\x80\xA6"},
        {"harbour", 1, "\xE2\x80\xA6"},
        {"harbour", 0, ""},
        {"", 3, ""},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xE2\x80\xA6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElideText(c.text, c.max), c.elided) << c.text << " to " << c.max;
    }
    EXPECT_EQ(CountCharacters("\xC3\xA9t\xC3\xA9"), 3u);
}

} // namespace
} // namespace orvtemporalxmp::detail
