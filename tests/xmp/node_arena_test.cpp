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

} // namespace
} // namespace orvtemporalxmp
