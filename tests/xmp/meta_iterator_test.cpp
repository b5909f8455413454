/*
 * Checks the order, names and option bits a TXMPIterator reports over a small metadata tree.
 * PantryFixture builds nested arrays, structs and a qualifier across several namespaces, and Walk
 * drains an iterator over it into strings that are compared as whole lists, so an extra, absent or
 * reordered node fails the test. The first three tests each build their own instance of the
 * fixture; the last uses flat properties to check namespace order and the iterator's independence
 * from later writes.
 */
#include "support/expect_xmp_error.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::ExpectXmpError;

// One line per reported node: "ns|path|value|options".
std::vector<std::string> Walk(const SXMPMeta& meta, const char* ns, const char* path,
                              XMP_OptionBits options) {
    std::vector<std::string> lines;
    TXMPIterator iterator(meta, ns, path, options);
    std::string nodeNS;
    std::string nodePath;
    std::string value;
    XMP_OptionBits nodeOptions = 0;
    while (iterator.Next(&nodeNS, &nodePath, &value, &nodeOptions)) {
        // Hex lets the expected strings be read as bit masks. The longest one, the schema node's
        // 80000000, takes eight digits and a terminator, which fit in 16 bytes.
        char bits[16];
        std::snprintf(bits, sizeof bits, "%X", static_cast<unsigned>(nodeOptions));
        lines.push_back(nodeNS + "|" + nodePath + "|" + value + "|" + bits);
    }
    return lines;
}

// A pantry item as the pantry code reads it: fields from several namespaces.
SXMPMeta PantryFixture() {
    SXMPMeta meta;
    // This first append supplies the array form and so creates Pantry. Its item stays an empty
    // struct, so the tests must really resolve index 2 to reach the filled one.
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    // Array options of 0 are enough here because Pantry already exists.
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", 0, nullptr, kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[2]", kXMP_NS_XMP_MM, "InstanceID", "iid");
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry[2]/xmpDM:Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[2]/xmpDM:Tracks[1]", kXMP_NS_DM, "trackName", "T");
    // Set after Tracks, and the expected lists rely on that: fields are reported in the order they
    // were added.
    meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[2]", kXMP_NS_DC, "format", "video/mp4");
    // The lang qualifier turns the bits of dc:format from 0 into 50 and gives a full walk one more
    // node below it.
    meta.SetQualifier(kXMP_NS_XMP_MM, "Pantry[2]/dc:format", kXMP_NS_XML, "lang", "en");
    return meta;
}

TEST(MetaIterator, JustChildrenByLeafNameReportsEachFieldOnce) {
    const SXMPMeta meta = PantryFixture();
    const std::vector<std::string> expected = {
        std::string(kXMP_NS_XMP_MM) + "|xmpMM:InstanceID|iid|0",
        std::string(kXMP_NS_DM) + "|xmpDM:Tracks||200",
        std::string(kXMP_NS_DC) + "|dc:format|video/mp4|50",
    };
    // Just the direct fields are listed: trackName, two levels below Tracks, and the lang
    // qualifier of dc:format stay out.
    EXPECT_EQ(
        Walk(meta, kXMP_NS_XMP_MM, "Pantry[2]", kXMP_IterJustChildren | kXMP_IterJustLeafName),
        expected);
    // Items of an array are named by their index.
    EXPECT_EQ(Walk(meta, kXMP_NS_XMP_MM, "Pantry", 0x0500),
              (std::vector<std::string>{std::string(kXMP_NS_XMP_MM) + "|[1]||100",
                                        std::string(kXMP_NS_XMP_MM) + "|[2]||100"}));
    // A missing start gives an empty walk, a bad one an error.
    EXPECT_TRUE(Walk(meta, kXMP_NS_XMP_MM, "Pantry[9]", 0x0500).empty());
    ExpectXmpError([&] { Walk(meta, kXMP_NS_XMP_MM, "Pantry[2]/nosuch:x", 0x0500); },
                   kXMPErr_BadSchema,
                   "Unknown namespace prefix 'nosuch' in path 'Pantry[2]/nosuch:x'");
}

TEST(MetaIterator, FullWalkIsDepthFirstWithFullPaths) {
    const SXMPMeta meta = PantryFixture();
    const std::string mm = kXMP_NS_XMP_MM;
    const std::vector<std::string> expected = {
        mm + "|||80000000",
        mm + "|xmpMM:Pantry||200",
        mm + "|xmpMM:Pantry[1]||100",
        mm + "|xmpMM:Pantry[2]||100",
        mm + "|xmpMM:Pantry[2]/xmpMM:InstanceID|iid|0",
        mm + "|xmpMM:Pantry[2]/xmpDM:Tracks||200",
        mm + "|xmpMM:Pantry[2]/xmpDM:Tracks[1]||100",
        mm + "|xmpMM:Pantry[2]/xmpDM:Tracks[1]/xmpDM:trackName|T|0",
        mm + "|xmpMM:Pantry[2]/dc:format|video/mp4|50",
        mm + "|xmpMM:Pantry[2]/dc:format/?xml:lang|en|20",
    };
    // Both calls give the same list because Pantry, the sole top-level property, belongs to the
    // namespace named in the second. With full paths the namespace column stays that of the
    // top-level property, even on the dc:format row.
    EXPECT_EQ(Walk(meta, "", "", 0), expected);
    EXPECT_EQ(Walk(meta, kXMP_NS_XMP_MM, "", 0), expected);
    // Every reported path leads back to its node.
    for (std::size_t i = 1; i < expected.size(); ++i) {
        // Cuts out the text between the first and second '|'. For the Pantry row the second bar
        // stands 12 characters after the path starts, so the length is 12. Row 0 is left out
        // because the schema node's path is empty.
        const std::string path =
            expected[i].substr(mm.size() + 1, expected[i].find('|', mm.size() + 1) - mm.size() - 1);
        EXPECT_TRUE(meta.PropertyExists(kXMP_NS_XMP_MM, path.c_str())) << path;
    }

    EXPECT_EQ(
        Walk(meta, kXMP_NS_XMP_MM, "Pantry[2]/xmpDM:Tracks", kXMP_IterJustLeafNodes),
        (std::vector<std::string>{mm + "|xmpMM:Pantry[2]/xmpDM:Tracks[1]/xmpDM:trackName|T|0"}));
    // The qualifier's row disappears, yet dc:format still shows 50: the option limits which nodes
    // are visited, not the flags reported for their owner.
    const std::vector<std::string> withoutQualifiers =
        Walk(meta, kXMP_NS_XMP_MM, "Pantry[2]/dc:format", kXMP_IterOmitQualifiers);
    EXPECT_EQ(withoutQualifiers,
              (std::vector<std::string>{mm + "|xmpMM:Pantry[2]/dc:format|video/mp4|50"}));
}

