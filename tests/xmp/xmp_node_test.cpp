#include "xmp/interned_name.h"
#include "xmp/interned_uri.h"
#include "xmp/xmp_node.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using detail::InternedURI;
using detail::NodeName;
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

TEST(XmpNode, NamesAreOneCopyPerTextWithTheirLocalPart) {
    const NodeName a(std::string("xmpDM:") + "startTime");
    NodeName b;
    EXPECT_TRUE(b.empty());
    b = "xmpDM:startTime";
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.local(), "startTime");
    EXPECT_TRUE(a != NodeName("xmpDM:duration"));
    EXPECT_EQ(NodeName("[]").local(), "[]");
    EXPECT_EQ(NodeName("p:").local(), "");
    EXPECT_EQ("'" + a + "'", "'xmpDM:startTime'");
}

// Past its bound the table takes no more names, and a new name becomes a counted copy of its
// own that behaves the same. Run apart: the table is the process's.
TEST(XmpNode, NamesPastTheTableBoundAreCopiesThatCompareByText) {
    const auto check = [] {
        std::size_t serial = 0;
        std::size_t before = NodeName::TableBytes();
        for (;; ++serial) {
            const NodeName filler("fill:n" + std::to_string(serial));
            const std::size_t now = NodeName::TableBytes();
            if (now == before) {
                break; // not taken
            }
            before = now;
        }
        if (before > detail::kNameTableLimitBytes) {
            return 1;
        }
        const std::string text = "late:name" + std::to_string(serial);
        const NodeName first(text);
        const NodeName second(text);
        const NodeName copy = first;
        const std::vector<NodeName> many(100, second);
        if (&first.str() == &second.str() || !(first == second) || first != text ||
            &copy.str() != &first.str() || copy.local() != "name" + std::to_string(serial) ||
            !(NodeName("fill:n0") == NodeName("fill:n0")) || first == NodeName("late:other") ||
            NodeName::TableBytes() != before) {
            return 2;
        }
        return 0;
    };
    EXPECT_EXIT(std::exit(check()), ::testing::ExitedWithCode(0), "");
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
