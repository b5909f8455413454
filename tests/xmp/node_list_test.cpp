/*
 * Runs the block-built node list and a plain vector through the same changes and compares them
 * node by node. Nodes are matched by handle, not by text, so a node replaced by an equal copy
 * counts as a difference. Sharing between lists is read from use_count: a leaf that two lists
 * share holds its nodes once, while a copied leaf adds a second holder. Sizes are given in blocks,
 * which puts the changes at the edges of leaves and levels.
 */
#include "xmp/node_list.h"
#include "xmp/xmp_node.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using detail::NewNode;
using detail::NodeList;
using detail::XmpNode;
using detail::XmpNodePtr;

constexpr std::size_t kChunk = NodeList::kChunk;

// The text is the number given, so Named(12) holds "12" and a test can tell from the value which
// index a node was made for.
XmpNodePtr Named(std::size_t n) {
    auto node = NewNode();
    node->value = std::to_string(n);
    return node;
}

// The temporary handle ends with each push, so the list is the sole holder and use_count starts at
// 1; the sharing tests count from there.
NodeList ListOf(std::size_t count) {
    NodeList list;
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back(Named(i));
    }
    return list;
}

::testing::AssertionResult Holds(const NodeList& list, const std::vector<XmpNodePtr>& expected) {
    if (list.size() != expected.size() || list.empty() != expected.empty()) {
        return ::testing::AssertionFailure()
               << "size " << list.size() << ", expected " << expected.size();
    }
    std::size_t i = 0;
    for (const XmpNodePtr& node : list) {
        if (node != expected[i] || list[i] != expected[i]) {
            return ::testing::AssertionFailure() << "differs at " << i;
        }
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// Every change, at the sizes around the block boundaries, against a vector doing the same; half
// of the rounds change a copy, whose original must stay as it was.
TEST(NodeList, ChangesMatchAVectorAcrossBlockBoundaries) {
    // The fixed seed gives the same sequence on each run, so the start and round in a failure
    // message are enough to reach it again.
    std::mt19937 random(7);
    std::size_t serial = 0;
    for (const std::size_t start :
         {std::size_t{0}, std::size_t{1}, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 5,
          kChunk * kChunk - 2, kChunk * kChunk, kChunk * kChunk + 1}) {
        std::vector<XmpNodePtr> model;
        NodeList list;
        for (std::size_t i = 0; i < start; ++i) {
            model.push_back(Named(serial++));
        }
        std::vector<XmpNodePtr> given = model;
        list.MoveFrom(given);
        EXPECT_TRUE(given.empty());
        ASSERT_TRUE(Holds(list, model)) << "built from " << start;
        for (int round = 0; round < 400; ++round) {
            const bool onCopy = round % 2 == 1;
            const std::vector<XmpNodePtr> before = model;
            // Taken before the change, so both lists share their blocks while it runs and the
            // change has to copy what it touches.
            NodeList original = list;
            const std::size_t size = model.size();
            const unsigned action = random() % 5;
            // An empty list can only grow: erase and Slot would take a remainder by zero, and
            // pop_back would have nothing to remove. Actions 0 and 1 grow the list and 2 and 3
            // shrink it, so its size wanders around the start.
            if (size == 0 || action == 0) {
                XmpNodePtr node = Named(serial++);
                model.push_back(node);
                list.push_back(node);
            } else if (action == 1) {
                const std::size_t at = random() % (size + 1);
                XmpNodePtr node = Named(serial++);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), node);
                list.insert(at, node);
            } else if (action == 2) {
                const std::size_t at = random() % size;
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
                list.erase(at);
            } else if (action == 3) {
                model.pop_back();
                list.pop_back();
            } else {
                const std::size_t at = random() % size;
                model[at] = Named(serial++);
                list.Slot(at) = model[at];
            }
            ASSERT_TRUE(Holds(list, model)) << "start " << start << ", round " << round;
            if (onCopy) {
                ASSERT_TRUE(Holds(original, before)) << "start " << start << ", round " << round;
            } else {
                // Dropping the older list must not take nodes the changed one still uses; the next
                // round's comparison would show it.
                original.clear();
            }
        }
        EXPECT_TRUE(Holds(NodeList(list.ToVector()), model));
    }
}