TEST(MetaIterator, LeafNamesReportEachNodesOwnNamespace) {
    const SXMPMeta meta = PantryFixture();
    const std::string mm = kXMP_NS_XMP_MM;
    const std::string dm = kXMP_NS_DM;
    const std::string dc = kXMP_NS_DC;
    const std::vector<std::string> expected = {
        mm + "|||80000000",
        mm + "|xmpMM:Pantry||200",
        mm + "|[1]||100",
        mm + "|[2]||100",
        mm + "|xmpMM:InstanceID|iid|0",
        dm + "|xmpDM:Tracks||200",
        dm + "|[1]||100",
        dm + "|xmpDM:trackName|T|0",
        dc + "|dc:format|video/mp4|50",
        std::string(kXMP_NS_XML) + "|?xml:lang|en|20",
    };
    EXPECT_EQ(Walk(meta, "", "", kXMP_IterJustLeafName), expected);
    // A walk from a start node names the start by its path, and the nodes below it from there;
    // items of a start array take the array's namespace.
    EXPECT_EQ(Walk(meta, kXMP_NS_XMP_MM, "Pantry[2]/xmpDM:Tracks", kXMP_IterJustChildren),
              (std::vector<std::string>{mm + "|xmpMM:Pantry[2]/xmpDM:Tracks[1]||100"}));
    EXPECT_EQ(Walk(meta, kXMP_NS_XMP_MM, "Pantry[2]/xmpDM:Tracks",
                   kXMP_IterJustChildren | kXMP_IterJustLeafName),
              (std::vector<std::string>{dm + "|[1]||100"}));
    // The start node has no name relative to itself, so its leaf name is empty while its value and
    // bits are still reported.
    EXPECT_EQ(Walk(meta, kXMP_NS_XMP_MM, "Pantry[2]/dc:format", kXMP_IterJustLeafName),
              (std::vector<std::string>{dc + "||video/mp4|50",
                                        std::string(kXMP_NS_XML) + "|?xml:lang|en|20"}));
    // A namespace without properties still has its schema node.
    EXPECT_EQ(Walk(meta, kXMP_NS_XMP, "", 0),
              (std::vector<std::string>{std::string(kXMP_NS_XMP) + "|||80000000"}));
}

TEST(MetaIterator, WholeTreeVisitsNamespacesInOrderAndIgnoresLaterWrites) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_DC, "format", "f");
    meta.SetProperty(kXMP_NS_XMP, "CreatorTool", "c");
    meta.SetProperty(kXMP_NS_DC, "source", "s");
    // Must be constructed before the two writes below: the expected list still holds "f" and the
    // deleted CreatorTool, which shows that the walk covers the tree as it stood here.
    TXMPIterator iterator(meta, "", "", 0);
    meta.SetProperty(kXMP_NS_DC, "format", "changed");
    meta.DeleteProperty(kXMP_NS_XMP, "CreatorTool");
    std::vector<std::string> paths;
    std::string path;
    std::string value;
    while (iterator.Next(nullptr, &path, &value, nullptr)) {
        paths.push_back(path + "=" + value);
    }
    // dc leads because it was set first, and dc:source is grouped with it although it was set
    // after xmp:CreatorTool. Each bare "=" is a schema node, with empty path and value.
    EXPECT_EQ(paths, (std::vector<std::string>{"=", "dc:format=f", "dc:source=s", "=",
                                               "xmp:CreatorTool=c"}));
    // Without a namespace the children are the schema nodes themselves. The one for xmp is gone
    // because its last property was deleted.
    EXPECT_EQ(Walk(meta, "", "", kXMP_IterJustChildren),
              (std::vector<std::string>{std::string(kXMP_NS_DC) + "|||80000000"}));
    // Naming the namespace makes its schema node the start, so the children are now the
    // properties. This new iterator sees the changed value.
    EXPECT_EQ(Walk(meta, kXMP_NS_DC, "", kXMP_IterJustChildren | kXMP_IterJustLeafName),
              (std::vector<std::string>{std::string(kXMP_NS_DC) + "|dc:format|changed|0",
                                        std::string(kXMP_NS_DC) + "|dc:source|s|0"}));
    ExpectXmpError([&] { TXMPIterator bad(meta, "", "", 0x8); }, kXMPErr_BadOptions,
                   "Unknown iteration option bits");
}

} // namespace
} // namespace orvtemporalxmp
