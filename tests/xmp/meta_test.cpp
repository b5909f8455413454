/*
 * Exercises SXMPMeta from single properties up to the namespace registry. Most tests build a small
 * object through the setters, then read it back through the getters and compare both value and
 * option bits; failures are checked by error number and message, followed by a look at whether the
 * object stayed as it was. Two tests go below the public interface with MetaAccess to see
 * qualifier order and node sharing between clones. The registry is reached through static
 * functions and outlives each test's objects, so tests that register names use URIs and prefixes
 * of their own.
 */
#include "support/expect_xmp_error.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace orvtemporalxmp {
namespace {

using detail::MetaAccess;

using test::ExpectXmpError;

TEST(Meta, SimplePropertyRoundTripsWithAndWithoutPrefix) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
    std::string value;
    // Starts at a value no plain property would report, so the 0 below proves that the getter
    // wrote it.
    XMP_OptionBits options = 99;
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DC, "dc:format", &value, &options));
    EXPECT_EQ(value, "video/mp4");
    EXPECT_EQ(options, 0u);
    // An empty namespace is accepted when the path carries a prefix, and either output may be
    // null.
    EXPECT_TRUE(meta.GetProperty("", "dc:format", nullptr, nullptr));
    // The prefixed name addresses the same node as the bare one, so this overwrites the value
    // instead of adding a second property.
    meta.SetProperty(kXMP_NS_DC, "dc:format", "audio/wav");
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DC, "format", &value, nullptr));
    EXPECT_EQ(value, "audio/wav");
}

TEST(Meta, MissingNodesLeaveOutputsUntouched) {
    SXMPMeta meta;
    // Both outputs start with recognizable values, so a getter that cleared them before finding
    // out that the node is absent would be caught.
    std::string value = "kept";
    XMP_OptionBits options = 7;
    EXPECT_FALSE(meta.GetProperty(kXMP_NS_DM, "Tracks", &value, &options));
    EXPECT_FALSE(
        meta.GetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", &value, &options));
    // Index -1 on an array that does not exist is a plain "not found", not an index error.
    EXPECT_FALSE(meta.GetArrayItem(kXMP_NS_DM, "Tracks", -1, &value, &options));
    EXPECT_FALSE(meta.GetQualifier(kXMP_NS_DC, "title", kXMP_NS_XML, "lang", &value, &options));
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(options, 7u);
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DM, "Tracks"), 0);
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_DM, "Tracks[1]/xmpDM:markers"));
    meta.DeleteProperty(kXMP_NS_DM, "Tracks[2]/xmpDM:markers"); // nothing to delete
}

TEST(Meta, ArraysOfStructsBuildAndReadBack) {
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "Chapters");
    // The ordered bit alone is enough to create an array; the options read back below contain the
    // array bit as well.
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks[1]/xmpDM:markers", kXMP_PropArrayIsOrdered, nullptr,
                         kXMP_PropValueIsStruct);
    // last() resolves to item 1 here, since the second track is appended afterwards. The field
    // name may carry its prefix or not.
    meta.SetStructField(kXMP_NS_DM, "Tracks[last()]/xmpDM:markers[1]", kXMP_NS_DM, "xmpDM:name",
                        "Intro");
    // A second, empty struct, which gives index -1 and the deletion below something to land on.
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", 0, nullptr, kXMP_PropValueIsStruct);

    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DM, "Tracks"), 2);
    XMP_OptionBits options = 0;
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DM, "Tracks", nullptr, &options));
    EXPECT_EQ(options, kXMP_PropValueIsArray);
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:markers", nullptr, &options));
    EXPECT_EQ(options, kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered);
    std::string value;
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DM, "xmpDM:Tracks[1]/xmpDM:markers[1]/xmpDM:name", &value,
                                 &options));
    EXPECT_EQ(value, "Intro");
    // Resolves to item 2. A struct has no text, so the value comes back empty instead of keeping
    // "Intro" from the read before.
    ASSERT_TRUE(meta.GetArrayItem(kXMP_NS_DM, "Tracks", -1, &value, &options));
    EXPECT_EQ(options, kXMP_PropValueIsStruct);
    EXPECT_EQ(value, "");

    // Deleting an item moves the later ones down: the empty second track becomes Tracks[1], which
    // is why no markers are found there any more.
    meta.DeleteProperty(kXMP_NS_DM, "Tracks[1]");
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DM, "Tracks"), 1);
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_DM, "Tracks[1]/xmpDM:markers"));
}

