#include "xmp/node_arena.h"
#include "xmp/rdf_parser.h"
#include "xmp/xmp_node.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace orvtemporalxmp {
namespace {

using detail::NodeArena;
using detail::XmpNodePtr;

// Enough nodes to pass the first ones, made on the heap, and fill several slabs.
constexpr std::size_t kManyNodes = 5000;

std::vector<XmpNodePtr> MakeNodes(NodeArena& arena, std::size_t count) {
    std::vector<XmpNodePtr> nodes;
    for (std::size_t i = 0; i < count; ++i) {
        nodes.push_back(arena.MakeNode());
        nodes.back()->value = "value number " + std::to_string(i) + " long enough for the heap";
    }
    return nodes;
}

void ExpectValues(const std::vector<XmpNodePtr>& nodes, std::size_t step = 1) {
    for (std::size_t i = 0; i < nodes.size(); i += step) {
        ASSERT_TRUE(nodes[i]);
        EXPECT_EQ(nodes[i]->value,
                  "value number " + std::to_string(i) + " long enough for the heap");
    }
}

// Nodes outlive the arena that cut them, and a slab is given back only with its last node, in
// whatever order they go (the sanitizers see any block freed early or never).
TEST(NodeArena, NodesOutliveTheArenaAndGoInAnyOrder) {
    std::vector<XmpNodePtr> nodes;
    {
        NodeArena arena;
        nodes = MakeNodes(arena, kManyNodes);
        for (std::size_t i = 0; i < nodes.size(); i += 2) {
            nodes[i].reset(); // released while the arena still cuts from their slabs
        }
    }
    for (std::size_t i = 1; i < nodes.size(); i += 2) {
        EXPECT_EQ(nodes[i]->value,
                  "value number " + std::to_string(i) + " long enough for the heap");
    }
    for (std::size_t i = nodes.size(); i-- > 0;) {
        nodes[i].reset();
    }
}

TEST(NodeArena, AnArenaThatMadeNothingOrReleasedEverythingLeavesNothing) {
    { NodeArena unused; }
    NodeArena arena;
    MakeNodes(arena, kManyNodes); // every node gone before the arena
    const std::vector<XmpNodePtr> later = MakeNodes(arena, 3);
    ExpectValues(later);
}

// A tree handed to other threads is released there, its slabs with it.
TEST(NodeArena, NodesReleasedOnOtherThreads) {
    std::vector<XmpNodePtr> nodes;
    {
        NodeArena arena;
        nodes = MakeNodes(arena, kManyNodes);
    }
    std::vector<XmpNodePtr> other(nodes.begin() + kManyNodes / 2, nodes.end());
    nodes.resize(kManyNodes / 2);
    std::thread first([held = std::move(nodes)]() mutable {
        ExpectValues(held, 97);
        held.clear();
    });
    std::thread second([held = std::move(other)]() mutable { held.clear(); });
    first.join();
    second.join();
}

// A copy of a parsed tree keeps the nodes it shares once the parsed tree is gone.
TEST(NodeArena, ParsedNodesOutliveTheirTree) {
    const std::string packet = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                               "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                               "<dc:format>video/mp4</dc:format><dc:title>A title</dc:title>"
                               "</rdf:Description></rdf:RDF>";
    XmpNodePtr kept;
    {
        XmpNodePtr tree = detail::ParseRdf(packet.data(), packet.size());
        ASSERT_EQ(tree->children.size(), 2u);
        kept = tree->children[1];
    }
    EXPECT_EQ(kept->name, "dc:title");
    EXPECT_EQ(kept->value, "A title");
}

// A copy of a node is a node of its own: one handle, on the heap, whatever the original's slab;
// and assigning one node to another keeps where each lives (the sanitizers see a node given
// back to the wrong place).
TEST(NodeArena, CopiesOfNodesKeepTheirOwnCountAndMemory) {
    XmpNodePtr copy;
    XmpNodePtr assigned;
    {
        NodeArena arena;
        // Past the nodes made on the heap: these come from a slab.
        std::vector<XmpNodePtr> nodes = MakeNodes(arena, NodeArena::kHeapNodes + 3);
        const XmpNodePtr& fromSlab = nodes[NodeArena::kHeapNodes + 1];
        const XmpNodePtr second = fromSlab;
        copy = detail::NewNode(*fromSlab);
        EXPECT_EQ(fromSlab.use_count(), 2);
        EXPECT_EQ(copy.use_count(), 1);
        assigned = detail::NewNode();
        *assigned = *nodes[NodeArena::kHeapNodes + 2];
        EXPECT_EQ(assigned.use_count(), 1);
        *nodes[NodeArena::kHeapNodes] = *nodes[0]; // and a heap node into a slab node
    }
    EXPECT_EQ(copy->value, "value number " + std::to_string(NodeArena::kHeapNodes + 1) +
                               " long enough for the heap");
    EXPECT_EQ(assigned->value, "value number " + std::to_string(NodeArena::kHeapNodes + 2) +
                                   " long enough for the heap");
    copy.reset();
    EXPECT_FALSE(copy);
    assigned.reset();
}

// A long value cut from a slab lives as long as its text, wherever the text has moved: into a
// heap node, past its own node, its slab's other nodes and the arena (the sanitizers see a
// slab freed under a text, or never freed). A copy is bytes of its own; a change within the
// room keeps the bytes where they are, one past it moves them.
TEST(NodeArena, LongValuesCutFromSlabsLiveWithTheirText) {
    // The longest lent text, and one byte more, which goes to the heap.
    const std::size_t longest = NodeArena::kMaxLent - detail::CompactText::LentBytes(0);
    const std::vector<std::size_t> lengths{16, 100, longest, longest + 1};
    auto textOf = [](std::size_t length, std::size_t i) {
        std::string text = std::to_string(i) + ":";
        text.resize(length, static_cast<char>('a' + i % 26));
        return text;
    };
    XmpNodePtr moved = detail::NewNode();
    detail::CompactText copy;
    std::vector<XmpNodePtr> kept;
    {
        NodeArena arena;
        std::vector<XmpNodePtr> nodes = MakeNodes(arena, NodeArena::kHeapNodes);
        // Enough texts to fill several slabs, some too long for one.
        for (std::size_t i = 0; i < 400; ++i) {
            nodes.push_back(arena.MakeNode());
            arena.AssignText(nodes.back()->value, textOf(lengths[i % lengths.size()], i));
        }
        moved->value = std::move(nodes[NodeArena::kHeapNodes + 1]->value);
        copy = nodes[NodeArena::kHeapNodes + 2]->value;

        detail::CompactText& inPlace = nodes[NodeArena::kHeapNodes + 5]->value;
        const char* before = inPlace.data();
        inPlace.assign("shorter, still past the inline room");
        EXPECT_EQ(inPlace.data(), before);
        inPlace.append(std::string(200, 'x'));
        EXPECT_EQ(inPlace, "shorter, still past the inline room" + std::string(200, 'x'));

        for (std::size_t i = NodeArena::kHeapNodes + 6; i < nodes.size(); i += 3) {
            kept.push_back(nodes[i]);
        }
    }
    EXPECT_EQ(moved->value, textOf(lengths[1], 1));
    EXPECT_EQ(copy, textOf(lengths[2], 2));
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const std::size_t i = 6 + 3 * k;
        EXPECT_EQ(kept[k]->value, textOf(lengths[i % lengths.size()], i));
    }
    kept.clear();
    EXPECT_EQ(moved->value, textOf(lengths[1], 1));
}

