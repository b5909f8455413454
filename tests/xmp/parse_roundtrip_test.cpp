// Reading what the writer wrote gives back the tree that was written, for generated trees of
// every shape, for trees built through the API and for packets read from elsewhere.
#include "support/xmp_tree_compare.h"
#include "xmp/namespace_registry.h"
#include "xmp/rdf_parser.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using detail::XmpNode;
using detail::XmpNodePtr;

constexpr XMP_OptionBits kForms[] = {0, kXMP_OmitPacketWrapper, kXMP_UseCompactFormat,
                                     kXMP_UseCompactFormat | kXMP_OmitPacketWrapper};

// Writes the tree through a metadata object and reads the text back.
XmpNodePtr WriteAndRead(const XmpNodePtr& tree, XMP_OptionBits form, std::string* text) {
    SXMPMeta written;
    detail::MetaAccess::Object(written).root = tree;
    written.SerializeToString(text, form);
    SXMPMeta read;
    read.ParseFromBuffer(text->data(), text->size());
    return detail::MetaAccess::Object(read).root;
}

// Random trees of every shape the data model allows, the same for the same seed.
class TreeGenerator {
public:
    explicit TreeGenerator(std::uint32_t seed) : m_random(seed) {
        for (const char* const* space : kSpaces) {
            m_spaces.push_back({space[0], detail::RegisterNamespaceURI(space[0], space[1])});
        }
    }

    XmpNodePtr Tree() {
        auto root = std::make_shared<XmpNode>();
        const unsigned count = Pick(7);
        for (unsigned i = 0; i < count; ++i) {
            root->children.push_back(Node(Distinct(*root), 0));
        }
        return root;
    }

private:
    struct Space {
        std::string uri;
        std::string prefix;
    };
    static constexpr const char* kSpaces[][2] = {
        {kXMP_NS_DC, "dc"},
        {kXMP_NS_DM, "xmpDM"},
        {"http://example.com/roundtrip/", "rt"},
        {"http://example.com/roundtrip/odd?a=1&b=\"2\"<3>/", "odd"},
    };
    static constexpr const char* kLocalNames[] = {
        "a", "b", "title", "n_1", "x.y-z", "\xC3\xA9t\xC3\xA9", "markers",
    };
    static constexpr const char* kValues[] = {
        "",
        "plain",
        " ",
        "  leading and trailing  ",
        "a & b < c > d",
        "\"double\" and 'single'",
        "]]> and --> and <!-- -->",
        "line\nfeed",
        "carriage\rreturn\r\nand both",
        "\ttab\t",
        "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAC",
        "&amp; &#x41; written literally",
        "x-default",
        "http://example.com/a?b=1&c=2",
    };

    unsigned Pick(unsigned n) { return static_cast<unsigned>(m_random() % n); }

    // A name for a new child of `parent`, distinct from its other children.
    std::pair<const Space*, std::string> Distinct(const XmpNode& parent) {
        for (;;) {
            const Space& space = m_spaces[Pick(static_cast<unsigned>(m_spaces.size()))];
            std::string name = space.prefix + ":" + kLocalNames[Pick(std::size(kLocalNames))];
            bool taken = false;
            for (const XmpNodePtr& child : parent.children) {
                taken = taken || child->name == name;
            }
            for (const XmpNodePtr& child : parent.qualifiers) {
                taken = taken || child->name == name;
            }
            if (!taken) {
                return {&space, name};
            }
        }
    }

    XmpNodePtr Node(const std::pair<const Space*, std::string>& name, int depth) {
        auto node = std::make_shared<XmpNode>();
        if (name.first != nullptr) {
            node->nsURI = name.first->uri;
            node->name = name.second;
        } else {
            node->name = detail::kArrayItemName;
        }
        Fill(*node, depth);
        return node;
    }

    XmpNodePtr Simple(std::string nsURI, std::string name, const char* value) {
        auto node = std::make_shared<XmpNode>();
        node->nsURI = std::move(nsURI);
        node->name = std::move(name);
        node->value = value;
        return node;
    }

    std::string Value() { return kValues[Pick(std::size(kValues))]; }

    void Fill(XmpNode& node, int depth) {
        const unsigned kind = depth >= 4 ? 0 : Pick(10);
        if (kind <= 4) {
            node.value = Value();
        } else if (kind == 5) {
            node.value = "urn:uuid:" + std::to_string(Pick(1000));
            node.options = kXMP_PropValueIsURI;
        } else if (kind <= 7) {
            node.options = kXMP_PropValueIsStruct;
            const unsigned fields = Pick(5);
            for (unsigned i = 0; i < fields; ++i) {
                node.children.push_back(Node(Distinct(node), depth + 1));
            }
        } else {
            FillArray(node, depth);
        }
        Qualify(node, depth);
    }