TEST(Meta, SettersCreateMissingStructsOnTheWay) {
    SXMPMeta meta;
    // DerivedFrom does not exist yet; setting a field creates it as a struct.
    meta.SetStructField(kXMP_NS_XMP_MM, "DerivedFrom", kXMP_NS_XMP_ResourceRef, "instanceID", "i1");
    // Creates two levels in one call: Manifest and stRef:deep become structs, and just the last
    // step takes the value.
    meta.SetProperty(kXMP_NS_XMP_MM, "Manifest/stRef:deep/stRef:deeper", "x");
    XMP_OptionBits options = 0;
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_XMP_MM, "DerivedFrom", nullptr, &options));
    EXPECT_EQ(options, kXMP_PropValueIsStruct);
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_XMP_MM, "Manifest/stRef:deep", nullptr, &options));
    EXPECT_EQ(options, kXMP_PropValueIsStruct);
    std::string value;
    EXPECT_TRUE(meta.GetStructField(kXMP_NS_XMP_MM, "DerivedFrom", kXMP_NS_XMP_ResourceRef,
                                    "stRef:instanceID", &value, nullptr));
    EXPECT_EQ(value, "i1");
}

TEST(Meta, SetArrayItemReplacesOrAppendsOne) {
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DC, "subject", kXMP_PropValueIsArray, "a");
    meta.SetArrayItem(kXMP_NS_DC, "subject", 1, "A");
    // The array holds one item, so index 2 is one past the end and appends.
    meta.SetArrayItem(kXMP_NS_DC, "subject", 2, "B");
    // Index -1 means the last existing item, so "B" is replaced by "b" and the count stays 2.
    meta.SetArrayItem(kXMP_NS_DC, "subject", -1, "b");
    std::string value;
    ASSERT_TRUE(meta.GetArrayItem(kXMP_NS_DC, "subject", 1, &value, nullptr));
    EXPECT_EQ(value, "A");
    ASSERT_TRUE(meta.GetArrayItem(kXMP_NS_DC, "subject", 2, &value, nullptr));
    EXPECT_EQ(value, "b");
    // With two items, 3 would still append; 4 would leave a gap and is refused.
    ExpectXmpError([&] { meta.SetArrayItem(kXMP_NS_DC, "subject", 4, "x"); }, kXMPErr_BadIndex,
                   "Array index out of range in path 'dc:subject[4]'");
    // Unlike AppendArrayItem with an array form, this call does not create the array, so the error
    // concerns the path and not the index.
    ExpectXmpError([&] { meta.SetArrayItem(kXMP_NS_DC, "creator", 1, "x"); }, kXMPErr_BadXPath,
                   "Array does not exist in path 'dc:creator'");
}

TEST(Meta, OptionsCompleteTheArrayForm) {
    SXMPMeta meta;
    // One bit is given and four come back: alt-text implies alternate, which implies ordered,
    // which implies array. Readers can therefore test the array bit alone.
    meta.SetProperty(kXMP_NS_DC, "title", nullptr, kXMP_PropArrayIsAltText);
    meta.SetProperty(kXMP_NS_DC, "source", "http://example.com/a?b&c", kXMP_PropValueIsURI);
    XMP_OptionBits options = 0;
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DC, "title", nullptr, &options));
    EXPECT_EQ(options, kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered | kXMP_PropArrayIsAlternate |
                           kXMP_PropArrayIsAltText);
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DC, "source", nullptr, &options));
    EXPECT_EQ(options, kXMP_PropValueIsURI);
}

