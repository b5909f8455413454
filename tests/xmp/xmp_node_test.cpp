/*
 * Checks that equal namespace URIs and equal node names end up in one shared string, which the
 * tests prove by comparing the addresses that str() returns. A name is identified by its namespace
 * together with its text, while a comparison with a plain string looks at the text alone. The
 * later tests put the same rules under many threads and a full name table, and then check how the
 * local part is split off the prefix.
 */
#include "xmp/interned_name.h"
#include "xmp/interned_uri.h"
#include "xmp/xmp_node.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace orvtemporalxmp {
namespace {

using detail::InternedURI;
using detail::NodeName;
using detail::XmpNode;

TEST(XmpNode, InternedURIsAreOneCopyPerText) {
    // Joined at run time, so its buffer cannot be that of the literal below; equal addresses then
    // come from a lookup by content and not from one literal used twice.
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

TEST(XmpNode, NamesAreOneCopyPerNamespaceAndTextWithTheirLocalPart) {
    const InternedURI dm("http://ns.example.com/dm/");
    const InternedURI other("http://ns.example.com/other/");
    const NodeName a(dm, std::string("xmpDM:") + "startTime");
    NodeName b;
    EXPECT_TRUE(b.empty());
    EXPECT_TRUE(b.uri().empty());
    b = NodeName(dm, "xmpDM:startTime");
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.uri(), dm);
    EXPECT_EQ(a.local(), "startTime");
    EXPECT_TRUE(a != NodeName(dm, "xmpDM:duration"));
    EXPECT_EQ(NodeName("[]").local(), "[]");
    EXPECT_EQ(NodeName("p:").local(), "");
    EXPECT_EQ("'" + a + "'", "'xmpDM:startTime'");

    // One text in other namespaces (or in none) is another name; a string still compares
    // with the text alone.
    const NodeName elsewhere(other, "xmpDM:startTime");
    const NodeName nowhere("xmpDM:startTime");
    EXPECT_TRUE(a != elsewhere);
    EXPECT_TRUE(a != nowhere);
    EXPECT_TRUE(elsewhere != nowhere);
    EXPECT_EQ(elsewhere.uri(), other);
    EXPECT_TRUE(nowhere.uri().empty());
    EXPECT_TRUE(elsewhere == "xmpDM:startTime" && nowhere == "xmpDM:startTime");
    EXPECT_EQ(elsewhere.local(), "startTime");
    EXPECT_TRUE(NodeName(other, "xmpDM:startTime") == elsewhere);

    XmpNode node;
    node.name = elsewhere;
    EXPECT_EQ(node.nsURI(), other);
    EXPECT_TRUE(XmpNode().nsURI().empty());
}

// Threads meeting one text in several namespaces at once each get the one entry of each pair.
TEST(XmpNode, NamesInternedOnManyThreadsAgree) {
    constexpr int kThreads = 8;
    constexpr int kSpaces = 16;
    std::vector<InternedURI> spaces;
    for (int i = 0; i < kSpaces; ++i) {
        spaces.emplace_back("http://ns.example.com/race/" + std::to_string(i) + "/");
    }
    // Sized before the threads start: thread t appends to seen[t] alone and the outer vector no
    // longer changes, so the recording itself needs no lock.
    std::vector<std::vector<NodeName>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (int i = 0; i < kSpaces; ++i) {
                    const int at = (i + t) % kSpaces; // each thread in its own order
                    seen[t].emplace_back(spaces[at], "race:n" + std::to_string(round));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 1; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), seen[0].size());
        for (std::size_t k = 0; k < seen[0].size(); ++k) {
            // Thread t met namespace (i + t) where thread 0 met namespace i.
            const std::size_t round = k / kSpaces;
            const std::size_t i = k % kSpaces;
            // Both lists hold kSpaces names a round, and thread 0 met the namespaces unshifted.
            // For t = 3 and k = 18, round is 1 and i is 2: mine is entry 18, made in namespace (2
            // + 3) % 16 = 5, and theirs is entry 16 + 5 = 21.
            const NodeName& mine = seen[t][round * kSpaces + i];
            const NodeName& theirs = seen[0][round * kSpaces + (i + t) % kSpaces];
            EXPECT_EQ(&mine.str(), &theirs.str());
            EXPECT_EQ(mine.uri(), spaces[(i + t) % kSpaces]);
        }
    }
}

// Past its bound the table takes no more names, and a new name becomes a counted copy of its
// own that behaves the same. Run apart: the table is the process's.
TEST(XmpNode, NamesPastTheTableBoundAreCopiesThatCompareByText) {
    const auto check = [] {
        std::size_t serial = 0;
        // Fills the table with new names until one leaves the byte count unchanged, the sign that
        // it was refused. The count reached by then stays in before, for the checks below.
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
        const InternedURI late("http://ns.example.com/late/");
        const NodeName first(late, text);
        const NodeName second(late, text);
        const NodeName copy = first;
        const std::vector<NodeName> many(100, second);
        // A copy keeps its namespace: the same text in none is another name.
        const NodeName unspaced(text);
        // The two names were made separately from equal text after the table had filled, so they
        // must hold different strings and still compare equal, whereas copying a NodeName must
        // share its string. The byte count may not have moved through all of this.
        if (&first.str() == &second.str() || !(first == second) || first != text ||
            &copy.str() != &first.str() || copy.local() != "name" + std::to_string(serial) ||
            copy.uri() != late || !unspaced.uri().empty() || first == unspaced ||
            unspaced != text || !(NodeName("fill:n0") == NodeName("fill:n0")) ||
            first == NodeName(late, "late:other") || NodeName::TableBytes() != before) {
            return 2;
        }
        return 0;
    };
    // The statement runs in a child process that exits with what check returned: 1 for a table
    // past its limit, 2 for a wrong comparison or copy. The full table ends with that process, so
    // other tests still find room.
    EXPECT_EXIT(std::exit(check()), ::testing::ExitedWithCode(0), "");
}

TEST(XmpNode, HasLocalNameMatchesTheWholeLocalPart) {
    struct Case {
        const char* name;
        const char* local;
        bool expected;
    };
    // The local part begins after the first colon: a:b:c gives b:c, so c alone must not match. The
    // rename, ame and names rows catch a comparison that looks at just the end or the beginning of
    // the local part.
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
        node.name = NodeName(c.name);
        EXPECT_EQ(detail::HasLocalName(node, c.local), c.expected) << c.name << " / " << c.local;
        EXPECT_EQ(detail::HasLocalName(node, c.local), detail::LocalNameOf(node) == c.local);
    }
}

} // namespace
} // namespace orvtemporalxmp
