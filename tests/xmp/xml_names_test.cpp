/*
 * Runs detail::IsXmlNCName over a table of names, good and bad, and compares each answer with the
 * expected one.
 */
#include "xmp/xml_names.h"

#include <gtest/gtest.h>

#include <string_view>

namespace orvtemporalxmp {
namespace {

TEST(XmlNames, NCNameAcceptsXmlNamesWithoutColons) {
    struct Case {
        std::string_view name;
        bool expected;
    };
    // Position matters: U+00B7 (C2 B7) is accepted after a letter but not at the start. Broken
    // UTF-8, such as a lone C3, is refused.
    const Case cases[] = {
        {"a", true},
        {"_a", true},
        {"a-b.c9", true},
        {"", false},
        {"9a", false},
        {"-a", false},
        {".a", false},
        {"a:b", false},
        {":a", false},
        {"a b", false},
        {"a\x7f", false},
        {"\xC3\xA9", true},
        {"a\xC3\xA9z", true},
        {"a\xC3", false},
        {"a\xC2\xB7", true},
        {"\xC2\xB7"
         "a",
         false},
        {"a\xC0\xAF", false},
        {"\xE2\x80\xBF"
         "a",
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::IsXmlNCName(c.name), c.expected) << '"' << c.name << '"';
    }
}

} // namespace
} // namespace orvtemporalxmp
