// The RDF/XML writer.
//
//   <?xpacket begin="BOM" id="W5M0MpCehiHzreSzNTczkc9d"?>     unless kXMP_OmitPacketWrapper
//   <x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="...">
//    <rdf:RDF xmlns:rdf="...">
//     <rdf:Description rdf:about="" xmlns:p="..." ...>         one per namespace of top-level
//      <p:simple>text</p:simple>                                properties, in the order the
//      <p:uri rdf:resource="..."/>                              namespaces first appear
//      <p:struct rdf:parseType="Resource"> fields </p:struct>
//      <p:array><rdf:Bag|Seq|Alt> <rdf:li>...</rdf:li> </rdf:Bag|Seq|Alt></p:array>
//      <p:qualified xml:lang="en" rdf:parseType="Resource">   general qualifiers: value form
//       <rdf:value>text</rdf:value> <q:name>...</q:name>
//      </p:qualified>
//     </rdf:Description>
//    </rdf:RDF>
//   </x:xmpmeta>
//   padding, <?xpacket end="w"?>
//
// The compact form (kXMP_UseCompactFormat) writes simple, unqualified values of top-level
// properties and struct fields as attributes instead of elements.
//
// Before writing, one pass checks that the tree can be written as well-formed RDF/XML (names
// are XML names, prefixes agree with their namespaces) and collects the namespace
// declarations; a tree that fails throws kXMPErr_BadSerialize and nothing is written.
#include "xmp/rdf_writer.h"

#include "xmp/tree_depth.h"
#include "xmp/xml_escape.h"
#include "xmp/xml_names.h"
#include "xmp/xmp_tree.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orvtemporalxmp {
namespace detail {
namespace {

// The writer names itself with the library's one version, so a packet tells which release
// wrote it.
constexpr std::string_view kToolkitName = "orvtemporalxmp " ORVTEMPORALXMP_WRITER_VERSION;
constexpr std::string_view kPacketHeader =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
// Room for in-place edits of the packet by other applications: 20 lines of 100 bytes.
constexpr int kPaddingLines = 20;
constexpr std::size_t kPaddingLineLength = 100;

// Below this many names a scan finds a name faster than a hash; above it the hash keeps a
// packet of many thousand namespaces or attributes from costing quadratic time.
constexpr std::size_t kLinearNameScan = 16;

struct Declaration {
    std::string_view prefix;
    std::string_view uri;
};

// The top-level properties of one namespace, written in one rdf:Description.
struct Schema {
    std::vector<const XmpNode*> properties;
    std::vector<Declaration> declarations;
};

[[noreturn]] void ThrowUnwritable(const std::string& what) {
    throw XMP_Error(kXMPErr_BadSerialize, "Cannot write as RDF/XML: " + what);
}

std::string_view PrefixOf(std::string_view qualifiedName) {
    return qualifiedName.substr(0, qualifiedName.find(':'));
}

bool IsLang(const XmpNode& qualifier) {
    return qualifier.nsURI() == kXMP_NS_XML && qualifier.name == "xml:lang";
}

// Checks a subtree and collects the namespaces it uses; also sums a size estimate.
class Survey {
public:
    std::vector<Declaration> declarations;
    std::size_t estimatedSize = 0;

    void Property(const XmpNode& node) {
        Name(node, false);
        Body(node, 1);
    }

private:
    void Name(const XmpNode& node, bool qualifier) {
        if (!IsXmlQualifiedName(node.name)) {
            ThrowUnwritable("'" + node.name + "' is not a qualified XML name");
        }
        if (node.nsURI().empty()) {
            ThrowUnwritable("'" + node.name + "' has no namespace");
        }
        const std::string_view prefix = PrefixOf(node.name);
        if (prefix == "xml" || node.nsURI() == kXMP_NS_XML) {
            if (!qualifier || !IsLang(node)) {
                ThrowUnwritable("'" + node.name + "' is reserved by XML");
            }
            return;
        }
        if (prefix == "xmlns") {
            ThrowUnwritable("'" + node.name + "' uses the reserved prefix xmlns");
        }
        if (prefix == "rdf" || node.nsURI() == kXMP_NS_RDF) {
            if (prefix != "rdf" || node.nsURI() != kXMP_NS_RDF || !qualifier ||
                node.name != "rdf:type") {
                ThrowUnwritable("'" + node.name + "' is reserved by RDF");
            }
            return;
        }
        if (m_last < declarations.size() && declarations[m_last].prefix == prefix) {
            if (declarations[m_last].uri != node.nsURI()) {
                Conflict(prefix);
            }
            return;
        }
        const std::size_t found = FindDeclaration(prefix);
        if (found < declarations.size()) {
            if (declarations[found].uri != node.nsURI()) {
                Conflict(prefix);
            }
            m_last = found;
            return;
        }
        m_last = declarations.size();
        declarations.push_back({prefix, node.nsURI()});
        if (!m_byPrefix.empty()) {
            m_byPrefix.emplace(prefix, m_last);
        } else if (declarations.size() > kLinearNameScan) {
            for (std::size_t i = 0; i < declarations.size(); ++i) {
                m_byPrefix.emplace(declarations[i].prefix, i);
            }
        }
    }

