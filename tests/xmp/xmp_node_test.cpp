#include "xmp/interned_uri.h"
#include "xmp/xmp_node.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

using detail::InternedURI;
using detail::XmpNode;

TEST(XmpNode, InternedURIsAreOneCopyPerText) {
    const std::string built = std::string("http://example.com/") + "ns/";
    const InternedURI a(built);
    const InternedURI b("http://example.com/ns/");
    const InternedURI other("http://example.com/other/");
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != other);
    EXPECT_TRUE(a == built);
    EXPECT_TRUE("http://example.com/ns/" == a);
    EXPECT_FALSE(a == "http://example.com/ns");

    InternedURI assigned;
    EXPECT_TRUE(assigned.empty());
    EXPECT_TRUE(assigned == InternedURI(""));
    assigned = built;
    EXPECT_EQ(&assigned.str(), &a.str());
    assigned.clear();
    EXPECT_EQ(assigned.str(), "");
}

TEST(XmpNode, HasLocalNameMatchesTheWholeLocalPart) {
    struct Case {
        const char* name;
        const char* local;
        bool expected;
    };
    const Case cases[] = {
        {"xmpDM:name", "name", true},
        {"xmpDM:rename", "name", false},
        {"xmpDM:name", "ame", false},
        {"xmpDM:names", "name", false},
        {"name", "name", true},
        {"[]", "[]", true},
        {"a:b:c", "c", false},
        {"a:b:c", "b:c", true},
        {"p:", "", true},
        {"p:x", "", false},
        {"xmpDM:name", "xmpDM:name", false},
    };
    for (const Case& c : cases) {
        XmpNode node;
        node.name = c.name;
        EXPECT_EQ(detail::HasLocalName(node, c.local), c.expected) << c.name << " / " << c.local;
        EXPECT_EQ(detail::HasLocalName(node, c.local), detail::LocalNameOf(node) == c.local);
    }
}

} // namespace
} // namespace orvtemporalxmp
