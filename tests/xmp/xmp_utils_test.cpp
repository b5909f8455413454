/*
 * Covers CopySubtree: a whole document put into a struct, a struct field taken out again, a merge
 * of all properties, a copy into the source itself, and the refused calls. The results are read
 * back through the public paths, while the internal tree is opened to count children and to show
 * that copied nodes are shared. Since they are shared, several tests write to one document
 * afterwards and check that the other still reads as before.
 */
#include "support/expect_xmp_error.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvtemporalxmp {
namespace {

using detail::MetaAccess;
using detail::XmpNodePtr;
using test::ExpectXmpError;

// A nested document's XMP: tracks with a marker, an instance ID and a format.
SXMPMeta NestedDocument() {
    // The order of these calls fixes the order of the top-level nodes: InstanceID is 0, Tracks 1
    // and format 2. The sharing test relies on Tracks being at 1.
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:nested");
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks[1]/xmpDM:markers", kXMP_PropArrayIsOrdered, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]", kXMP_NS_DM, "name", "M");
    meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
    return meta;
}

// Returns a reference to the pointer held in the tree, so that two documents can be compared by
// node identity; the document must outlive it. An index past the end throws, through at().
const XmpNodePtr& TopLevel(const SXMPMeta& meta, std::size_t index) {
    return MetaAccess::Object(meta).root->children.at(index);
}

std::string Value(const SXMPMeta& meta, const char* ns, const char* path) {
    // The marker text stays when the property is absent, so a missing property cannot pass for an
    // empty one.
    std::string value = "<missing>";
    meta.GetProperty(ns, path, &value, nullptr);
    return value;
}

TEST(CopySubtree, WholeSourceBecomesFieldsOfAPantryItemAndIsShared) {
    const SXMPMeta nested = NestedDocument();
    SXMPMeta composed;
    composed.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray, nullptr,
                             kXMP_PropValueIsStruct);
    SXMPUtils::CopySubtree(nested, &composed, "*", "*", kXMP_NS_XMP_MM, "Pantry[last()]");

    EXPECT_EQ(Value(composed, kXMP_NS_XMP_MM, "Pantry[1]/xmpMM:InstanceID"), "xmp.iid:nested");
    EXPECT_EQ(
        Value(composed, kXMP_NS_XMP_MM, "Pantry[1]/xmpDM:Tracks[1]/xmpDM:markers[1]/xmpDM:name"),
        "M");
    EXPECT_EQ(Value(composed, kXMP_NS_XMP_MM, "Pantry[1]/dc:format"), "video/mp4");
    // No deep copy: the pantry item holds the nested document's own nodes.
    const XmpNodePtr& item = TopLevel(composed, 0)->children[0];
    // An ASSERT, because the next line indexes the children and must not run if there are fewer.
    ASSERT_EQ(item->children.size(), 3u);
    EXPECT_EQ(item->children[1], TopLevel(nested, 1));

    // Writing through the copy leaves the source alone, and the other way round.
    composed.SetProperty(kXMP_NS_XMP_MM, "Pantry[1]/xmpDM:Tracks[1]/xmpDM:markers[1]/xmpDM:name",
                         "changed");
    EXPECT_EQ(Value(nested, kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]/xmpDM:name"), "M");
}