TEST(Meta, QualifiersKeepLangFirstAndSetFlags) {
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DC, "title", kXMP_PropArrayIsAltText, "Hello");
    // Set before the language on purpose: the note would stay first if qualifiers were merely kept
    // in order of arrival.
    meta.SetQualifier(kXMP_NS_DC, "title[1]", kXMP_NS_DM, "note", "n");
    meta.SetQualifier(kXMP_NS_DC, "title[1]", kXMP_NS_XML, "lang", "x-default");
    XMP_OptionBits options = 0;
    ASSERT_TRUE(meta.GetArrayItem(kXMP_NS_DC, "title", 1, nullptr, &options));
    EXPECT_EQ(options, kXMP_PropHasQualifiers | kXMP_PropHasLang);
    // Looks into the tree itself for the stored order. The root's children are the top-level
    // properties, so the first is dc:title and its first child is item 1.
    const detail::XmpNode& item = *MetaAccess::Object(meta).root->children[0]->children[0];
    ASSERT_EQ(item.qualifiers.size(), 2u);
    EXPECT_EQ(item.qualifiers[0]->name, "xml:lang");

    std::string value;
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DC, "title[1]/?xml:lang", &value, &options));
    EXPECT_EQ(value, "x-default");
    // A qualifier's own options say just that it is one; the two flags checked earlier belong to
    // the node it qualifies.
    EXPECT_EQ(options, kXMP_PropIsQualifier);
    // A new value keeps the qualifiers.
    meta.SetArrayItem(kXMP_NS_DC, "title", 1, "Hi");
    EXPECT_TRUE(
        meta.GetQualifier(kXMP_NS_DC, "title[1]", kXMP_NS_XML, "xml:lang", &value, nullptr));

    // A qualifier can be deleted through its path. The owner loses the language flag but keeps the
    // general one, because the note is still there.
    meta.DeleteProperty(kXMP_NS_DC, "title[1]/?xml:lang");
    ASSERT_TRUE(meta.GetArrayItem(kXMP_NS_DC, "title", 1, nullptr, &options));
    EXPECT_EQ(options, kXMP_PropHasQualifiers);
    // Setters create structs on the way, but not the property to be qualified: it would have
    // neither a value nor a form.
    ExpectXmpError([&] { meta.SetQualifier(kXMP_NS_DC, "rights", kXMP_NS_XML, "lang", "en"); },
                   kXMPErr_BadXPath,
                   "Property to qualify does not exist in path 'dc:rights/?xml:lang'");
}