    // The index of the declaration of `prefix`, or declarations.size() when there is none.
    std::size_t FindDeclaration(std::string_view prefix) const {
        if (!m_byPrefix.empty()) {
            const auto found = m_byPrefix.find(prefix);
            return found == m_byPrefix.end() ? declarations.size() : found->second;
        }
        for (std::size_t i = 0; i < declarations.size(); ++i) {
            if (declarations[i].prefix == prefix) {
                return i;
            }
        }
        return declarations.size();
    }

    [[noreturn]] void Conflict(std::string_view prefix) {
        ThrowUnwritable("prefix '" + std::string(prefix) + "' names two namespaces");
    }

    void Body(const XmpNode& node, std::size_t depth) {
        // The writer recurses once per level. Every way of building a tree keeps to the bound;
        // this is the last guard should one ever miss it.
        if (depth > kMaxTreeDepth) {
            ThrowUnwritable("the tree is nested deeper than " + std::to_string(kMaxTreeDepth) +
                            " levels");
        }
        estimatedSize += 2 * node.name.size() + node.value.size() + depth + 16;
        for (const XmpNodePtr& qualifier : node.qualifiers) {
            Name(*qualifier, true);
            if (!qualifier->qualifiers.empty() || IsCompositeNode(*qualifier)) {
                if (IsLang(*qualifier)) {
                    ThrowUnwritable("xml:lang must be a simple value");
                }
            }
            Body(*qualifier, depth + 1);
        }
        if (IsArrayNode(node)) {
            for (const XmpNodePtr& item : node.children) {
                estimatedSize += depth + 16;
                Body(*item, depth + 1);
            }
        } else if (IsStructNode(node)) {
            for (const XmpNodePtr& field : node.children) {
                Name(*field, false);
                Body(*field, depth + 1);
            }
        }
    }

    std::size_t m_last = 0;
    std::unordered_map<std::string_view, std::size_t> m_byPrefix;
};

const char* ArrayElementName(const XmpNode& node) {
    if ((node.options & kXMP_PropArrayIsAlternate) != 0) {
        return "rdf:Alt";
    }
    return (node.options & kXMP_PropArrayIsOrdered) != 0 ? "rdf:Seq" : "rdf:Bag";
}

// A value that the compact form may write as an attribute.
bool IsAttributeValue(const XmpNode& node) {
    return !IsCompositeNode(node) && node.qualifiers.empty() &&
           (node.options & kXMP_PropValueIsURI) == 0;
}

class Writer {
public:
    Writer(std::string* out, bool compact) : m_out(*out), m_compact(compact) {}

    void Description(const Schema& schema) {
        Indent(2);
        m_out.append("<rdf:Description rdf:about=\"\"");
        for (const Declaration& declaration : schema.declarations) {
            m_out.append("\n    xmlns:");
            m_out.append(declaration.prefix);
            m_out.append("=\"");
            AppendEscapedAttribute(&m_out, declaration.uri);
            m_out.push_back('"');
        }
        std::vector<const XmpNode*> elements;
        ClearAttributeNames();
        for (const XmpNode* property : schema.properties) {
            if (m_compact && IsAttributeValue(*property) && NewAttribute(*property)) {
                m_out.append("\n    ");
                Attribute(property->name, property->value);
            } else {
                elements.push_back(property);
            }
        }
        if (elements.empty()) {
            m_out.append("/>\n");
            return;
        }
        m_out.append(">\n");
        for (const XmpNode* property : elements) {
            Node(*property, property->name, 3);
        }
        Indent(2);
        m_out.append("</rdf:Description>\n");
    }

private:
    void Indent(std::size_t depth) { m_out.append(depth, ' '); }

