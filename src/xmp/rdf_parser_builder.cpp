/*
 * Builds the property tree from start tags, text and end tags that RdfParser passes on in document
 * order. A stack of frames mirrors the open elements, and the kind of the innermost frame decides
 * what a start tag or text may mean and which error refuses it. Child nodes gather in plain
 * vectors while an element is open and move into their node when it ends, the point where structs
 * with RDF fields and language alternatives get their final form. Top-level properties of all
 * rdf:Description elements gather in one list, which TakeTree hangs under the root once the
 * document is over.
 */
#include "xmp/rdf_parser_builder.h"

#include "xmp/xml_text.h"

#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <utility>

namespace orvtemporalxmp::detail {

namespace {

constexpr std::string_view kRdfURI{kXMP_NS_RDF};
constexpr std::string_view kXmlURI{kXMP_NS_XML};
constexpr std::string_view kMetaURI{kXMP_NS_Meta};

// The bits that give a value its shape. FinishStruct swaps them as one set when a node takes over
// the shape of its rdf:value, so a shape bit missing here would keep its old state there.
constexpr XMP_OptionBits kFormBits = kXMP_PropValueIsURI | kXMP_PropValueIsStruct |
                                     kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered |
                                     kXMP_PropArrayIsAlternate | kXMP_PropArrayIsAltText;
// A node with neither bit is a simple value, which is what a language alternative asks of its
// items.
constexpr XMP_OptionBits kCompositeBits = kXMP_PropValueIsStruct | kXMP_PropValueIsArray;

// Below this many fields a linear scan finds duplicates faster than a hash set; above it the
// set keeps a hostile struct with many thousand fields from costing quadratic time.
constexpr std::size_t kLinearDuplicateScan = 16;

// Messages of the RDF checks, each written once.
constexpr const char* kErrWrongRoot = "The root element must be x:xmpmeta or rdf:RDF";
constexpr const char* kErrOutsideRdf = "Only rdf:RDF may appear inside x:xmpmeta";
constexpr const char* kErrSecondRdf = "More than one rdf:RDF element";
constexpr const char* kErrTopNotDescription =
    "Only rdf:Description elements may appear inside rdf:RDF";
constexpr const char* kErrAboutMismatch =
    "The rdf:Description elements describe different resources (rdf:about differs)";
constexpr const char* kErrNoNamespace = "Name is not in a namespace";
constexpr const char* kErrRdfAttributeHere = "RDF attribute is not allowed here";
constexpr const char* kErrRdfElementHere = "RDF element is not allowed here";
constexpr const char* kErrXmlName = "Names of the xml namespace cannot be properties";
constexpr const char* kErrNodeId = "rdf:nodeID is not supported: XMP properties form a tree";
constexpr const char* kErrTwoNodeNames =
    "A node element takes only one of rdf:about, rdf:ID and rdf:nodeID";
constexpr const char* kErrParseType = "Only rdf:parseType=\"Resource\" is supported";
constexpr const char* kErrParseTypeAttributes =
    "An element with rdf:parseType=\"Resource\" cannot carry property attributes";
constexpr const char* kErrResourceAndValue =
    "rdf:resource and rdf:value cannot both be given for one property";
constexpr const char* kErrMustBeEmpty =
    "A property element with rdf:resource, rdf:value or property attributes must be empty";
constexpr const char* kErrMixedContent = "Text and elements are mixed in a property element";
constexpr const char* kErrTwoNodeElements = "A property element can hold only one node element";
constexpr const char* kErrNotLi = "Array items must be rdf:li elements";
constexpr const char* kErrArrayAttributes = "rdf:Bag, rdf:Seq and rdf:Alt take no attributes";
constexpr const char* kErrStrayText = "Text is not allowed here";
constexpr const char* kErrDuplicateProperty = "Duplicate property or struct field";
constexpr const char* kErrDuplicateQualifier = "Duplicate qualifier";

// The prefix wins over the URI: prefix "ex" and local name "unit" give "ex:unit", the same name
// without a prefix but with URI "urn:x" gives "{urn:x}unit", and a name with neither shows its
// local part alone.
std::string DisplayName(const XmlName& name) {
    std::string shown;
    if (!name.prefix.empty()) {
        shown.append(name.prefix).append(1, ':');
    } else if (!name.uri.empty()) {
        shown.append(1, '{').append(name.uri).append(1, '}');
    }
    shown.append(name.local);
    return shown;
}

// The message carries no position. RdfParser::State catches the error around each builder call and
// adds the line and column itself, so a position written here would appear twice.
[[noreturn]] void Fail(int id, const char* what) {
    throw XMP_Error(id, what);
}

[[noreturn]] void Fail(int id, const char* what, std::string_view subject) {
    std::string message(what);
    message.append(": ").append(subject);
    throw XMP_Error(id, std::move(message));
}

[[noreturn]] void Fail(int id, const char* what, const XmlName& name) {
    Fail(id, what, DisplayName(name));
}

bool IsLangQualifier(const XmpNode& node) {
    return node.nsURI() == kXmlURI && LocalNameOf(node) == "lang";
}

bool IsTypeQualifier(const XmpNode& node) {
    return node.nsURI() == kRdfURI && LocalNameOf(node) == "type";
}

// Fails on the first name that occurs twice among `nodes`.
void CheckDistinctNames(const std::vector<XmpNodePtr>& nodes, const char* what) {
    // With 16 nodes the pairwise scan makes at most 120 comparisons; from 17 nodes on the set
    // takes over.
    if (nodes.size() <= kLinearDuplicateScan) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            for (std::size_t j = i + 1; j < nodes.size(); ++j) {
                if (nodes[i]->name == nodes[j]->name) {
                    Fail(kXMPErr_BadXMP, what, nodes[i]->name);
                }
            }
        }
        return;
    }
    // The set holds views of the names, not copies, so the nodes must keep their names while it is
    // in use.
    std::unordered_set<std::string_view> seen;
    seen.reserve(nodes.size());
    for (const XmpNodePtr& node : nodes) {
        if (!seen.insert(node->name).second) {
            Fail(kXMPErr_BadXMP, what, node->name);
        }
    }
}