// Each row: a call on a small fixture that must fail, with its number and message.
TEST(Meta, BadArgumentsThrowClearErrors) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
    meta.AppendArrayItem(kXMP_NS_DC, "subject", kXMP_PropValueIsArray, "a");
    // Gives the table a struct to go with the simple value and the array above, so wrong-kind
    // steps can be tried on each of the three.
    meta.SetStructField(kXMP_NS_XMP_MM, "DerivedFrom", kXMP_NS_XMP_ResourceRef, "documentID", "d");
    struct Case {
        const char* note;
        std::function<void()> call;
        int id;
        const char* message;
    };
    // The lambdas capture meta by reference and share one object. The rows do not depend on their
    // order as long as each call fails without changing it; a new row that succeeds would disturb
    // the rest.
    const Case cases[] = {
        {"field of an array",
         [&] { meta.SetStructField(kXMP_NS_DC, "subject", kXMP_NS_DC, "x", "v"); },
         kXMPErr_BadXPath, "Field step on a node that is not a struct in path 'dc:subject/dc:x'"},
        {"index into a simple value",
         [&] { meta.GetArrayItem(kXMP_NS_DC, "format", 1, nullptr, nullptr); }, kXMPErr_BadXPath,
         "Index step on a node that is not an array in path 'dc:format[1]'"},
        {"index into a struct", [&] { meta.PropertyExists(kXMP_NS_XMP_MM, "DerivedFrom[1]"); },
         kXMPErr_BadXPath,
         "Index step on a node that is not an array in path 'xmpMM:DerivedFrom[1]'"},
        {"count of a non-array", [&] { meta.CountArrayItems(kXMP_NS_DC, "format"); },
         kXMPErr_BadXPath, "Not an array in path 'dc:format'"},
        {"append to a non-array",
         [&] { meta.AppendArrayItem(kXMP_NS_DC, "format", kXMP_PropValueIsArray, "x"); },
         kXMPErr_BadXPath, "Not an array in path 'dc:format'"},
        {"append without array form", [&] { meta.AppendArrayItem(kXMP_NS_DC, "creator", 0, "x"); },
         kXMPErr_BadOptions, "Array options are needed to create the array in path 'dc:creator'"},
        {"item index 0", [&] { meta.GetArrayItem(kXMP_NS_DC, "subject", 0, nullptr, nullptr); },
         kXMPErr_BadIndex, "Array index must be at least 1, or -1 for the last item"},
        {"set through a missing item", [&] { meta.SetProperty(kXMP_NS_DC, "subject[3]", "x"); },
         kXMPErr_BadIndex, "Array index out of range in path 'dc:subject[3]'"},
        {"set through a missing array",
         [&] { meta.SetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:x", "v"); }, kXMPErr_BadXPath,
         "Array does not exist in path 'xmpDM:Tracks[1]/xmpDM:x'"},
        {"struct and array at once", [&] { meta.SetProperty(kXMP_NS_DC, "x", nullptr, 0x300); },
         kXMPErr_BadOptions, "A property cannot be both a struct and an array"},
        {"unknown option bits", [&] { meta.SetProperty(kXMP_NS_DC, "x", "v", 0x4000); },
         kXMPErr_BadOptions, "Unknown property option bits 0x4000"},
        {"URI struct", [&] { meta.SetProperty(kXMP_NS_DC, "x", nullptr, 0x102); },
         kXMPErr_BadOptions, "Only simple values can be URIs"},
        {"value for a struct",
         [&] { meta.SetProperty(kXMP_NS_DC, "x", "v", kXMP_PropValueIsStruct); },
         kXMPErr_BadOptions, "Structs and arrays take no value text"},
        {"null simple value", [&] { meta.SetProperty(kXMP_NS_DC, "x", nullptr); }, kXMPErr_BadParam,
         "Null property value"},
        {"struct qualifier",
         [&] {
             meta.SetQualifier(kXMP_NS_DC, "format", kXMP_NS_DC, "q", nullptr,
                               kXMP_PropValueIsStruct);
         },
         kXMPErr_BadOptions, "Qualifiers must be simple values in path 'dc:format/?dc:q'"},
        {"clone options", [&] { meta.Clone(1); }, kXMPErr_BadOptions, "Clone takes no options"},
        {"null namespace", [&] { meta.GetProperty(nullptr, "x", nullptr, nullptr); },
         kXMPErr_BadParam, "Null schema namespace URI"},
    };
    // The trace puts the row's note into a failure report, which would otherwise point to the same
    // line for all rows.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        ExpectXmpError(row.call, row.id, row.message);
    }
    // None of the failed writes changed anything.
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_DC, "x"));
    // The path through Tracks[1] failed partway, so this makes sure the array was not left behind
    // half built.
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_DM, "Tracks"));
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DC, "subject"), 1);
}

