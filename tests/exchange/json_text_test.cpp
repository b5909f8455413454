// JSON strings: escapes, UTF-8 kept whole, and each byte outside a well-formed sequence
// replaced; the writer's commas.
#include "exchange/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace orvtemporalxmp::detail {
namespace {

// Checks the JSON writing code against expected bytes. Strings go through two ways in,
// AppendJsonString for text with a known length and JsonWriter::String for C text, and both must
// give the same output. The rest checks integers and the commas between members. A JsonWriter
// writes into a string it is given by pointer, and each test calls Finish before reading that
// string.
TEST(JsonText, EscapesAndReplaces) {
    struct Case {
        std::string text;
        std::string expected;
        const char* note;
    };
    // The UTF-8 form of U+FFFD. It stands in for each bad byte, not for each bad sequence: the
    // cut-off "\xE6\x97" gives two of them, and the four bytes past U+10FFFF give four.
    const std::string fffd = "\xEF\xBF\xBD";
    // Texts with a NUL inside need the constructor that takes a length, since the other one stops
    // at the NUL. DEL and the slash are in the control character case because they pass unescaped.
    const Case cases[] = {
        {"plain", "\"plain\"", "nothing to escape"},
        {"say \"hi\" \\ now", R"("say \"hi\" \\ now")", "quote and backslash"},
        {std::string("\b\f\n\r\t\x01\x1f\x7f/", 9),
         R"("\b\f\n\r\t\u0001\u001f)"
         "\x7f/\"",
         "control characters"},
        {std::string("a\0b", 3), R"("a\u0000b")", "a NUL inside"},
        {"\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x8E\xAC", "\"\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x8E\xAC\"",
         "two, three and four bytes"},
        {"a\x80z", "\"a" + fffd + "z\"", "a lone continuation byte"},
        {"\xC0\xAF", "\"" + fffd + fffd + "\"", "an overlong form"},
        {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\"", "a surrogate"},
        {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\"", "past U+10FFFF"},
        {"\xFF", "\"" + fffd + "\"", "a byte no sequence starts with"},
        {"end \xE6\x97", "\"end " + fffd + fffd + "\"", "a sequence cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        std::string out;
        AppendJsonString(c.text, &out);
        EXPECT_EQ(c.expected, out);
        // A second opinion from another JSON library, so a mistake shared by the writer and the
        // expected text would still show if it made invalid JSON.
        EXPECT_TRUE(nlohmann::json::accept(out));
        // A C text ends at its first NUL, so the case with a NUL inside cannot be given this way.
        if (c.text.find('\0') == std::string::npos) {
            // A C text takes its own path: one scan for its end and its escapes.
            std::string fromC;
            JsonWriter json(&fromC);
            json.String(c.text.c_str());
            json.Finish();
            EXPECT_EQ(c.expected, fromC);
        }
    }
}

// Texts are passed over several bytes at a time; a byte that needs care is found wherever it
// falls in a round, and bytes next to the ones that need care pass as they are.
TEST(JsonText, FindsWhatNeedsCareAtEveryPosition) {
    struct Special {
        std::string byte;
        std::string written;
    };
    // The last row holds neighbours of the special bytes: space follows 0x1F, ! and # surround the
    // quote, [ and ] surround the backslash. A range test that is off by one would escape one of
    // them.
    const Special specials[] = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\n", "\\n"},
        {"\x1f", "\\u001f"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"\xC3\xA9", "\xC3\xA9"},
        {" !#[]\x7f", " !#[]\x7f"},
    };
    const std::string plain = "abcdefghijklmnopqrst";
    for (const Special& special : specials) {
        // The bound is inclusive so that the special byte also comes last. substr(20) of the 20
        // letters is then empty, not an error.
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            const std::string text = plain.substr(0, at) + special.byte + plain.substr(at);
            const std::string expected =
                "\"" + plain.substr(0, at) + special.written + plain.substr(at) + "\"";
            SCOPED_TRACE(text);
            std::string out;
            AppendJsonString(text, &out);
            EXPECT_EQ(expected, out);
            std::string fromC;
            JsonWriter json(&fromC);
            json.String(text.c_str());
            json.Finish();
            EXPECT_EQ(expected, fromC);
        }
    }
}

TEST(JsonText, WritesIntegersAtEveryLength) {
    // Values on both sides of a change in the number of digits, such as 99 and 100, and both ends
    // of the range. The lowest is written as a subtraction because 9223372036854775808 does not
    // fit a signed 64-bit literal. It has no positive counterpart either, so a writer cannot
    // simply negate it.
    const std::int64_t values[] = {0,
                                   7,
                                   10,
                                   99,
                                   100,
                                   999,
                                   1000,
                                   9999,
                                   10000,
                                   123456789,
                                   1000000000000,
                                   -1,
                                   -10,
                                   -12345,
                                   9223372036854775807,
                                   -9223372036854775807 - 1};
    for (const std::int64_t value : values) {
        std::string out;
        JsonWriter json(&out);
        json.Integer(value);
        json.Finish();
        EXPECT_EQ(std::to_string(value), out);
    }
}

// Covers the places where a comma is easily lost or doubled: after a key, after an empty object
// inside an array, before the first element, and before a key that follows a closed array.
TEST(JsonText, PutsCommasBetweenMembers) {
    std::string out;
    JsonWriter json(&out);
    json.BeginObject();
    json.Key("a");
    json.Integer(-9223372036854775807 - 1);
    json.Key("b");
    json.BeginArray();
    json.Bool(true);
    json.Null();
    json.BeginObject();
    json.EndObject();
    json.NumberText("1.5");
    json.EndArray();
    json.Key("c");
    json.BeginArray();
    json.EndArray();
    json.EndObject();
    // The writer may keep room past its text until it is finished.
    json.Finish();
    EXPECT_EQ(R"({"a":-9223372036854775808,"b":[true,null,{},1.5],"c":[]})", out);
}

} // namespace
} // namespace orvtemporalxmp::detail
