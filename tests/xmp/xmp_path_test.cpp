/*
 * Exercises the way from a namespace and a path text to a list of resolved steps, and the way back
 * to text. Good paths are checked by their rewritten form and step count, bad ones by the exact
 * error id and message, both from the parser directly and through the public operations that take
 * a path. Further tests repeat lookups to show that remembered names do not leak between
 * namespaces, and feed the paths composed by the utilities back into a document.
 */
#include "support/expect_xmp_error.h"
#include "xmp/tree_depth.h"
#include "xmp/xmp_path.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

using detail::ExpandXmpPath;
using detail::XmpStepKind;
using test::ExpectXmpError;

TEST(XmpPath, ExpandsGoodPathsIntoSteps) {
    struct Case {
        const char* ns;
        const char* path;
        const char* text; // written back from the steps
        std::size_t stepCount;
    };
    // Every name and every bracket counts as a step of its own:
    // Pantry[3]/xmpMM:Ingredients[1]/stRef:instanceID is name, index, name, index, name, hence 5.
    // The text is rebuilt from the steps, so a first name without a prefix comes back with one,
    // and [007] comes back as [7].
    const Case cases[] = {
        {kXMP_NS_DM, "Tracks", "xmpDM:Tracks", 1},
        {kXMP_NS_DM, "xmpDM:Tracks", "xmpDM:Tracks", 1},
        {"", "xmpDM:Tracks", "xmpDM:Tracks", 1}, // the prefix names the namespace
        {kXMP_NS_XMP_MM, "Pantry[3]/xmpMM:Ingredients[1]/stRef:instanceID",
         "xmpMM:Pantry[3]/xmpMM:Ingredients[1]/stRef:instanceID", 5},
        {kXMP_NS_DM, "Tracks[last()]/xmpDM:markers[12]", "xmpDM:Tracks[last()]/xmpDM:markers[12]",
         4},
        {kXMP_NS_DC, "title[1]/?xml:lang", "dc:title[1]/?xml:lang", 3},
        {kXMP_NS_DC, "subject[2][1]", "dc:subject[2][1]", 3}, // arrays of arrays
        {kXMP_NS_DC, "x-y.z_1", "dc:x-y.z_1", 1},
        {kXMP_NS_DC, "t\xC3\xADtulo", "dc:t\xC3\xADtulo", 1}, // non-ASCII names
        {kXMP_NS_DC, "subject[007]", "dc:subject[7]", 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path);
        const detail::XmpPath path = ExpandXmpPath(row.ns, row.path);
        EXPECT_EQ(path.text, row.text);
        EXPECT_EQ(path.steps.size(), row.stepCount);
    }
    const detail::XmpPath path =
        ExpandXmpPath(kXMP_NS_XMP_MM, "Pantry[3]/xmpMM:Ingredients[last()]/stRef:instanceID");
    // The steps are 0 Pantry, 1 [3], 2 Ingredients, 3 [last()] and 4 instanceID. Step 0 takes its
    // namespace from the argument, step 4 from its own prefix, and the index is kept counting from
    // 1, as written.
    EXPECT_EQ(path.steps[0].nsURI, kXMP_NS_XMP_MM);
    EXPECT_EQ(path.steps[1].kind, XmpStepKind::Index);
    EXPECT_EQ(path.steps[1].index, 3u);
    EXPECT_EQ(path.steps[3].kind, XmpStepKind::Last);
    EXPECT_EQ(path.steps[4].nsURI, kXMP_NS_XMP_ResourceRef);
    EXPECT_EQ(path.steps[4].name, "stRef:instanceID");
}

