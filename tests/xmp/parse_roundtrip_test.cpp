// Reading what the writer wrote gives back the tree that was written, for generated trees of
// every shape, for trees built through the API and for packets read from elsewhere.
#include "support/xmp_tree_compare.h"
#include "support/xmp_tree_generator.h"
#include "xmp/rdf_parser.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace orvtemporalxmp {
namespace {

using detail::XmpNode;
using detail::XmpNodePtr;

// Writes trees with SerializeToString, reads the text back with ParseFromBuffer and requires the
// two trees to be equal. WriteAndRead makes one such trip, and each test repeats it for the four
// forms listed here. The trees come from a seeded generator, from API calls and from a packet
// file. Trees are compared and not texts, so the writer is free to choose its own markup.
constexpr XMP_OptionBits kForms[] = {0, kXMP_OmitPacketWrapper, kXMP_UseCompactFormat,
                                     kXMP_UseCompactFormat | kXMP_OmitPacketWrapper};

// Writes the tree through a metadata object and reads the text back.
XmpNodePtr WriteAndRead(const XmpNodePtr& tree, XMP_OptionBits form, std::string* text) {
    SXMPMeta written;
    // Sets the root directly, past the setters, so the writer gets the tree exactly as it was
    // built.
    detail::MetaAccess::Object(written).root = tree;
    written.SerializeToString(text, form);
    SXMPMeta read;
    read.ParseFromBuffer(text->data(), text->size());
    return detail::MetaAccess::Object(read).root;
}

TEST(RoundTrip, GeneratedTreesReadBackEqualInEveryForm) {
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        const XmpNodePtr tree = test::TreeGenerator(seed).Tree();
        for (const XMP_OptionBits form : kForms) {
            std::string text;
            const XmpNodePtr read = WriteAndRead(tree, form, &text);
            // Stops at the first failure out of 1600 trips (400 seeds in four forms); the message
            // names the seed and form to run again.
            ASSERT_TRUE(test::SameXmpTree(*tree, *read))
                << "seed " << seed << ", form 0x" << std::hex << form << "\n"
                << text;
        }
    }
}

TEST(RoundTrip, TreeBuiltThroughTheApiReadsBackEqual) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:1");
    // A null value with an array option makes an empty array. The item appended next is title[1],
    // as indexes start at 1.
    meta.SetProperty(kXMP_NS_DC, "title", nullptr, kXMP_PropArrayIsAltText);
    meta.AppendArrayItem(kXMP_NS_DC, "title", kXMP_PropArrayIsAltText, "Harbour");
    meta.SetQualifier(kXMP_NS_DC, "title[1]", kXMP_NS_XML, "lang", "x-default");
    meta.AppendArrayItem(kXMP_NS_DC, "subject", kXMP_PropValueIsArray, "sea");
    meta.SetProperty(kXMP_NS_DC, "source", "http://example.com/reel", kXMP_PropValueIsURI);
    meta.SetProperty(kXMP_NS_XMP, "Label", "kept");
    meta.SetQualifier(kXMP_NS_XMP, "Label", kXMP_NS_XMP, "Rating", "5");
    // Creates the Tracks array and, in it, an empty struct. This has to come first, since the
    // paths below go through Tracks[1].
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "Cues");
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks[1]/xmpDM:markers", kXMP_PropArrayIsOrdered, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]", kXMP_NS_DM, "name", "a & b");
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]", kXMP_NS_DM, "startTime", "100");
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "frameRate", "f25");

    const XmpNodePtr tree = detail::MetaAccess::Object(meta).root;
    for (const XMP_OptionBits form : kForms) {
        std::string text;
        const XmpNodePtr read = WriteAndRead(tree, form, &text);
        EXPECT_TRUE(test::SameXmpTree(*tree, *read)) << text;
    }
}

TEST(RoundTrip, ParsedPacketKeepsEveryPropertyQualifierAndArrayForm) {
    std::ifstream in(std::string(ORVTEMPORALXMP_TEST_DATA_DIR) + "/forms_packet.xmp",
                     std::ios::binary);
    std::ostringstream packet;
    packet << in.rdbuf();
    const std::string text = packet.str();
    const XmpNodePtr parsed = detail::ParseRdf(text.data(), text.size());
    // A file that cannot be opened gives empty text, which parses to a tree without children; that
    // tree would survive every trip and prove nothing.
    ASSERT_FALSE(parsed->children.empty());
    for (const XMP_OptionBits form : kForms) {
        std::string written;
        const XmpNodePtr read = WriteAndRead(parsed, form, &written);
        EXPECT_TRUE(test::SameXmpTree(*parsed, *read)) << written;
    }
}

} // namespace
} // namespace orvtemporalxmp