TEST(CopySubtree, StructFieldLandsAsTopLevelPropertyUnderTheDestinationName) {
    SXMPMeta composed;
    composed.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray, nullptr,
                             kXMP_PropValueIsStruct);
    // The source is a temporary that is gone after this statement, so the copied nodes must be
    // kept alive by composed itself.
    SXMPUtils::CopySubtree(NestedDocument(), &composed, "*", "*", kXMP_NS_XMP_MM, "Pantry[1]");

    SXMPMeta extracted;
    // Starts as a simple value, so the copy has to replace the node, not merge an array into it.
    extracted.SetProperty(kXMP_NS_DM, "Tracks", "to be replaced");
    SXMPUtils::CopySubtree(composed, &extracted, kXMP_NS_XMP_MM, "Pantry[1]/xmpDM:Tracks",
                           kXMP_NS_DM, "Tracks");
    SXMPUtils::CopySubtree(composed, &extracted, kXMP_NS_XMP_MM, "Pantry[1]/xmpMM:InstanceID",
                           kXMP_NS_XMP_MM, "InstanceID");
    EXPECT_EQ(Value(extracted, kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]/xmpDM:name"), "M");
    EXPECT_EQ(Value(extracted, kXMP_NS_XMP_MM, "InstanceID"), "xmp.iid:nested");
    // Tracks was replaced in place and InstanceID added, which makes 2; a copy added beside the
    // old Tracks would make 3.
    EXPECT_EQ(MetaAccess::Object(extracted).root->children.size(), 2u);

    // Into another name and namespace, an array item, and a struct made on the way.
    SXMPUtils::CopySubtree(composed, &extracted, kXMP_NS_XMP_MM, "Pantry[1]/dc:format", kXMP_NS_XMP,
                           "Nick");
    // The target is an existing struct item that is overwritten by a simple value. Its nodes came
    // from composed, so this is also a write that the last check of this test must not see there.
    SXMPUtils::CopySubtree(composed, &extracted, kXMP_NS_XMP_MM, "Pantry[1]/dc:format", kXMP_NS_DM,
                           "Tracks[1]/xmpDM:markers[1]");
    // Neither Manifest nor its field exists yet; Manifest is made as the struct that holds the
    // copy.
    SXMPUtils::CopySubtree(composed, &extracted, kXMP_NS_XMP_MM, "Pantry[1]", kXMP_NS_XMP_MM,
                           "Manifest/xmpMM:copy");
    EXPECT_EQ(Value(extracted, kXMP_NS_XMP, "Nick"), "video/mp4");
    EXPECT_EQ(Value(extracted, kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]"), "video/mp4");
    EXPECT_EQ(Value(extracted, kXMP_NS_XMP_MM, "Manifest/xmpMM:copy/xmpMM:InstanceID"),
              "xmp.iid:nested");
    EXPECT_EQ(
        Value(composed, kXMP_NS_XMP_MM, "Pantry[1]/xmpDM:Tracks[1]/xmpDM:markers[1]/xmpDM:name"),
        "M");
}

TEST(CopySubtree, StarToStarAndOntoItself) {
    SXMPMeta meta = NestedDocument();
    SXMPMeta target;
    target.SetProperty(kXMP_NS_DC, "format", "old");
    target.SetProperty(kXMP_NS_XMP, "CreatorTool", "kept");
    SXMPUtils::CopySubtree(meta, &target, "*", "*", "*", "*");
    EXPECT_EQ(Value(target, kXMP_NS_DC, "format"), "video/mp4");
    EXPECT_EQ(Value(target, kXMP_NS_XMP, "CreatorTool"), "kept");
    // The target had format and CreatorTool. The copy overwrites format, leaves CreatorTool and
    // adds InstanceID and Tracks, which makes 4.
    EXPECT_EQ(MetaAccess::Object(target).root->children.size(), 4u);

    // A copy of the whole object into one of its own structs holds the state before the copy.
    meta.SetProperty(kXMP_NS_XMP_MM, "Manifest", nullptr, kXMP_PropValueIsStruct);
    // Source and destination are one object, and the destination lies inside what is copied. The
    // copy therefore holds Manifest as it was, an empty struct: Manifest/Manifest exists, but a
    // third level would mean that the copy had met its own result.
    SXMPUtils::CopySubtree(meta, &meta, "*", "*", kXMP_NS_XMP_MM, "Manifest");
    EXPECT_EQ(Value(meta, kXMP_NS_XMP_MM, "Manifest/xmpMM:InstanceID"), "xmp.iid:nested");
    EXPECT_TRUE(meta.PropertyExists(kXMP_NS_XMP_MM, "Manifest/xmpMM:Manifest"));
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_XMP_MM, "Manifest/xmpMM:Manifest/xmpMM:Manifest"));
}

TEST(CopySubtree, RefusesBadArguments) {
    const SXMPMeta source = NestedDocument();
    SXMPMeta dest;
    // The single property is the destination of the row that copies fields onto a simple value,
    // and the witness that no refused call changed anything.
    dest.SetProperty(kXMP_NS_DC, "format", "simple");
    struct Case {
        const char* note;
        std::function<void()> call;
        int id;
        const char* message;
    };
    const Case cases[] = {
        {"null destination", [&] { SXMPUtils::CopySubtree(source, nullptr, "*", "*", "*", "*"); },
         4, "Null output SXMPMeta pointer"},
        {"null text", [&] { SXMPUtils::CopySubtree(source, &dest, nullptr, "*", "*", "*"); },
         kXMPErr_BadParam, "Null namespace or path"},
        {"options", [&] { SXMPUtils::CopySubtree(source, &dest, "*", "*", "*", "*", 1); },
         kXMPErr_BadOptions, "CopySubtree takes no options"},
        {"half a star", [&] { SXMPUtils::CopySubtree(source, &dest, "*", "Tracks", "*", "*"); },
         kXMPErr_BadParam, "\"*\" must be given for both the namespace and the root, or neither"},
        {"one subtree onto everything",
         [&] { SXMPUtils::CopySubtree(source, &dest, kXMP_NS_DM, "Tracks", "*", "*"); },
         kXMPErr_BadParam, "Copying one subtree needs a destination path"},
        {"missing source",
         [&] { SXMPUtils::CopySubtree(source, &dest, kXMP_NS_DM, "Nothing", kXMP_NS_DM, "X"); },
         kXMPErr_BadXPath, "Source subtree does not exist in path 'xmpDM:Nothing'"},
        {"fields onto a simple value",
         [&] { SXMPUtils::CopySubtree(source, &dest, "*", "*", kXMP_NS_DC, "format"); },
         kXMPErr_BadXPath, "Destination is not a struct in path 'dc:format'"},
        {"onto a missing item",
         [&] {
             SXMPUtils::CopySubtree(source, &dest, kXMP_NS_DC, "format", kXMP_NS_DM, "Tracks[1]");
         },
         kXMPErr_BadXPath, "Array does not exist in path 'xmpDM:Tracks[1]'"},
        {"onto a qualifier",
         [&] {
             SXMPUtils::CopySubtree(source, &dest, kXMP_NS_DC, "format", kXMP_NS_DC,
                                    "format/?xml:lang");
         },
         kXMPErr_BadXPath,
         "Subtrees cannot be copied onto a qualifier in path 'dc:format/?xml:lang'"},
    };
    // The rows share one destination, so a call that changed it before throwing would show in the
    // checks after the loop.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        ExpectXmpError(row.call, row.id, row.message);
    }
    // Still one child: the refused copy to Tracks[1], for example, may not leave an empty Tracks
    // array behind.
    EXPECT_EQ(MetaAccess::Object(dest).root->children.size(), 1u);
    EXPECT_EQ(Value(dest, kXMP_NS_DC, "format"), "simple");
}

} // namespace
} // namespace orvtemporalxmp