TEST(XmpPath, RefusesBadPaths) {
    struct Case {
        const char* ns;
        const char* path;
        int id;
        const char* message;
    };
    // The message depends on where the name stands. The first name may lean on the namespace
    // argument, so an empty one is an invalid name; a later step must bring its own prefix, so b
    // in a/b and the empty end of title/ fail for the lack of one.
    const Case cases[] = {
        {kXMP_NS_DC, "", kXMPErr_BadXPath, "Empty property path"},
        {kXMP_NS_DC, "/title", kXMPErr_BadXPath, "Invalid name '' in path '/title'"},
        {kXMP_NS_DC, "title/", kXMPErr_BadXPath, "Step '' needs a prefix in path 'title/'"},
        {kXMP_NS_DC, "a//dc:b", kXMPErr_BadXPath, "Step '' needs a prefix in path 'a//dc:b'"},
        {kXMP_NS_DC, "a/b", kXMPErr_BadXPath, "Step 'b' needs a prefix in path 'a/b'"},
        {kXMP_NS_DC, "1a", kXMPErr_BadXPath, "Invalid name '1a' in path '1a'"},
        {kXMP_NS_DC, "a b", kXMPErr_BadXPath, "Invalid name 'a b' in path 'a b'"},
        {kXMP_NS_DC, "a:b:c", kXMPErr_BadXPath, "Invalid name 'a:b:c' in path 'a:b:c'"},
        {kXMP_NS_DC, "a[", kXMPErr_BadXPath, "Missing ']' in path 'a['"},
        {kXMP_NS_DC, "a[]", kXMPErr_BadXPath, "Empty array index in path 'a[]'"},
        {kXMP_NS_DC, "a[0]", kXMPErr_BadXPath, "Array index must be at least 1 in path 'a[0]'"},
        {kXMP_NS_DC, "a[-1]", kXMPErr_BadXPath, "Invalid array index '[-1]' in path 'a[-1]'"},
        {kXMP_NS_DC, "a[last]", kXMPErr_BadXPath, "Invalid array index '[last]' in path 'a[last]'"},
        {kXMP_NS_DC, "a[99999999999]", kXMPErr_BadXPath,
         "Array index too large in path 'a[99999999999]'"},
        {kXMP_NS_DC, "a[1]x", kXMPErr_BadXPath, "Unexpected character 'x' in path 'a[1]x'"},
        {kXMP_NS_DC, "a/?xml:lang/dc:b", kXMPErr_BadXPath,
         "A qualifier step must end the path in path 'a/?xml:lang/dc:b'"},
        {kXMP_NS_DC, "a/?xml:lang[1]", kXMPErr_BadXPath,
         "A qualifier step must end the path in path 'a/?xml:lang[1]'"},
        {kXMP_NS_DC, "nosuch:a", kXMPErr_BadSchema,
         "Unknown namespace prefix 'nosuch' in path 'nosuch:a'"},
        {kXMP_NS_DC, "a/nosuch:b", kXMPErr_BadSchema,
         "Unknown namespace prefix 'nosuch' in path 'a/nosuch:b'"},
        {kXMP_NS_DC, "xmp:a", kXMPErr_BadSchema,
         "Prefix 'xmp' does not name namespace 'http://purl.org/dc/elements/1.1/' in path 'xmp:a'"},
        {"", "a", kXMPErr_BadSchema, "Name 'a' needs a prefix in path 'a'"},
        {"http://example.com/unregistered/", "a", kXMPErr_BadSchema,
         "Unregistered namespace URI 'http://example.com/unregistered/' in path 'a'"},
        {kXMP_NS_DC, "a/rdf:li", kXMPErr_BadXPath,
         "'rdf:li' is reserved by RDF/XML and cannot name a property in path 'a/rdf:li'"},
        {kXMP_NS_RDF, "value", kXMPErr_BadXPath,
         "'rdf:value' is reserved by RDF/XML and cannot name a property in path 'value'"},
        {kXMP_NS_DC, "a/xml:lang", kXMPErr_BadXPath,
         "'xml:lang' is reserved by RDF/XML and cannot name a property in path 'a/xml:lang'"},
    };
    // One document serves all the rows, since each call on it is expected to throw before a
    // property is set.
    SXMPMeta meta;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path);
        ExpectXmpError([&] { ExpandXmpPath(row.ns, row.path); }, row.id, row.message);
        // The same checks guard every operation that takes a path.
        ExpectXmpError([&] { meta.SetProperty(row.ns, row.path, "v"); }, row.id, row.message);
        ExpectXmpError([&] { meta.PropertyExists(row.ns, row.path); }, row.id, row.message);
    }
    ExpectXmpError([] { ExpandXmpPath(kXMP_NS_DC, nullptr); }, kXMPErr_BadParam,
                   "Null property path");
    // The first a is one step and the loop adds kMaxTreeDepth - 1 more, so the path has exactly
    // the greatest depth allowed and must pass. The [1] added after that is a step too, and takes
    // it one past the limit.
    std::string deep = "a";
    for (std::size_t i = 1; i < detail::kMaxTreeDepth; ++i) {
        deep += "/dc:a";
    }
    EXPECT_EQ(ExpandXmpPath(kXMP_NS_DC, deep.c_str()).steps.size(), detail::kMaxTreeDepth);
    deep += "[1]";
    ExpectXmpError([&] { ExpandXmpPath(kXMP_NS_DC, deep.c_str()); }, kXMPErr_BadXPath,
                   "Too many steps in path '" + deep + "'");
}

