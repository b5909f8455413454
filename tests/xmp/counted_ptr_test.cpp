#include "xmp/counted_ptr.h"
#include "xmp/xmp_node.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace orvtemporalxmp {
namespace {

using detail::NodeRefs;

// A count that reaches the limit stays saturated: it never wraps back to a count that a release
// could bring to zero, so a node with that many holders is never freed under one of them.
TEST(CountedPtr, ACountAtTheLimitSaturatesInsteadOfWrapping) {
    NodeRefs refs(NodeRefs::kSaturationLimit - 1);
    refs.Retain();
    EXPECT_EQ(refs.Count(), NodeRefs::kSaturationLimit);
    refs.Retain();
    EXPECT_EQ(refs.Count(), NodeRefs::kSaturated);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(refs.Release());
        EXPECT_EQ(refs.Count(), NodeRefs::kSaturated);
    }

    NodeRefs ordinary;
    ordinary.Start();
    ordinary.Retain();
    EXPECT_FALSE(ordinary.Release());
    EXPECT_TRUE(ordinary.Release());

    // Whether the node is in a slab is kept through every count, the saturated one included.
    NodeRefs inSlab;
    inSlab.Start(true);
    inSlab.Retain();
    EXPECT_EQ(inSlab.Count(), 2u);
    EXPECT_FALSE(inSlab.Release());
    EXPECT_TRUE(inSlab.InSlab());
    EXPECT_TRUE(inSlab.Release());
    EXPECT_TRUE(inSlab.InSlab());
    NodeRefs saturatedInSlab(NodeRefs::kInSlab | (NodeRefs::kSaturationLimit - 1));
    saturatedInSlab.Retain();
    saturatedInSlab.Retain();
    EXPECT_EQ(saturatedInSlab.Count(), NodeRefs::kSaturated);
    EXPECT_FALSE(saturatedInSlab.Release());
    EXPECT_TRUE(saturatedInSlab.InSlab());
}

TEST(CountedPtr, AHandleIsOnePointerAndCountsInTheNode) {
    static_assert(sizeof(detail::XmpNodePtr) == sizeof(void*));
    detail::XmpNodePtr first = detail::NewNode();
    detail::XmpNodePtr second = first;
    EXPECT_EQ(first.use_count(), 2);
    EXPECT_TRUE(first == second);
    detail::XmpNodePtr moved = std::move(second);
    EXPECT_FALSE(second);
    EXPECT_EQ(first.use_count(), 2);
    detail::XmpNodePtr other = detail::NewNode();
    moved.swap(other);
    EXPECT_TRUE(other == first);
    EXPECT_EQ(moved.use_count(), 1);
    other = nullptr;
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(other.use_count(), 0);
    EXPECT_TRUE(other == nullptr);
}

} // namespace
} // namespace orvtemporalxmp
