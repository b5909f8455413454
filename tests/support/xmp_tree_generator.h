// Random XMP trees of every shape the data model allows, for round-trip and interop tests.
//
// The same seed gives the same tree on every platform (std::mt19937 is defined to the bit and no
// distribution object is used). Trees are in the form the data model keeps: names carry the
// registered prefix of their namespace, qualifier summary bits are set, xml:lang comes first,
// and an rdf:Alt whose items are all simple values with xml:lang is marked as alt-text, since a
// reader can only see that in the items. Header-only, because it registers namespaces and the
// support library is linked before the XMP layer.
#ifndef ORVTEMPORALXMP_TESTS_SUPPORT_XMP_TREE_GENERATOR_H
#define ORVTEMPORALXMP_TESTS_SUPPORT_XMP_TREE_GENERATOR_H

#include "xmp/namespace_registry.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::test {

using detail::NewNode;
using detail::XmpNode;
using detail::XmpNodePtr;

class TreeGenerator {
public:
    explicit TreeGenerator(std::uint32_t seed) : m_random(seed) {
        for (const char* const* space : kSpaces) {
            m_spaces.push_back({space[0], detail::RegisterNamespaceURI(space[0], space[1])});
        }
    }

    XmpNodePtr Tree() {
        auto root = NewNode();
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
        auto node = NewNode();
        if (name.first != nullptr) {
            node->name = detail::NodeName(detail::InternedURI(name.first->uri), name.second);
        } else {
            node->name = detail::NodeName(detail::kArrayItemName);
        }
        Fill(*node, depth);
        return node;
    }

    XmpNodePtr Simple(std::string nsURI, std::string name, const char* value) {
        auto node = NewNode();
        node->name = detail::NodeName(detail::InternedURI(nsURI), name);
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

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_SUPPORT_XMP_TREE_GENERATOR_H