    void FillArray(XmpNode& node, int depth) {
        const XMP_OptionBits forms[] = {
            kXMP_PropValueIsArray,
            kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered,
            kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered | kXMP_PropArrayIsAlternate,
        };
        node.options = forms[Pick(3)];
        const bool languages = (node.options & kXMP_PropArrayIsAlternate) != 0 && Pick(2) == 0;
        const unsigned items = Pick(5);
        for (unsigned i = 0; i < items; ++i) {
            if (languages) {
                XmpNodePtr item = Simple("", detail::kArrayItemName, kValues[Pick(5)]);
                const char* langs[] = {"x-default", "en", "de-CH", "fr", "ja"};
                item->qualifiers.push_back(Simple(kXMP_NS_XML, "xml:lang", langs[i]));
                Flag(*item);
                node.children.push_back(item);
            } else {
                node.children.push_back(Node({nullptr, ""}, depth + 1));
            }
        }
        // Whether an rdf:Alt holds languages is not written; a reader sees it in the items.
        bool allLang = !node.children.empty() && (node.options & kXMP_PropArrayIsAlternate);
        for (const XmpNodePtr& item : node.children) {
            allLang = allLang &&
                      (item->options & (kXMP_PropValueIsStruct | kXMP_PropValueIsArray)) == 0 &&
                      (item->options & kXMP_PropHasLang) != 0;
        }
        if (allLang) {
            node.options |= kXMP_PropArrayIsAltText;
        }
    }

    void Qualify(XmpNode& node, int depth) {
        if ((node.options & kXMP_PropHasLang) == 0 && Pick(5) == 0) {
            node.qualifiers.insert(node.qualifiers.begin(),
                                   Simple(kXMP_NS_XML, "xml:lang", Pick(2) ? "en" : "x-default"));
        }
        if (Pick(6) == 0) {
            auto type = Simple(kXMP_NS_RDF, "rdf:type", "http://example.com/roundtrip/Kind");
            type->options = kXMP_PropValueIsURI;
            node.qualifiers.push_back(type);
        }
        const unsigned general = Pick(8) == 0 ? 1 + Pick(2) : 0;
        for (unsigned i = 0; i < general; ++i) {
            node.qualifiers.push_back(Node(Distinct(node), depth + 2));
        }
        Flag(node);
    }

    // The summary bits the data model keeps for qualifiers.
    static void Flag(XmpNode& node) {
        for (const XmpNodePtr& qualifier : node.qualifiers) {
            qualifier->options |= kXMP_PropIsQualifier;
            node.options |= kXMP_PropHasQualifiers;
            if (qualifier->name == "xml:lang") {
                node.options |= kXMP_PropHasLang;
            } else if (qualifier->name == "rdf:type") {
                node.options |= kXMP_PropHasType;
            }
        }
    }

    std::mt19937 m_random;
    std::vector<Space> m_spaces;
};

TEST(RoundTrip, GeneratedTreesReadBackEqualInEveryForm) {
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        const XmpNodePtr tree = TreeGenerator(seed).Tree();
        for (const XMP_OptionBits form : kForms) {
            std::string text;
            const XmpNodePtr read = WriteAndRead(tree, form, &text);
            ASSERT_TRUE(test::SameXmpTree(*tree, *read))
                << "seed " << seed << ", form 0x" << std::hex << form << "\n"
                << text;
        }
    }
}

TEST(RoundTrip, TreeBuiltThroughTheApiReadsBackEqual) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:1");
    meta.SetProperty(kXMP_NS_DC, "title", nullptr, kXMP_PropArrayIsAltText);
    meta.AppendArrayItem(kXMP_NS_DC, "title", kXMP_PropArrayIsAltText, "Harbour");
    meta.SetQualifier(kXMP_NS_DC, "title[1]", kXMP_NS_XML, "lang", "x-default");
    meta.AppendArrayItem(kXMP_NS_DC, "subject", kXMP_PropValueIsArray, "sea");
    meta.SetProperty(kXMP_NS_DC, "source", "http://example.com/reel", kXMP_PropValueIsURI);
    meta.SetProperty(kXMP_NS_XMP, "Label", "kept");
    meta.SetQualifier(kXMP_NS_XMP, "Label", kXMP_NS_XMP, "Rating", "5");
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
    ASSERT_FALSE(parsed->children.empty());
    for (const XMP_OptionBits form : kForms) {
        std::string written;
        const XmpNodePtr read = WriteAndRead(parsed, form, &written);
        EXPECT_TRUE(test::SameXmpTree(*parsed, *read)) << written;
    }
}

} // namespace
} // namespace orvtemporalxmp