// Puts `qualifiers` on `owner`, xml:lang first, and sets the owner's summary bits.
void SetQualifiers(XmpNode& owner, std::vector<XmpNodePtr> qualifiers) {
    // The other qualifiers keep their order: a, xml:lang, b becomes xml:lang, a, b.
    std::stable_partition(qualifiers.begin(), qualifiers.end(),
                          [](const XmpNodePtr& q) { return IsLangQualifier(*q); });
    // Checked before the owner is touched, so a duplicate leaves its old qualifiers and bits as
    // they were.
    CheckDistinctNames(qualifiers, kErrDuplicateQualifier);
    // The new list replaces the old one, so the summary is worked out afresh. A caller that means
    // to add a qualifier must pass the present ones along with it, as StartNodeElement and
    // FinishStruct do.
    owner.options &= ~(kXMP_PropHasQualifiers | kXMP_PropHasLang | kXMP_PropHasType);
    for (const XmpNodePtr& qualifier : qualifiers) {
        // Some of these nodes began as struct fields and get the qualifier bit only here.
        qualifier->options |= kXMP_PropIsQualifier;
        if (IsLangQualifier(*qualifier)) {
            owner.options |= kXMP_PropHasLang;
        } else if (IsTypeQualifier(*qualifier)) {
            owner.options |= kXMP_PropHasType;
        }
    }
    if (!qualifiers.empty()) {
        owner.options |= kXMP_PropHasQualifiers;
    }
    owner.qualifiers = std::move(qualifiers);
}

XmpNodePtr MakeNode(NodeArena& arena, const PropertyName& name, std::string_view value) {
    XmpNodePtr node = arena.MakeNode();
    node->name = name.qualified;
    // Most nodes start empty, and assigning nothing would still cost a call.
    if (!value.empty()) {
        arena.AssignText(node->value, value);
    }
    return node;
}

