// One bound on how deep a tree nests: what can be built can be written and read back, what
// would pass the bound is refused with nothing changed, and no depth can make destruction
// exhaust the stack.
#include "support/expect_xmp_error.h"
#include "support/xmp_tree_compare.h"
#include "xmp/tree_depth.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvtemporalxmp {
namespace {

using detail::kMaxTreeDepth;
using detail::MetaAccess;
using detail::NewNode;
using detail::XmpNode;
using detail::XmpNodePtr;
using test::ExpectXmpError;

constexpr const char* kTooDeep = "The tree would nest deeper than 256 levels in path '";

// A tree exactly kMaxTreeDepth levels deep, in the form that costs the writer the most elements
// per level: ordered arrays whose single item is a struct, each qualified (so written in the
// rdf:value form), down to a simple item. Answers the path of that deepest item.
std::string BuildDeepest(SXMPMeta& meta) {
    std::string path = "a";
    for (std::size_t depth = 1; depth < kMaxTreeDepth; depth += 2) {
        const bool last = depth + 1 == kMaxTreeDepth;
        meta.AppendArrayItem(kXMP_NS_DC, path.c_str(), kXMP_PropArrayIsOrdered, last ? "leaf" : "",
                             last ? 0 : kXMP_PropValueIsStruct);
        meta.SetQualifier(kXMP_NS_DC, path.c_str(), kXMP_NS_DC, "q", "array");
        path += "[1]";
        if (!last) {
            meta.SetQualifier(kXMP_NS_DC, path.c_str(), kXMP_NS_DC, "q", "item");
            path += "/dc:f";
        }
    }
    return path;
}

TEST(TreeDepth, TheDeepestTreeThatCanBeBuiltIsWrittenAndReadBack) {
    SXMPMeta meta;
    BuildDeepest(meta);
    EXPECT_EQ(detail::SubtreeLevels(*MetaAccess::Object(meta).root, 1000), kMaxTreeDepth + 1);
    for (const XMP_OptionBits form : {XMP_OptionBits{0}, kXMP_UseCompactFormat}) {
        std::string rdf;
        meta.SerializeToString(&rdf, form);
        SXMPMeta back;
        back.ParseFromBuffer(rdf.data(), rdf.size());
        EXPECT_TRUE(
            test::SameXmpTree(*MetaAccess::Object(meta).root, *MetaAccess::Object(back).root));
    }
}

TEST(TreeDepth, EveryWayOfBuildingRefusesToPassTheBound) {
    SXMPMeta meta;
    const std::string leaf = BuildDeepest(meta);
    // The deepest node may be an (empty) array, but can take no item.
    meta.SetProperty(kXMP_NS_DC, leaf.c_str(), "", kXMP_PropArrayIsOrdered);
    meta.SetProperty(kXMP_NS_DC, "s", nullptr, kXMP_PropValueIsStruct);
    std::string before;
    meta.SerializeToString(&before, kXMP_OmitPacketWrapper);

    const std::string expanded = "dc:" + leaf;
    const std::string deeperField = leaf + "/dc:x";
    ExpectXmpError([&] { meta.SetProperty(kXMP_NS_DC, deeperField.c_str(), "v"); },
                   kXMPErr_BadXPath, "Too many steps in path '" + deeperField + "'");
    ExpectXmpError([&] { meta.SetQualifier(kXMP_NS_DC, leaf.c_str(), kXMP_NS_DC, "q", "v"); },
                   kXMPErr_BadParam, kTooDeep + expanded + "/?dc:q'");
    ExpectXmpError([&] { meta.AppendArrayItem(kXMP_NS_DC, leaf.c_str(), 0, "v"); },
                   kXMPErr_BadParam, kTooDeep + expanded + "'");
    ExpectXmpError([&] { meta.SetArrayItem(kXMP_NS_DC, leaf.c_str(), 1, "v"); }, kXMPErr_BadParam,
                   kTooDeep + expanded + "'");
    // Subtree copies: the deep property one level down, and the whole object into a struct of
    // its own (each such copy nests everything one level deeper).
    ExpectXmpError(
        [&] { SXMPUtils::CopySubtree(meta, &meta, kXMP_NS_DC, "a", kXMP_NS_DC, "s/dc:a"); },
        kXMPErr_BadParam, kTooDeep + std::string("dc:s/dc:a'"));
    ExpectXmpError([&] { SXMPUtils::CopySubtree(meta, &meta, "*", "*", kXMP_NS_DC, "s"); },
                   kXMPErr_BadParam, kTooDeep + std::string("dc:s'"));
    std::string after;
    meta.SerializeToString(&after, kXMP_OmitPacketWrapper);
    EXPECT_TRUE(after == before) << "a refused build changed the tree";

    // Moving a subtree no deeper than it was is always allowed.
    SXMPUtils::CopySubtree(meta, &meta, kXMP_NS_DC, "a", kXMP_NS_DC, "b");
    EXPECT_TRUE(meta.PropertyExists(kXMP_NS_DC, ("b" + leaf.substr(1)).c_str()));
}

TEST(TreeDepth, RepeatedSelfCopiesStopAtTheBound) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_DC, "s", nullptr, kXMP_PropValueIsStruct);
    std::size_t copies = 0;
    try {
        for (; copies < 2 * kMaxTreeDepth; ++copies) {
            SXMPUtils::CopySubtree(meta, &meta, "*", "*", kXMP_NS_DC, "s");
        }
    } catch (const XMP_Error& error) {
        EXPECT_EQ(error.GetID(), kXMPErr_BadParam);
    }
    EXPECT_EQ(copies, kMaxTreeDepth - 1);
    std::string rdf;
    meta.SerializeToString(&rdf);
    SXMPMeta back;
    back.ParseFromBuffer(rdf.data(), rdf.size());
    EXPECT_TRUE(test::SameXmpTree(*MetaAccess::Object(meta).root, *MetaAccess::Object(back).root));
}

// A chain of `levels` struct nodes below `top`, answering the deepest.
XmpNode* Chain(XmpNode& top, std::size_t levels) {
    XmpNode* deepest = &top;
    for (std::size_t i = 0; i < levels; ++i) {
        auto next = NewNode();
        next->name = detail::NodeName("dc:s");
        next->options = kXMP_PropValueIsStruct;
        deepest->children.push_back(next);
        deepest = next.get();
    }
    return deepest;
}

TEST(TreeDepth, DestroyingAnyDepthLeavesTheStackAlone) {
    // Far deeper than any stack could take one frame per level.
    constexpr std::size_t kLevels = 1000000;
    auto root = NewNode();
    XmpNode* middle = Chain(*root, kLevels / 2);
    // A part held elsewhere too, as a clone or a copied subtree holds it, with a qualifier
    // chain hanging off it, must outlive the tree it came from, and whole.
    auto shared = NewNode();
    shared->name = detail::NodeName("dc:shared");
    middle->children.push_back(shared);
    auto qualifier = NewNode();
    qualifier->name = detail::NodeName("dc:q");
    shared->qualifiers.push_back(qualifier);
    XmpNode* bottom = Chain(*Chain(*qualifier, 10), kLevels / 2);
    bottom->value = "bottom";

    root.reset();
    ASSERT_EQ(shared.use_count(), 1);
    EXPECT_EQ(detail::SubtreeLevels(*shared, kLevels), kLevels / 2 + 12);
    EXPECT_EQ(bottom->value, "bottom");
    shared.reset();
}

} // namespace
} // namespace orvtemporalxmp