// What XML cannot carry is refused where it enters, so the object never holds a text that its
// packet would show altered; tab, line feed, carriage return and any other character survive
// the round trip as they are.
TEST(Meta, SettersRefuseTextXmlCannotCarryAndKeepTheRestExactly) {
    SXMPMeta meta;
    // The format, the struct s and the subject array give each setter below a valid target, so the
    // text is the sole reason for it to fail.
    meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
    meta.SetProperty(kXMP_NS_DC, "s", nullptr, kXMP_PropValueIsStruct);
    meta.AppendArrayItem(kXMP_NS_DC, "subject", kXMP_PropValueIsArray, "a");
    std::string before;
    // The packet serves as a snapshot of the whole object, compared again after the refused calls.
    meta.SerializeToString(&before);
    struct Text {
        const char* note;
        const char* text;
        int id;
        const char* fault;
    };
    // Two kinds of fault: bytes that are not well-formed UTF-8 give BadUnicode, while well-formed
    // characters that XML excludes give BadValue. Positions count from 1 and name the start of the
    // faulty sequence, so the surrogate after "x" is reported at byte 2, not at its last byte.
    const Text texts[] = {
        {"lone continuation byte", "ab\x80", kXMPErr_BadUnicode, "is not valid UTF-8 at byte 3"},
        {"truncated sequence", "\xC3", kXMPErr_BadUnicode, "is not valid UTF-8 at byte 1"},
        {"overlong slash", "\xC0\xAF", kXMPErr_BadUnicode, "is not valid UTF-8 at byte 1"},
        {"surrogate", "x\xED\xA0\x80", kXMPErr_BadUnicode, "is not valid UTF-8 at byte 2"},
        {"control character", "a\x01", kXMPErr_BadValue,
         "holds U+0001, which XML cannot carry, at byte 2"},
        {"escape", "\x1B[0m", kXMPErr_BadValue, "holds U+001B, which XML cannot carry, at byte 1"},
        {"U+FFFE", "\xEF\xBF\xBE", kXMPErr_BadValue,
         "holds U+FFFE, which XML cannot carry, at byte 1"},
    };
    using Setter = std::function<void(const char*)>;
    // Each lambda fixes the other arguments and leaves the text open, so five setters can be run
    // against all seven texts, 35 calls in total.
    const std::pair<const char*, Setter> setters[] = {
        {"SetProperty", [&](const char* v) { meta.SetProperty(kXMP_NS_DC, "format", v); }},
        {"SetStructField",
         [&](const char* v) { meta.SetStructField(kXMP_NS_DC, "s", kXMP_NS_DC, "f", v); }},
        {"SetArrayItem", [&](const char* v) { meta.SetArrayItem(kXMP_NS_DC, "subject", 1, v); }},
        {"AppendArrayItem",
         [&](const char* v) { meta.AppendArrayItem(kXMP_NS_DC, "subject", 0, v); }},
        {"SetQualifier",
         [&](const char* v) { meta.SetQualifier(kXMP_NS_DC, "format", kXMP_NS_DC, "q", v); }},
    };
    for (const auto& [name, set] : setters) {
        for (const Text& row : texts) {
            SCOPED_TRACE(std::string(name) + ": " + row.note);
            // The table holds just the end of the message; the start is the same for the five
            // setters and is added here.
            ExpectXmpError([&] { set(row.text); }, row.id,
                           std::string("The property value ") + row.fault);
        }
    }
    ExpectXmpError([] { SXMPMeta::RegisterNamespace("http://example.com/\x02/", "bad", nullptr); },
                   kXMPErr_BadValue,
                   "The namespace URI holds U+0002, which XML cannot carry, at byte 20");
    EXPECT_FALSE(SXMPMeta::GetNamespacePrefix("http://example.com/\x02/", nullptr));
    std::string after;
    meta.SerializeToString(&after);
    EXPECT_EQ(after, before);

    // Mixes white space, two-, three- and four-byte characters and markup. The carriage return is
    // the hard part: an XML parser turns a literal one into a line feed, so it survives just when
    // written as a character reference. U+FFFD is allowed although U+FFFE above is not.
    const std::string kept = "tab\tlf\ncr\r\xC3\xA9 \xF0\x9F\x8E\xAC \xEF\xBF\xBD <&>\"";
    meta.SetProperty(kXMP_NS_DC, "format", kept.c_str());
    meta.SetQualifier(kXMP_NS_DC, "format", kXMP_NS_DC, "q", kept.c_str());
    // Both layouts are tried because they may place values differently in the XML, and white space
    // in attributes is normalized differently from white space in elements.
    for (const XMP_OptionBits options : {XMP_OptionBits(0), kXMP_UseCompactFormat}) {
        std::string rdf;
        meta.SerializeToString(&rdf, options);
        // Parsing into a fresh object ensures that the values read below come from the packet.
        SXMPMeta back;
        back.ParseFromBuffer(rdf.data(), rdf.size());
        std::string value;
        EXPECT_TRUE(back.GetProperty(kXMP_NS_DC, "format", &value, nullptr));
        EXPECT_EQ(value, kept);
        EXPECT_TRUE(back.GetQualifier(kXMP_NS_DC, "format", kXMP_NS_DC, "q", &value, nullptr));
        EXPECT_EQ(value, kept);
    }
}