// The item name is built once, in the RdfTreeBuilder constructor, and handed to each item from
// there.
XmpNodePtr MakeItem(NodeArena& arena, const NodeName& itemName) {
    XmpNodePtr node = arena.MakeNode();
    node->name = itemName;
    return node;
}

// An rdf:Alt whose items are all simple values with xml:lang is a language alternative.
void MarkLanguageAlternative(XmpNode& array) {
    // An empty rdf:Alt has to be turned away here, since all_of answers true for an empty range
    // and would mark it as a language alternative.
    if ((array.options & kXMP_PropArrayIsAlternate) == 0 || array.children.empty()) {
        return;
    }
    const bool allLang =
        std::all_of(array.children.begin(), array.children.end(), [](const XmpNodePtr& item) {
            // The items' own elements have closed by the time the array ends, so their bits are
            // final. One item without xml:lang, or one that is a struct or an array, leaves the
            // whole array a plain alternative.
            return (item->options & kCompositeBits) == 0 && (item->options & kXMP_PropHasLang) != 0;
        });
    if (allLang) {
        array.options |= kXMP_PropArrayIsAltText;
    }
}

} // namespace

RdfTreeBuilder::RdfTreeBuilder() : m_root(NewNode()), m_itemName(kArrayItemName) {}

// Opens a frame for an element, reusing the one left at this depth by an earlier element. Frames
// are held by pointer, so m_top and references to outer frames stay valid when m_frames grows.
RdfTreeBuilder::Frame& RdfTreeBuilder::Push(FrameKind kind, XmpNode* node) {
    // True only when the stack gets deeper than ever before: with three frames made and three
    // open, a fourth is allocated; after it closes, the next element at that depth takes it again.
    if (m_depth == m_frames.size()) {
        m_frames.push_back(std::make_unique<Frame>());
    }
    Frame& frame = *m_frames[m_depth++];
    // Not lowered when elements close: RdfParser::Finish reads the peak to decide whether the
    // finished tree has to be measured.
    m_deepest = m_depth > m_deepest ? m_depth : m_deepest;
    m_top = &frame;
    frame.kind = kind;
    frame.content = Content::Open;
    frame.node = node;
    // Clearing keeps the vectors' capacity for the next element at this depth.
    frame.children.clear();
    frame.fieldNames.clear();
    // A set left over from an earlier element would make its field names count as duplicates in
    // this one.
    frame.wideFieldNames.reset();
    return frame;
}

// Decides what an element is from the frame it sits in, then opens its frame directly or through
// one of the Start methods. The Fail calls do not return, so a refused element opens no frame.
void RdfTreeBuilder::StartElement(const XmlName& name, const XmlAttribute* attributes,
                                  std::size_t count) {
    if (m_depth == 0) {
        if (name.Is(kRdfURI, "RDF")) {
            m_sawRdf = true;
            Push(FrameKind::Rdf, nullptr);
            return;
        }
        if (name.uri == kMetaURI && (name.local == "xmpmeta" || name.local == "xapmeta")) {
            Push(FrameKind::Wrapper, nullptr);
            return;
        }
        Fail(kXMPErr_BadXMP, kErrWrongRoot, name);
    }
    Frame& parent = *m_top;
    // Property elements and node elements alternate: for an rdf:Description holding ex:names,
    // rdf:Bag and rdf:li, the frames are TopDescription, Property, ArrayNode and Property again.
    switch (parent.kind) {
    case FrameKind::Wrapper:
        if (!name.Is(kRdfURI, "RDF")) {
            Fail(kXMPErr_BadXMP, kErrOutsideRdf, name);
        }
        // The flag stays set after rdf:RDF closes, which is how a second one beside it in the
        // wrapper is caught.
        if (m_sawRdf) {
            Fail(kXMPErr_BadXMP, kErrSecondRdf);
        }
        m_sawRdf = true;
        Push(FrameKind::Rdf, nullptr);
        return;
    case FrameKind::Rdf:
        StartInRdf(name, attributes, count);
        return;
    case FrameKind::ArrayNode:
        if (!name.Is(kRdfURI, "li")) {
            Fail(kXMPErr_BadRDF, kErrNotLi, name);
        }
        StartProperty(parent, name, attributes, count);
        return;
    case FrameKind::TopDescription:
    case FrameKind::StructNode:
        StartProperty(parent, name, attributes, count);
        return;
    case FrameKind::Property:
        StartNodeElement(parent, name, attributes, count);
        return;
    }
}