    void Attribute(std::string_view name, std::string_view value) {
        m_out.append(name);
        m_out.append("=\"");
        AppendEscapedAttribute(&m_out, value);
        m_out.push_back('"');
    }

    // Attribute names of the element being opened: a name may appear once.
    bool NewAttribute(const XmpNode& node) {
        const std::string_view name = node.name;
        if (!m_attributeSet.empty()) {
            return m_attributeSet.insert(name).second;
        }
        for (const std::string_view seen : m_attributeNames) {
            if (seen == name) {
                return false;
            }
        }
        m_attributeNames.push_back(name);
        if (m_attributeNames.size() > kLinearNameScan) {
            m_attributeSet.insert(m_attributeNames.begin(), m_attributeNames.end());
        }
        return true;
    }

    void ClearAttributeNames() {
        m_attributeNames.clear();
        m_attributeSet.clear();
    }

    void Open(std::string_view name, std::size_t depth, const XmpNode* lang) {
        Indent(depth);
        m_out.push_back('<');
        m_out.append(name);
        if (lang != nullptr) {
            m_out.push_back(' ');
            Attribute("xml:lang", lang->value);
        }
    }

    void Close(std::string_view name, std::size_t depth) {
        Indent(depth);
        m_out.append("</");
        m_out.append(name);
        m_out.append(">\n");
    }

    // A property, field, item or qualifier, written under `name`.
    void Node(const XmpNode& node, std::string_view name, std::size_t depth) {
        const XmpNode* lang = nullptr;
        bool otherQualifiers = false;
        for (const XmpNodePtr& qualifier : node.qualifiers) {
            if (IsLang(*qualifier)) {
                lang = lang == nullptr ? qualifier.get() : lang;
            } else {
                otherQualifiers = true;
            }
        }
        if (!otherQualifiers) {
            Value(node, name, depth, lang);
            return;
        }
        // Value form: the value moves into rdf:value, the qualifiers become its siblings.
        Open(name, depth, lang);
        m_out.append(" rdf:parseType=\"Resource\">\n");
        Value(node, "rdf:value", depth + 1, nullptr);
        for (const XmpNodePtr& qualifier : node.qualifiers) {
            if (!IsLang(*qualifier)) {
                Node(*qualifier, qualifier->name, depth + 1);
            }
        }
        Close(name, depth);
    }

    // The node's value, without its qualifiers (but for xml:lang, given as `lang`).
    void Value(const XmpNode& node, std::string_view name, std::size_t depth, const XmpNode* lang) {
        Open(name, depth, lang);
        if (IsArrayNode(node)) {
            const char* arrayName = ArrayElementName(node);
            if (node.children.empty()) {
                m_out.append(">\n");
                Indent(depth + 1);
                m_out.push_back('<');
                m_out.append(arrayName);
                m_out.append("/>\n");
            } else {
                m_out.append(">\n");
                Indent(depth + 1);
                m_out.push_back('<');
                m_out.append(arrayName);
                m_out.append(">\n");
                for (const XmpNodePtr& item : node.children) {
                    Node(*item, "rdf:li", depth + 2);
                }
                Close(arrayName, depth + 1);
            }
            Close(name, depth);
        } else if (IsStructNode(node)) {
            Struct(node, name, depth, lang != nullptr);
        } else if ((node.options & kXMP_PropValueIsURI) != 0) {
            m_out.append(" rdf:resource=\"");
            AppendEscapedAttribute(&m_out, node.value);
            m_out.append("\"/>\n");
        } else if (node.value.empty()) {
            m_out.append("/>\n");
        } else {
            m_out.push_back('>');
            AppendEscapedText(&m_out, node.value);
            m_out.append("</");
            m_out.append(name);
            m_out.append(">\n");
        }
    }