// A name resolved once is remembered; the same text in another namespace, or registered after
// it failed, must still resolve (or fail) as it would on its own.
TEST(XmpPath, RepeatedNamesResolveAsTheFirstTime) {
    // The first round may have to resolve the names; the second meets them already remembered and
    // must give the same results, errors included.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(ExpandXmpPath(kXMP_NS_DM, "Tracks[2]/xmpDM:name").text,
                  "xmpDM:Tracks[2]/xmpDM:name");
        // Tracks was just resolved in the xmpDM namespace. A memory keyed by the text alone would
        // hand that result back here, so the namespace must be part of what is looked up.
        EXPECT_EQ(ExpandXmpPath(kXMP_NS_DC, "Tracks").steps[0].name, "dc:Tracks");
        EXPECT_EQ(ExpandXmpPath(kXMP_NS_DC, "Tracks").steps[0].nsURI, kXMP_NS_DC);
        ExpectXmpError([] { ExpandXmpPath(kXMP_NS_DC, "xmpDM:Tracks"); }, kXMPErr_BadSchema,
                       std::string("Prefix 'xmpDM' does not name namespace '") + kXMP_NS_DC +
                           "' in path 'xmpDM:Tracks'");
        EXPECT_EQ(ExpandXmpPath("", "xmpDM:Tracks").steps[0].nsURI, kXMP_NS_DM);
        ExpectXmpError([] { ExpandXmpPath("", "Tracks"); }, kXMPErr_BadSchema,
                       "Name 'Tracks' needs a prefix in path 'Tracks'");
    }
    // The order matters: the name has to fail once before its namespace is registered, to show
    // that the failure was not remembered. This stands outside the loop because a second round
    // would find the namespace registered and the first expectation would no longer hold.
    const char* const uri = "http://example.com/ns/recent-names/";
    ExpectXmpError([&] { ExpandXmpPath(uri, "late"); }, kXMPErr_BadSchema,
                   std::string("Unregistered namespace URI '") + uri + "' in path 'late'");
    SXMPMeta::RegisterNamespace(uri, "late", nullptr);
    EXPECT_EQ(ExpandXmpPath(uri, "late").steps[0].name, "late:late");
    EXPECT_EQ(ExpandXmpPath("", "late:late").steps[0].nsURI, uri);
}

TEST(XmpPath, UtilitiesComposePathsThatResolve) {
    std::string path;
    SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, "Pantry", 3, &path);
    EXPECT_EQ(path, "Pantry[3]");
    // Here path is both the array path read and the string written, so the function must be done
    // with its input before it changes the output. The -1 stands for the last item and is written
    // as last().
    SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, path.c_str(), -1, &path);
    EXPECT_EQ(path, "Pantry[3][last()]");
    SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, "Ingredients[1]", kXMP_NS_XMP_ResourceRef,
                                   "instanceID", &path);
    EXPECT_EQ(path, "Ingredients[1]/stRef:instanceID");
    // A field name that already carries the right prefix gives the same path as the bare name; the
    // prefix is not written twice.
    SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, "Ingredients[1]", kXMP_NS_XMP_ResourceRef,
                                   "stRef:instanceID", &path);
    EXPECT_EQ(path, "Ingredients[1]/stRef:instanceID");
    SXMPUtils::MakeQualifierPath(kXMP_NS_DC, "title[1]", kXMP_NS_XML, "lang", &path);
    EXPECT_EQ(path, "title[1]/?xml:lang");

    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Ingredients", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    // The composed path is used to write the field and GetStructField then reads it from its
    // separate parts, so both forms must lead to the same node.
    SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, "Ingredients[1]", kXMP_NS_XMP_ResourceRef,
                                   "instanceID", &path);
    meta.SetProperty(kXMP_NS_XMP_MM, path.c_str(), "iid");
    std::string value;
    EXPECT_TRUE(meta.GetStructField(kXMP_NS_XMP_MM, "Ingredients[1]", kXMP_NS_XMP_ResourceRef,
                                    "instanceID", &value, nullptr));
    EXPECT_EQ(value, "iid");

    ExpectXmpError([&] { SXMPUtils::MakeArrayItemPath(kXMP_NS_DC, "a", 0, &path); },
                   kXMPErr_BadIndex, "Array index must be at least 1, or -1 for the last item");
    ExpectXmpError([&] { SXMPUtils::MakeArrayItemPath(kXMP_NS_DC, "a", 1, nullptr); },
                   kXMPErr_BadParam, "Null output path");
    // The field name is resolved on its own, which is why the message quotes xmp:b as the path and
    // leaves out the struct it was meant for.
    ExpectXmpError(
        [&] { SXMPUtils::MakeStructFieldPath(kXMP_NS_DC, "a", kXMP_NS_DM, "xmp:b", &path); },
        kXMPErr_BadSchema,
        "Prefix 'xmp' does not name namespace 'http://ns.adobe.com/xmp/1.0/DynamicMedia/' in "
        "path 'xmp:b'");
    ExpectXmpError(
        [&] { SXMPUtils::MakeStructFieldPath(kXMP_NS_DC, "a", "http://nowhere/", "b", &path); },
        kXMPErr_BadSchema, "Unregistered namespace URI 'http://nowhere/' in path 'b'");
    // An empty namespace is refused outright here, although ExpandXmpPath accepts one when the
    // name has a prefix.
    ExpectXmpError([&] { SXMPUtils::MakeStructFieldPath(kXMP_NS_DC, "a", "", "b", &path); },
                   kXMPErr_BadSchema, "Empty namespace URI");
}

} // namespace
} // namespace orvtemporalxmp