void RdfTreeBuilder::StartInRdf(const XmlName& name, const XmlAttribute* attributes,
                                std::size_t count) {
    if (!name.Is(kRdfURI, "Description")) {
        Fail(kXMPErr_BadRDF, kErrTopNotDescription, name);
    }
    // Each top-level rdf:Description stands for the same root node, so their properties end up
    // side by side under it.
    Frame& frame = Push(FrameKind::TopDescription, m_root.get());
    ReadDescriptionAttributes(frame, attributes, count, true);
}

// Adds an empty node for a struct field or top-level property and returns it for the caller to
// fill. The reference is to the node, not to its handle in the vector, so it outlives later growth
// of that vector.
XmpNode& RdfTreeBuilder::AddField(Frame& container, const XmlName& name) {
    // The duplicate checks below compare addresses, so they rely on PropertyOf giving one and the
    // same entry for equal names.
    const PropertyName& property = m_names.PropertyOf(name);
    std::vector<XmpNodePtr>& fields = ChildrenOf(container);
    if (container.kind == FrameKind::TopDescription) {
        // Several rdf:Description elements share one subject, so duplicates are looked for
        // across all of them.
        if (!m_topLevelNames.insert(&property).second) {
            Fail(kXMPErr_BadXMP, kErrDuplicateProperty, name);
        }
    } else if (container.wideFieldNames) {
        if (!container.wideFieldNames->insert(&property).second) {
            Fail(kXMPErr_BadXMP, kErrDuplicateProperty, name);
        }
    } else {
        std::vector<const PropertyName*>& names = container.fieldNames;
        if (std::find(names.begin(), names.end(), &property) != names.end()) {
            Fail(kXMPErr_BadXMP, kErrDuplicateProperty, name);
        }
        names.push_back(&property);
        // The 16th name builds the set from all names so far; from the 17th field on the set alone
        // is consulted and fieldNames no longer grows.
        if (names.size() >= kLinearDuplicateScan) {
            container.wideFieldNames = std::make_unique<std::unordered_set<const PropertyName*>>(
                names.begin(), names.end());
        }
    }
    fields.push_back(MakeNode(m_arena, property, {}));
    return *fields.back();
}