    // The element is open ("<name" written). `qualified`: it carries xml:lang, which rules out
    // field attributes (a reader could not tell whose language it is).
    void Struct(const XmpNode& node, std::string_view name, std::size_t depth, bool qualified) {
        std::vector<const XmpNode*> elements;
        std::vector<const XmpNode*> attributes;
        ClearAttributeNames();
        for (const XmpNodePtr& field : node.children) {
            if (m_compact && !qualified && IsAttributeValue(*field) && NewAttribute(*field)) {
                attributes.push_back(field.get());
            } else {
                elements.push_back(field.get());
            }
        }
        if (attributes.empty()) {
            m_out.append(" rdf:parseType=\"Resource\"");
            if (elements.empty()) {
                m_out.append("/>\n");
                return;
            }
            m_out.append(">\n");
            for (const XmpNode* field : elements) {
                Node(*field, field->name, depth + 1);
            }
            Close(name, depth);
            return;
        }
        if (elements.empty()) {
            // An empty property element with property attributes is a struct of those fields.
            for (const XmpNode* field : attributes) {
                m_out.push_back(' ');
                Attribute(field->name, field->value);
            }
            m_out.append("/>\n");
            return;
        }
        // Attributes and elements together need a node element of their own.
        m_out.append(">\n");
        Indent(depth + 1);
        m_out.append("<rdf:Description");
        for (const XmpNode* field : attributes) {
            m_out.push_back(' ');
            Attribute(field->name, field->value);
        }
        m_out.append(">\n");
        for (const XmpNode* field : elements) {
            Node(*field, field->name, depth + 2);
        }
        Close("rdf:Description", depth + 1);
        Close(name, depth);
    }

    std::string& m_out;
    bool m_compact;
    std::vector<std::string_view> m_attributeNames;
    std::unordered_set<std::string_view> m_attributeSet;
};

} // namespace

void WriteRdf(const XmpNode& root, XMP_OptionBits options, std::string* out) {
    // 0x80 asks for the canonical (non-compact) form, which is this writer's default.
    constexpr XMP_OptionBits kCanonical = 0x80;
    constexpr XMP_OptionBits kKnown =
        kXMP_OmitPacketWrapper | kXMP_ReadOnlyPacket | kXMP_UseCompactFormat | kCanonical;
    if ((options & ~kKnown) != 0) {
        throw XMP_Error(kXMPErr_BadOptions, "Unknown serialization option bits");
    }
    if ((options & kXMP_UseCompactFormat) != 0 && (options & kCanonical) != 0) {
        throw XMP_Error(kXMPErr_BadOptions, "Compact and canonical forms exclude each other");
    }
    const bool wrapper = (options & kXMP_OmitPacketWrapper) == 0;

    // Namespaces of the top-level properties, in order of first appearance. Interned URIs are
    // one text per namespace, so the text's address names the namespace.
    std::vector<Schema> schemas;
    std::unordered_map<const std::string*, std::size_t> schemaOf;
    for (const XmpNodePtr& property : root.children) {
        const auto [entry, added] = schemaOf.emplace(&property->nsURI().str(), schemas.size());
        if (added) {
            schemas.emplace_back();
        }
        schemas[entry->second].properties.push_back(property.get());
    }
    std::size_t estimate = 512 + (wrapper ? kPaddingLines * kPaddingLineLength : 0);
    for (Schema& schema : schemas) {
        Survey survey;
        for (const XmpNode* property : schema.properties) {
            survey.Property(*property);
        }
        estimate += survey.estimatedSize;
        schema.declarations = std::move(survey.declarations);
    }

    std::string text;
    text.reserve(estimate);
    if (wrapper) {
        text.append(kPacketHeader);
    }
    text.append("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"");
    text.append(kToolkitName);
    text.append("\">\n <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n");
    Writer writer(&text, (options & kXMP_UseCompactFormat) != 0);
    if (schemas.empty()) {
        text.append("  <rdf:Description rdf:about=\"\"/>\n");
    }
    for (const Schema& schema : schemas) {
        writer.Description(schema);
    }
    text.append(" </rdf:RDF>\n</x:xmpmeta>\n");
    if (wrapper) {
        const bool readOnly = (options & kXMP_ReadOnlyPacket) != 0;
        if (!readOnly) {
            for (int line = 0; line < kPaddingLines; ++line) {
                text.append(kPaddingLineLength - 1, ' ');
                text.push_back('\n');
            }
        }
        text.append(readOnly ? "<?xpacket end=\"r\"?>" : "<?xpacket end=\"w\"?>");
    }
    *out = std::move(text);
}

} // namespace detail

void SXMPMeta::SerializeToString(std::string* rdf, XMP_OptionBits options) const {
    if (rdf == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, "Null output string");
    }
    detail::WriteRdf(*detail::MetaAccess::Object(*this).root, options, rdf);
}

} // namespace orvtemporalxmp