TEST(Meta, HandlesShareAndClonesCopyOnWrite) {
    SXMPMeta original;
    original.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                             kXMP_PropValueIsStruct);
    original.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "A");
    original.SetProperty(kXMP_NS_DC, "format", "video/mp4");

    // Copying the handle does not copy the metadata: both refer to one object, as the equal
    // internal references show.
    SXMPMeta sameObject = original;
    EXPECT_EQ(sameObject.GetInternalRef(), original.GetInternalRef());

    SXMPMeta clone = original.Clone();
    EXPECT_NE(clone.GetInternalRef(), original.GetInternalRef());
    // A clone is an object of its own, yet it starts out on the very same root node; copying waits
    // until one side writes.
    EXPECT_EQ(MetaAccess::Object(clone).root, MetaAccess::Object(original).root);

    // Writes three levels down, so the nodes from the root to trackName must be copied for the
    // clone. Changing them in place would alter the original too.
    clone.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "B");
    std::string value;
    original.GetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:trackName", &value, nullptr);
    EXPECT_EQ(value, "A");
    clone.GetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:trackName", &value, nullptr);
    EXPECT_EQ(value, "B");
    // Only the path written was copied: dc:format is still one node for both.
    const auto& originalTop = MetaAccess::Object(original).root->children;
    // These references are taken after the clone's write, since that write gave the clone a new
    // root. Index 0 is Tracks and index 1 is dc:format, in order of creation.
    const auto& cloneTop = MetaAccess::Object(clone).root->children;
    EXPECT_NE(originalTop[0], cloneTop[0]);
    EXPECT_EQ(originalTop[1], cloneTop[1]);

    // The other direction: a write to the original must leave the clone alone, while the second
    // handle on the same object sees it.
    original.SetProperty(kXMP_NS_DC, "format", "audio/wav");
    clone.GetProperty(kXMP_NS_DC, "format", &value, nullptr);
    EXPECT_EQ(value, "video/mp4");
    sameObject.GetProperty(kXMP_NS_DC, "format", &value, nullptr);
    EXPECT_EQ(value, "audio/wav");

    // Erasing drops the clone's own view of the tree; nodes still used by the original stay.
    clone.EraseAll();
    EXPECT_FALSE(clone.PropertyExists(kXMP_NS_DC, "format"));
    EXPECT_TRUE(original.PropertyExists(kXMP_NS_DC, "format"));
}

TEST(Meta, ReplacingAPropertyChangesItsKind) {
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DC, "subject", kXMP_PropValueIsArray, "a");
    // Same form: the items stay.
    meta.SetProperty(kXMP_NS_DC, "subject", nullptr, kXMP_PropValueIsArray);
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DC, "subject"), 1);
    // Another form replaces the array.
    meta.SetProperty(kXMP_NS_DC, "subject", "plain");
    std::string value;
    // A nonzero start shows that the getter really reports 0, with no array bit left over from the
    // earlier form.
    XMP_OptionBits options = 1;
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DC, "subject", &value, &options));
    EXPECT_EQ(value, "plain");
    EXPECT_EQ(options, 0u);
}