// Turns the attributes of a node element into fields of its container. The first pass refuses what
// is not allowed and finds xml:lang; the second makes the fields. Two passes are needed because
// xml:lang may stand after the attributes whose language it gives.
void RdfTreeBuilder::ReadDescriptionAttributes(Frame& container, const XmlAttribute* attributes,
                                               std::size_t count, bool topLevel) {
    const XmlAttribute* lang = nullptr;
    // A node is named one way or not at all: RDF/XML gives no meaning to a node that is both
    // a URI (rdf:about or rdf:ID) and a blank node (rdf:nodeID), or two URIs at once.
    bool named = false;
    for (std::size_t i = 0; i < count; ++i) {
        const XmlAttribute& attribute = attributes[i];
        if (attribute.name->uri == kRdfURI) {
            const std::string_view local = attribute.name->local;
            if (local == "about" || local == "ID" || local == "nodeID") {
                if (named) {
                    Fail(kXMPErr_BadRDF, kErrTwoNodeNames, *attribute.name);
                }
                named = true;
            }
            if (local == "about") {
                // rdf:about="" means "this document"; a named subject must be the same in every
                // rdf:Description, since XMP describes one resource.
                if (topLevel && !attribute.value.empty()) {
                    // Empty subjects are not compared: "", "a", "" over three elements passes,
                    // while "a" followed by "b" fails.
                    if (m_about.empty()) {
                        m_about.assign(attribute.value);
                    } else if (m_about != attribute.value) {
                        Fail(kXMPErr_BadXMP, kErrAboutMismatch);
                    }
                }
            } else if (local == "ID" || local == "nodeID") {
                // Names of the RDF node itself: they have no place in the property tree, and
                // no property element may refer to them (rdf:nodeID there is refused).
            } else if (!topLevel && (local == "value" || local == "type")) {
                // Fields of the struct; FinishStruct gives them their meaning.
            } else {
                Fail(kXMPErr_BadRDF, kErrRdfAttributeHere, *attribute.name);
            }
        } else if (attribute.name->uri == kXmlURI) {
            if (attribute.name->local == "lang") {
                lang = &attribute;
            }
        } else if (attribute.name->uri.empty()) {
            Fail(kXMPErr_BadRDF, kErrNoNamespace, *attribute.name);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const XmlAttribute& attribute = attributes[i];
        // At the top level this cannot be true, since the first pass has already refused rdf:value
        // and rdf:type there.
        const bool rdfField = attribute.name->uri == kRdfURI &&
                              (attribute.name->local == "value" || attribute.name->local == "type");
        if ((attribute.name->uri == kRdfURI && !rdfField) || attribute.name->uri == kXmlURI) {
            continue;
        }
        XmpNode& field = AddField(container, *attribute.name);
        m_arena.AssignText(field.value, attribute.value);
        // The type is marked as a URI now, and keeps that mark when FinishStruct turns the field
        // into a qualifier.
        if (rdfField && attribute.name->local == "type") {
            field.options |= kXMP_PropValueIsURI;
        }
        // xml:lang on a node element gives the language of its property attributes.
        if (lang != nullptr && !rdfField) {
            SetQualifiers(field, {MakeNode(m_arena, m_names.PropertyOf(*lang->name), lang->value)});
        }
    }
}

// Opens a property element or an array item. The attributes are sorted and checked for conflicts
// first; then the node is made, and the attributes decide whether it is a struct, a value that is
// already complete, or still open to text or a node element.
void RdfTreeBuilder::StartProperty(Frame& parent, const XmlName& name,
                                   const XmlAttribute* attributes, std::size_t count) {
    // An item skips the name checks, which would refuse rdf:li; StartElement has let no other name
    // through to an array.
    const bool isItem = parent.kind == FrameKind::ArrayNode;
    if (!isItem) {
        if (name.uri.empty()) {
            Fail(kXMPErr_BadRDF, kErrNoNamespace, name);
        }
        // rdf:value and rdf:type inside a struct turn it into a qualified or typed value when
        // it closes; every other RDF name is syntax, not a property.
        if (name.uri == kRdfURI && !(parent.kind == FrameKind::StructNode &&
                                     (name.local == "value" || name.local == "type"))) {
            Fail(kXMPErr_BadRDF, kErrRdfElementHere, name);
        }
        if (name.uri == kXmlURI) {
            Fail(kXMPErr_BadRDF, kErrXmlName, name);
        }
    }

    const XmlAttribute* lang = nullptr;
    const XmlAttribute* parseType = nullptr;
    const XmlAttribute* resource = nullptr;
    const XmlAttribute* value = nullptr;
    // Counts the attributes that are neither RDF syntax nor in the xml namespace. Without
    // rdf:resource or rdf:value, a count above zero makes the element a struct.
    std::size_t propertyAttributes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const XmlAttribute& attribute = attributes[i];
        if (attribute.name->uri == kRdfURI) {
            const std::string_view local = attribute.name->local;
            if (local == "ID" || local == "datatype") {
                // The statement's name and a literal's datatype: XMP values are plain text.
            } else if (local == "parseType") {
                parseType = &attribute;
            } else if (local == "resource") {
                resource = &attribute;
            } else if (local == "value") {
                value = &attribute;
            } else if (local == "nodeID") {
                Fail(kXMPErr_BadRDF, kErrNodeId);
            } else {
                Fail(kXMPErr_BadRDF, kErrRdfAttributeHere, *attribute.name);
            }
        } else if (attribute.name->uri == kXmlURI) {
            if (attribute.name->local == "lang") {
                lang = &attribute;
            }
        } else if (attribute.name->uri.empty()) {
            Fail(kXMPErr_BadRDF, kErrNoNamespace, *attribute.name);
        } else {
            ++propertyAttributes;
        }
    }
    if (parseType != nullptr) {
        if (parseType->value != "Resource") {
            Fail(kXMPErr_BadRDF, kErrParseType, parseType->value);
        }
        // xml:lang and rdf:ID remain allowed beside rdf:parseType, as neither is counted here.
        if (resource != nullptr || value != nullptr || propertyAttributes != 0) {
            Fail(kXMPErr_BadRDF, kErrParseTypeAttributes, name);
        }
    }
    if (resource != nullptr && value != nullptr) {
        Fail(kXMPErr_BadRDF, kErrResourceAndValue, name);
    }

    XmpNode* node = nullptr;
    if (isItem) {
        std::vector<XmpNodePtr>& items = ChildrenOf(parent);
        items.push_back(MakeItem(m_arena, m_itemName));
        node = items.back().get();
    } else {
        node = &AddField(parent, name);
    }
    // Gathered first and set in one call at the end, because SetQualifiers replaces the whole
    // list.
    std::vector<XmpNodePtr> qualifiers;
    if (lang != nullptr) {
        qualifiers.push_back(MakeNode(m_arena, m_names.PropertyOf(*lang->name), lang->value));
    }
    // The frame must exist before the attributes are turned into fields below, since AddField
    // records their names in it.
    Frame& frame = Push(FrameKind::Property, node);

    if (parseType != nullptr) {
        node->options |= kXMP_PropValueIsStruct;
        // One element plays both parts here, the property and the struct inside it, so its child
        // elements are read as fields at once.
        frame.kind = FrameKind::StructNode;
    } else if (resource != nullptr || value != nullptr) {
        // A value given in an attribute; the other attributes qualify it.
        frame.content = Content::MustBeEmpty;
        if (resource != nullptr) {
            m_arena.AssignText(node->value, resource->value);
            node->options |= kXMP_PropValueIsURI;
        } else {
            m_arena.AssignText(node->value, value->value);
        }
        // An element ex:size with rdf:value="5" and ex:unit="cm" becomes the simple value "5" with
        // the qualifier ex:unit.
        for (std::size_t i = 0; i < count; ++i) {
            const XmlAttribute& attribute = attributes[i];
            if (attribute.name->uri != kRdfURI && attribute.name->uri != kXmlURI) {
                qualifiers.push_back(
                    MakeNode(m_arena, m_names.PropertyOf(*attribute.name), attribute.value));
            }
        }
    } else if (propertyAttributes != 0) {
        // An empty element whose attributes are the fields of a struct.
        frame.content = Content::MustBeEmpty;
        // Without rdf:value the same ex:unit="cm" is a field instead, and ex:size becomes a
        // struct. The frame keeps the Property kind, so FinishStruct is not run on it.
        node->options |= kXMP_PropValueIsStruct;
        for (std::size_t i = 0; i < count; ++i) {
            const XmlAttribute& attribute = attributes[i];
            if (attribute.name->uri != kRdfURI && attribute.name->uri != kXmlURI) {
                m_arena.AssignText(AddField(frame, *attribute.name).value, attribute.value);
            }
        }
    }
    if (!qualifiers.empty()) {
        SetQualifiers(*node, std::move(qualifiers));
    }
}