// The reader's long values and lists of children come from its slabs: a value that moves to
// another node as the struct it was in becomes a qualified value keeps its bytes, and a list
// shared by a copy stays for the copy when the list it was shared with changes and goes.
TEST(NodeArena, ParsedLongValuesAndListsOutliveTheirTree) {
    std::string packet = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                         "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'>";
    // Past the nodes the reader makes on the heap.
    for (std::size_t i = 0; i < NodeArena::kHeapNodes; ++i) {
        packet += "<dc:p" + std::to_string(i) + ">a value long enough for a slab</dc:p" +
                  std::to_string(i) + ">";
    }
    packet += "<dc:q rdf:parseType='Resource'><rdf:value>the value of a qualified property"
              "</rdf:value><dc:note>a qualifier long enough for a slab</dc:note></dc:q>"
              "<dc:s rdf:parseType='Resource'><dc:a>the first field of a struct</dc:a>"
              "<dc:b>the second field of a struct</dc:b></dc:s>"
              "</rdf:Description></rdf:RDF>";
    XmpNodePtr kept;
    detail::NodeList sharedFields;
    {
        XmpNodePtr tree = detail::ParseRdf(packet.data(), packet.size());
        ASSERT_EQ(tree->children.size(), NodeArena::kHeapNodes + 2);
        kept = tree->children[NodeArena::kHeapNodes];
        detail::NodeList& fields = tree->children.Slot(NodeArena::kHeapNodes + 1)->children;
        sharedFields = fields;
        fields.push_back(detail::NewNode());
        fields.erase(0);
        EXPECT_EQ(fields.size(), 2u);
    }
    ASSERT_EQ(sharedFields.size(), 2u);
    EXPECT_EQ(sharedFields[0]->value, "the first field of a struct");
    EXPECT_EQ(sharedFields[1]->value, "the second field of a struct");
    EXPECT_EQ(kept->name, "dc:q");
    EXPECT_EQ(kept->value, "the value of a qualified property");
    ASSERT_EQ(kept->qualifiers.size(), 1u);
    EXPECT_EQ(kept->qualifiers[0]->value, "a qualifier long enough for a slab");
}

} // namespace
} // namespace orvtemporalxmp
