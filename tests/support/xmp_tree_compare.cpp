/*
 * Turns an XMP node tree into indented text and compares two trees by comparing their texts. The
 * walk is recursive: each node writes its own line, then its qualifiers, then its children in the
 * order the dump style asks for. Equality uses the sorted dump with URIs, so whatever the dump
 * leaves out, such as the root's own fields, cannot make two trees differ. Only when the texts
 * differ are they cut into lines to find the first mismatch, which relies on a node never taking
 * more than one line.
 */
#include "support/xmp_tree_compare.h"

#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace orvtemporalxmp::test {

namespace {

struct OptionName {
    XMP_OptionBits bit;
    const char* name;
};

// The order here is the order of the names in a dump, whatever the numeric order of the bits.
constexpr OptionName kOptionNames[] = {
    {kXMP_PropValueIsURI, "URI"},          {kXMP_PropHasQualifiers, "HasQual"},
    {kXMP_PropIsQualifier, "IsQual"},      {kXMP_PropHasLang, "HasLang"},
    {kXMP_PropHasType, "HasType"},         {kXMP_PropValueIsStruct, "Struct"},
    {kXMP_PropValueIsArray, "Array"},      {kXMP_PropArrayIsOrdered, "Ordered"},
    {kXMP_PropArrayIsAlternate, "Alt"},    {kXMP_PropArrayIsAltText, "AltText"},
    {kXMP_PropIsSchemaNode, "SchemaNode"},
};

// Line breaks inside a value must come out escaped, or one node would spread over several lines
// and the line comparison would lose step.
void AppendQuoted(std::string& out, const std::string& value) {
    out.push_back('"');
    for (const char c : value) {
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\r':
            out.append("\\r");
            break;
        default:
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // there and count as a control character. With it, bytes from 0x80 up are copied
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
                out.append(escaped);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

struct DumpStyle {
    bool withURIs;
    bool sortFields;
};

// The children in dump order: struct fields (and top-level properties) sorted when asked.
std::vector<const detail::XmpNode*> Ordered(const detail::XmpNode& node, bool isRoot,
                                            const DumpStyle& style) {
    // Borrowed pointers, valid while the node keeps its children; sorting them leaves the tree
    // itself untouched.
    std::vector<const detail::XmpNode*> children;
    for (const detail::XmpNodePtr& child : node.children) {
        children.push_back(child.get());
    }
    // Array items are left out of this, because their order is part of the value.
    const bool unordered = isRoot || (node.options & kXMP_PropValueIsStruct) != 0;
    if (style.sortFields && unordered) {
        // Names decide first and URIs break ties; the stable sort leaves children equal in both in
        // tree order.
        std::stable_sort(children.begin(), children.end(),
                         [](const detail::XmpNode* a, const detail::XmpNode* b) {
                             return a->name != b->name ? a->name < b->name
                                                       : a->nsURI() < b->nsURI();
                         });
    }
    return children;
}

void DumpNode(std::string& out, const detail::XmpNode& node, int depth, bool qualifier,
              const DumpStyle& style) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    if (qualifier) {
        out.push_back('?');
    }
    out.append(node.name);
    if (node.options != 0) {
        out.append(" {").append(DescribeOptions(node.options)).append("}");
    }
    const bool composite = (node.options & (kXMP_PropValueIsStruct | kXMP_PropValueIsArray)) != 0;
    // A struct or array normally has no value, so one that does hold a value still shows it. A
    // simple node with an empty value prints = "".
    if (!composite || !node.value.empty()) {
        out.append(" = ");
        AppendQuoted(out, node.value.str());
    }
    if (style.withURIs && !node.nsURI().empty()) {
        out.append(" <").append(node.nsURI()).append(">");
    }
    out.push_back('\n');
    // Qualifiers are taken in stored order even when fields are sorted, so a different qualifier
    // order counts as a difference.
    for (const detail::XmpNodePtr& child : node.qualifiers) {
        DumpNode(out, *child, depth + 1, true, style);
    }
    for (const detail::XmpNode* child : Ordered(node, false, style)) {
        DumpNode(out, *child, depth + 1, false, style);
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The newline that ends the last dump line adds no empty line after it.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

std::string DescribeOptions(XMP_OptionBits options) {
    std::string out;
    for (const OptionName& option : kOptionNames) {
        if ((options & option.bit) != 0) {
            out.append(out.empty() ? "" : " ").append(option.name);
            // Clearing each named bit leaves just the unnamed ones for the hex part below.
            options &= ~option.bit;
        }
    }
    if (options != 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%x", options);
        out.append(out.empty() ? "" : " ").append(hex);
    }
    return out;
}

std::string DumpXmpTree(const detail::XmpNode& root, bool withURIs, bool sortFields) {
    const DumpStyle style{withURIs, sortFields};
    std::string out;
    for (const detail::XmpNode* child : Ordered(root, true, style)) {
        DumpNode(out, *child, 0, false, style);
    }
    return out;
}

::testing::AssertionResult SameXmpTree(const detail::XmpNode& expected,
                                       const detail::XmpNode& actual) {
    const std::string expectedDump = DumpXmpTree(expected, true, true);
    const std::string actualDump = DumpXmpTree(actual, true, true);
    if (expectedDump == actualDump) {
        return ::testing::AssertionSuccess();
    }
    const std::vector<std::string> want = Lines(expectedDump);
    const std::vector<std::string> got = Lines(actualDump);
    std::size_t line = 0;
    // If one dump is the beginning of the other, this stops at the end of the shorter one.
    while (line < want.size() && line < got.size() && want[line] == got[line]) {
        ++line;
    }
    constexpr std::size_t kContext = 3;
    auto excerpt = [&](const std::vector<std::string>& lines) {
        std::string text;
        // The test keeps the unsigned subtraction from wrapping: a mismatch at index 2 starts at
        // 0, one at index 10 shows 7 to 13.
        const std::size_t from = line > kContext ? line - kContext : 0;
        for (std::size_t i = from; i < lines.size() && i <= line + kContext; ++i) {
            text.append(i == line ? "> " : "  ").append(lines[i]).append("\n");
        }
        return text;
    };
    return ::testing::AssertionFailure()
           << "trees differ at dump line " << line + 1 << "\nexpected:\n"
           << excerpt(want) << "actual:\n"
           << excerpt(got);
}

} // namespace orvtemporalxmp::test