// Reads the element inside a property. It makes no node for itself but gives the property's own
// node its form, so a property, its rdf:Bag and an rdf:li make two levels of nodes, not three.
void RdfTreeBuilder::StartNodeElement(Frame& parent, const XmlName& name,
                                      const XmlAttribute* attributes, std::size_t count) {
    if (parent.content == Content::MustBeEmpty) {
        Fail(kXMPErr_BadRDF, kErrMustBeEmpty, name);
    }
    if (parent.content == Content::NodeElement) {
        Fail(kXMPErr_BadRDF, kErrTwoNodeElements, name);
    }
    XmpNode& owner = *parent.node;
    // Text in front of this element was stored as the property's value, since it could still have
    // been one. Indentation is dropped here; anything else means text and elements are mixed.
    if (!IsXmlWhitespace(owner.value)) {
        Fail(kXMPErr_BadRDF, kErrMixedContent, name);
    }
    owner.value.clear();
    // From here on Text refuses anything but whitespace in this property, and a second node
    // element fails above.
    parent.content = Content::NodeElement;

    if (name.uri == kRdfURI) {
        XMP_OptionBits arrayForm = 0;
        if (name.local == "Bag") {
            arrayForm = kXMP_PropValueIsArray;
        } else if (name.local == "Seq") {
            arrayForm = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered;
        } else if (name.local == "Alt") {
            arrayForm = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered | kXMP_PropArrayIsAlternate;
        } else if (name.local != "Description") {
            Fail(kXMPErr_BadRDF, kErrRdfElementHere, name);
        }
        if (arrayForm != 0) {
            // This includes xml:lang, which is accepted on the property element or on an item but
            // not on the array element.
            if (count != 0) {
                Fail(kXMPErr_BadRDF, kErrArrayAttributes, *attributes[0].name);
            }
            owner.options |= arrayForm;
            Push(FrameKind::ArrayNode, &owner);
            return;
        }
        owner.options |= kXMP_PropValueIsStruct;
        Frame& frame = Push(FrameKind::StructNode, &owner);
        ReadDescriptionAttributes(frame, attributes, count, false);
        return;
    }
    if (name.uri.empty()) {
        Fail(kXMPErr_BadRDF, kErrNoNamespace, name);
    }
    // A typed node element: a struct whose type is the element's name.
    owner.options |= kXMP_PropValueIsStruct;
    // Read back because SetQualifiers replaces the list: an xml:lang from the property element
    // would otherwise be lost.
    std::vector<XmpNodePtr> qualifiers = owner.qualifiers.ToVector();
    // The type is the namespace URI and the local name run together: "urn:x:" and "Person" give
    // "urn:x:Person".
    std::string typeURI(name.uri);
    typeURI.append(name.local);
    const XmlName rdfType{kRdfURI, "type", "rdf"};
    qualifiers.push_back(MakeNode(m_arena, m_names.PropertyOf(rdfType), typeURI));
    qualifiers.back()->options |= kXMP_PropValueIsURI;
    SetQualifiers(owner, std::move(qualifiers));
    Frame& frame = Push(FrameKind::StructNode, &owner);
    ReadDescriptionAttributes(frame, attributes, count, false);
}