TEST(Meta, NamespaceRegistry) {
    EXPECT_TRUE(SXMPMeta::Initialize());
    // Initialize may be called again and still reports success. The three Terminate calls at the
    // end go one beyond these two.
    EXPECT_TRUE(SXMPMeta::Initialize());
    struct Standard {
        const char* prefix;
        const char* uri;
    };
    const Standard standard[] = {
        {"xmp", kXMP_NS_XMP},
        {"xmpMM", kXMP_NS_XMP_MM},
        {"xmpDM", kXMP_NS_DM},
        {"stRef", kXMP_NS_XMP_ResourceRef},
        {"stEvt", kXMP_NS_XMP_ResourceEvent},
        {"dc", kXMP_NS_DC},
        {"rdf", kXMP_NS_RDF},
        {"xml", kXMP_NS_XML},
        {"x", kXMP_NS_Meta},
        {"xmpRights", kXMP_NS_XMP_Rights},
        {"xmpBJ", kXMP_NS_XMP_BJ},
        {"xmpTPg", kXMP_NS_XMP_T_PG},
        {"stDim", kXMP_NS_XMP_Dimensions},
        {"stVer", kXMP_NS_XMP_Version},
        {"stJob", kXMP_NS_XMP_Job},
        {"stFnt", kXMP_NS_XMP_Font},
        {"pdf", kXMP_NS_PDF},
        {"photoshop", kXMP_NS_Photoshop},
        {"tiff", kXMP_NS_TIFF},
        {"exif", kXMP_NS_EXIF},
        {"aux", kXMP_NS_EXIF_Aux},
        {"Iptc4xmpCore", kXMP_NS_IPTCCore},
    };
    for (const Standard& row : standard) {
        std::string uri;
        EXPECT_TRUE(SXMPMeta::LookupNamespaceURI(row.prefix, &uri)) << row.prefix;
        EXPECT_EQ(uri, row.uri);
        // The lookup accepts the prefix with its colon too, the form in which RegisterNamespace
        // returns it.
        EXPECT_TRUE(SXMPMeta::LookupNamespaceURI((std::string(row.prefix) + ":").c_str(), &uri));
    }
    std::string uri = "untouched";
    EXPECT_FALSE(SXMPMeta::LookupNamespaceURI("nosuch", &uri));
    EXPECT_EQ(uri, "untouched");

    std::string prefix;
    SXMPMeta::RegisterNamespace("http://example.com/ns/registry-a/", "regA", &prefix);
    EXPECT_EQ(prefix, "regA:");
    SXMPMeta::RegisterNamespace("http://example.com/ns/registry-a/", "other", &prefix);
    EXPECT_EQ(prefix, "regA:"); // a URI keeps its first prefix
    // The trailing colon is dropped before comparing, so this asks for regA, which another URI
    // holds, and gets the first numbered form instead.
    SXMPMeta::RegisterNamespace("http://example.com/ns/registry-b/", "regA:", &prefix);
    EXPECT_EQ(prefix, "regA_1_:");
    // A name that starts with a digit and holds a space cannot be an XML prefix, so "ns" takes its
    // place.
    SXMPMeta::RegisterNamespace("http://example.com/ns/registry-c/", "1bad name", &prefix);
    EXPECT_EQ(prefix, "ns:");
    // xmlns is reserved by XML and also falls back to "ns". The call before took that, hence the
    // suffix; the expected text depends on the order of these two calls.
    SXMPMeta::RegisterNamespace("http://example.com/ns/registry-d/", "xmlns", &prefix);
    EXPECT_EQ(prefix, "ns_1_:");
    ExpectXmpError([] { SXMPMeta::RegisterNamespace("", "e", nullptr); }, kXMPErr_BadSchema,
                   "Empty namespace URI");
    ExpectXmpError(
        [] { SXMPMeta::RegisterNamespace("http://www.w3.org/2000/xmlns/", "e", nullptr); },
        kXMPErr_BadSchema, "Namespace URI 'http://www.w3.org/2000/xmlns/' is reserved by XML");
    // This getter returns the prefix without the colon that RegisterNamespace adds.
    EXPECT_TRUE(SXMPMeta::GetNamespacePrefix("http://example.com/ns/registry-b/", &prefix));
    EXPECT_EQ(prefix, "regA_1_");

    SXMPMeta meta;
    meta.SetProperty("http://example.com/ns/registry-b/", "p", "v");
    EXPECT_TRUE(meta.PropertyExists("", "regA_1_:p"));
    SXMPMeta::Terminate();
    SXMPMeta::Terminate();
    SXMPMeta::Terminate(); // one too many is harmless
    // The standard names are still found after the last Terminate, so ending the toolkit does not
    // empty the registry.
    EXPECT_TRUE(SXMPMeta::LookupNamespaceURI("xmpDM", nullptr));
}