// A list given three levels at once is whole, and grows and shrinks past its last leaf.
TEST(NodeList, AListBuiltThreeLevelsDeepGrowsAndShrinks) {
    // Three full levels, then a full leaf and one node more. Popping kChunk + 2 nodes ends one
    // short of the three full levels, and the 2 * kChunk + 3 pushes cross that edge again.
    const std::size_t count = kChunk * kChunk * kChunk + kChunk + 1;
    std::vector<XmpNodePtr> model;
    for (std::size_t i = 0; i < count; ++i) {
        model.push_back(Named(i));
    }
    std::vector<XmpNodePtr> given = model;
    NodeList list;
    list.MoveFrom(given);
    ASSERT_TRUE(Holds(list, model));
    for (std::size_t i = 0; i < kChunk + 2; ++i) {
        model.pop_back();
        list.pop_back();
    }
    ASSERT_TRUE(Holds(list, model));
    for (std::size_t i = 0; i < 2 * kChunk + 3; ++i) {
        model.push_back(Named(count + i));
        list.push_back(model.back());
    }
    EXPECT_TRUE(Holds(list, model));
}

// A write into a copy copies the blocks on the way to the node it touches: the nodes of every
// other leaf stay held by a single leaf that both lists share.
TEST(NodeList, AWriteIntoACopyCopiesOnlyItsPath) {
    for (const std::size_t count : {10 * kChunk + 3, 2 * kChunk * kChunk + 5}) {
        NodeList list = ListOf(count);
        NodeList copy = list;
        // For 10 * kChunk + 3 nodes this is 5 * kChunk + 2, in a full leaf in the middle, which is
        // why exactly kChunk - 1 neighbours are counted below.
        const std::size_t written = count / 2 + 1;
        const XmpNodePtr replacement = Named(count);
        copy.Slot(written) = replacement;

        std::size_t copied = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const long holders = list[i].use_count();
            if (i / kChunk == written / kChunk) {
                // The neighbours sit in both the old leaf and its copy, hence 2; the old node at
                // the written place was replaced in the copy and is left to the original alone.
                EXPECT_EQ(holders, i == written ? 1 : 2) << count << " at " << i;
                copied += i == written ? 0 : 1;
            } else {
                ASSERT_EQ(holders, 1) << count << " at " << i;
                ASSERT_EQ(list[i], copy[i]);
            }
        }
        EXPECT_EQ(copied, kChunk - 1);
        EXPECT_EQ(copy[written], replacement);
        EXPECT_EQ(list[written]->value, std::to_string(written));

        // Appending to the copy leaves the original's last leaf alone too.
        copy.push_back(Named(count + 1));
        EXPECT_EQ(list.size(), count);
        EXPECT_EQ(list[count - 1].use_count(), 2);
    }
}

TEST(NodeList, ReleasingHandsOverOnlyWhatNoOtherListHolds) {
    for (const std::size_t count : {std::size_t{5}, 3 * kChunk}) {
        NodeList list = ListOf(count);
        NodeList copy = list;
        // This write gives the copy a first block of its own, so the old one, with the old node 0,
        // belongs to the released list alone.
        copy.Slot(0) = Named(count);
        std::vector<XmpNodePtr> pending;
        pending.reserve(count);
        list.ReleaseInto(pending);
        EXPECT_TRUE(list.empty());
        // The first block was copied, so it was the released list's own; the others are the
        // copy's still.
        EXPECT_EQ(pending.size(), count <= kChunk ? count : kChunk) << count;
        EXPECT_EQ(copy.size(), count);
        EXPECT_EQ(copy[count - 1]->value, std::to_string(count - 1));
    }
}

} // namespace
} // namespace orvtemporalxmp