void RdfTreeBuilder::Text(std::string_view text) {
    // No element is open, so the text lies outside the root element and belongs to no property.
    if (m_top == nullptr) {
        return;
    }
    Frame& frame = *m_top;
    // Whitespace is kept here, because a property holding nothing but spaces has them as its
    // value.
    if (frame.kind == FrameKind::Property && frame.content == Content::Open) {
        // A value nearly always comes in one piece; a second one moves it to a block that
        // grows.
        CompactText& value = frame.node->value;
        // Text arriving as "a", "&" and "b" is assigned once and appended twice, giving "a&b".
        if (value.empty()) {
            m_arena.AssignText(value, text);
        } else {
            value.append(text);
        }
        return;
    }
    if (IsXmlWhitespace(text)) {
        return;
    }
    if (frame.kind == FrameKind::Property) {
        Fail(kXMPErr_BadRDF,
             frame.content == Content::MustBeEmpty ? kErrMustBeEmpty : kErrMixedContent);
    }
    Fail(kXMPErr_BadRDF, kErrStrayText);
}

// Closes the innermost element. It must be matched by an earlier StartElement that succeeded,
// since m_top is used unchecked.
void RdfTreeBuilder::EndElement() {
    Frame& frame = *m_top;
    // The test does more than save a call. Wrapper and rdf:RDF frames have no node to reach
    // through, and a property filled by a node element has its children in place already, which
    // moving an empty list over them would wipe out. The move comes first because the finishing
    // steps below read the node's children.
    if (!frame.children.empty()) {
        frame.node->children.MoveFrom(frame.children, &m_arena);
    }
    if (frame.kind == FrameKind::StructNode) {
        FinishStruct(*frame.node);
    } else if (frame.kind == FrameKind::ArrayNode) {
        MarkLanguageAlternative(*frame.node);
    }
    --m_depth;
    // The closed frame stays in m_frames for Push to reuse.
    m_top = m_depth == 0 ? nullptr : m_frames[m_depth - 1].get();
}