TEST(Meta, TakenPrefixesGetTheNextFreeSuffix) {
    std::string prefix;
    SXMPMeta::RegisterNamespace("http://example.com/ns/suffix/0/", "sfx", &prefix);
    EXPECT_EQ(prefix, "sfx:");
    // A suffixed form registered by name is skipped when its turn comes.
    SXMPMeta::RegisterNamespace("http://example.com/ns/suffix/x/", "sfx_2_", &prefix);
    EXPECT_EQ(prefix, "sfx_2_:");
    // The first URI gets suffix 1, the second would get 2 but finds it taken and moves on to 3,
    // and the third gets 4.
    const char* const expected[] = {"sfx_1_:", "sfx_3_:", "sfx_4_:"};
    for (int i = 1; i <= 3; ++i) {
        // Each round needs a new URI, because a known one would just return the prefix it already
        // has.
        const std::string uri = "http://example.com/ns/suffix/" + std::to_string(i) + "/";
        SXMPMeta::RegisterNamespace(uri.c_str(), "sfx", &prefix);
        EXPECT_EQ(prefix, expected[i - 1]) << uri;
    }
    // A suffixed prefix is a stem of its own.
    SXMPMeta::RegisterNamespace("http://example.com/ns/suffix/y/", "sfx_1_", &prefix);
    // sfx_1_ was handed out in the loop, so it is treated like any taken name and gets its own
    // suffix: "sfx_1_" plus "_1_".
    EXPECT_EQ(prefix, "sfx_1__1_:");
}

TEST(Meta, AFullRegistryRefusesNewNamespacesAndKeepsTheKnownOnes) {
    const char* const known = "http://example.com/ns/bound/known/";
    std::string prefix;
    SXMPMeta::RegisterNamespace(known, "bk", &prefix);
    const std::size_t used = SXMPMeta::GetNamespaceMemoryUsed();
    SXMPMeta::RegisterNamespace("http://example.com/ns/bound/counted/", "bc", nullptr);
    // Shows that a registration counts toward the memory figure, which the limit below relies on.
    EXPECT_GT(SXMPMeta::GetNamespaceMemoryUsed(), used);

    const std::size_t full = SXMPMeta::GetNamespaceMemoryUsed();
    // Setting the limit to exactly the current use leaves no room for one more entry, whatever
    // earlier tests have registered.
    SXMPMeta::SetNamespaceMemoryLimit(full);
    const std::string refusal = "The namespace registry is full (" + std::to_string(full) +
                                " bytes); namespace 'http://example.com/ns/bound/new/' cannot "
                                "be registered";
    ExpectXmpError(
        [] { SXMPMeta::RegisterNamespace("http://example.com/ns/bound/new/", "bn", nullptr); },
        kXMPErr_Unavailable, refusal);

    SXMPMeta meta;
    meta.SetProperty(known, "kept", "yes");
    // bk maps to the known namespace and bn to a new one, so the parser meets a usable property,
    // bk:p, next to a namespace it cannot register.
    const std::string packet =
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:bk=\"http://example.com/ns/bound/known/\" "
        "xmlns:bn=\"http://example.com/ns/bound/new/\" bk:p=\"1\" bn:q=\"2\"/></rdf:RDF>";
    // The rdf:RDF start tag is 65 characters long, so column 66 is where rdf:Description begins,
    // the element that declares bn.
    ExpectXmpError([&] { meta.ParseFromBuffer(packet.data(), packet.size()); }, kXMPErr_Unavailable,
                   refusal + " (line 1, column 66)");
    std::string value;
    EXPECT_TRUE(meta.GetProperty(known, "kept", &value, nullptr));
    // The failed parse is all or nothing: the old property is still there, and p did not get in
    // although its namespace is known.
    EXPECT_FALSE(meta.PropertyExists(known, "p"));
    EXPECT_FALSE(SXMPMeta::GetNamespacePrefix("http://example.com/ns/bound/new/", nullptr));
    // Neither refused attempt used up memory, so repeated failures do not add to the count.
    EXPECT_EQ(SXMPMeta::GetNamespaceMemoryUsed(), full);

    // Known namespaces go on working, and raising the limit lets new ones in again.
    SXMPMeta::RegisterNamespace(known, "other", &prefix);
    EXPECT_EQ(prefix, "bk:");
    // 64 shifted left by 20 is 67,108,864 bytes. The limit applies to the whole process, so
    // leaving it at the old figure would also block registrations in tests that run later.
    SXMPMeta::SetNamespaceMemoryLimit(std::size_t{64} << 20);
    // The same packet that failed before now goes through, so the refusal came from the limit and
    // not from its contents.
    meta.ParseFromBuffer(packet.data(), packet.size());
    EXPECT_TRUE(meta.GetProperty("http://example.com/ns/bound/new/", "q", &value, nullptr));
    EXPECT_EQ(value, "2");
}

} // namespace
} // namespace orvtemporalxmp