// Gives rdf:value and rdf:type their meaning once all fields of a struct are known. A struct with
// rdf:value "5" and ex:unit "cm" stops being a struct: its node becomes the simple value "5" with
// the qualifier ex:unit, and the rdf:value node drops out of the tree. Inner structs have closed
// earlier, so a nested rdf:value is already resolved.
void RdfTreeBuilder::FinishStruct(XmpNode& node) {
    const bool hasRdfField =
        std::any_of(node.children.begin(), node.children.end(),
                    [](const XmpNodePtr& field) { return field->nsURI() == kRdfURI; });
    if (!hasRdfField) {
        return;
    }
    XmpNodePtr valueNode;
    std::vector<XmpNodePtr> fields;
    std::vector<XmpNodePtr> qualifiers = node.qualifiers.ToVector();
    for (const XmpNodePtr& field : node.children) {
        if (field->nsURI() != kRdfURI) {
            fields.push_back(field);
        } else if (LocalNameOf(*field) == "value") {
            // There is at most one, as AddField refuses a second field of the same name.
            valueNode = field;
        } else {
            // This can only be rdf:type, since other RDF names were refused before they became
            // fields.
            qualifiers.push_back(field);
        }
    }
    if (valueNode == nullptr) {
        // Only an rdf:type: the struct stays a struct and carries its type as a qualifier.
        node.children = std::move(fields);
        SetQualifiers(node, std::move(qualifiers));
        return;
    }
    // A qualified value: rdf:value is the value, every other field qualifies it.
    qualifiers.insert(qualifiers.end(), valueNode->qualifiers.begin(), valueNode->qualifiers.end());
    // The list now joins the node's own qualifiers, those of rdf:value and the remaining fields. A
    // name found in two of these, such as xml:lang on both the property and its rdf:value, fails
    // as a duplicate in SetQualifiers.
    qualifiers.insert(qualifiers.end(), std::make_move_iterator(fields.begin()),
                      std::make_move_iterator(fields.end()));
    node.value = std::move(valueNode->value);
    // This replaces the list that held the rdf:value node; the handle in valueNode keeps that node
    // alive while its contents are taken.
    node.children = std::move(valueNode->children);
    // The struct bit goes and the shape of rdf:value comes in, such as the array bits of an
    // rdf:Bag, while the node's other bits stay. The qualifier bits are worked out by the call
    // that follows.
    node.options = (node.options & ~kFormBits) | (valueNode->options & kFormBits);
    SetQualifiers(node, std::move(qualifiers));
}

// To be called once, after the last element has ended: it gives the root away, and the builder has
// no other to attach properties to.
XmpNodePtr RdfTreeBuilder::TakeTree() {
    m_root->children.MoveFrom(m_topLevel);
    return std::move(m_root);
}

} // namespace orvtemporalxmp::detail
