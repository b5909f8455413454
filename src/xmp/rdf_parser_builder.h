// Turns the element events of an RDF/XML document into an XMP property tree.
//
// The builder sees one element at a time, never the whole document, so it keeps a stack of
// open elements. What an element means depends on where it stands:
//
//   x:xmpmeta ─ rdf:RDF ─ rdf:Description ─ property element ─ node element ─ ...
//   (optional)            (one or more,       (a top-level       (rdf:Bag/Seq/Alt holding
//                          all about one       property)          rdf:li items, or
//                          resource)                              rdf:Description: a struct)
//
// A property element's form is fixed by its attributes when it starts (rdf:parseType, rdf:resource,
// rdf:value, property attributes) or, failing those, by its content: text makes a simple value,
// one node element makes an array or a struct, nothing makes an empty value. A struct that holds
// an rdf:value field is a qualified value: when the struct closes, rdf:value becomes the node's
// value and the other fields its qualifiers.
//
// Nodes are made when their element starts and are filled in place, so every node has a stable
// address while its element is open; the tree is only handed out once the document is complete.
#ifndef ORVTEMPORALXMP_XMP_RDF_PARSER_BUILDER_H
#define ORVTEMPORALXMP_XMP_RDF_PARSER_BUILDER_H

#include "xmp/node_arena.h"
#include "xmp/rdf_parser_names.h"
#include "xmp/xmp_node.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orvtemporalxmp::detail {

struct XmlAttribute {
    const XmlName* name; // from the builder's Names()
    std::string_view value;
};

class RdfTreeBuilder {
public:
    RdfTreeBuilder();

    // Each throws XMP_Error kXMPErr_BadRDF for RDF/XML that does not follow the RDF grammar
    // as XMP uses it, and kXMPErr_BadXMP for RDF that the XMP data model cannot hold
    // (duplicate properties, several subjects). The message names the construct.
    void StartElement(const XmlName& name, const XmlAttribute* attributes, std::size_t count);
    void EndElement();
    void Text(std::string_view text);

    // Whether Text might keep text given now rather than only check it: inside a property
    // element whose content is still open (and, for Text to decide, outside every element).
    // Where it would not, whitespace needs no call at all.
    bool KeepsText() const {
        return m_top == nullptr ||
               (m_top->kind == FrameKind::Property && m_top->content == Content::Open);
    }

    // Open elements: the nesting depth of the document at this point.
    std::size_t Depth() const { return m_depth; }
    // The most elements that were ever open at once.
    std::size_t DeepestDepth() const { return m_deepest; }

    // The names of the document; the names given to StartElement come from here.
    NameTable& Names() { return m_names; }

    // The finished tree. Call once, after the last element has ended.
    XmpNodePtr TakeTree();

private:
    enum class FrameKind : std::uint8_t {
        Wrapper,        // x:xmpmeta
        Rdf,            // rdf:RDF
        TopDescription, // rdf:Description directly in rdf:RDF: children are top-level properties
        Property,       // a property element or an rdf:li item
        StructNode,     // rdf:Description or parseType="Resource": children are fields of `node`
        ArrayNode,      // rdf:Bag, rdf:Seq or rdf:Alt: children are items of `node`
    };
    enum class Content : std::uint8_t {
        Open,        // text so far (kept in the node's value); may still turn into a node element
        NodeElement, // holds its one node element; only whitespace may follow
        MustBeEmpty, // fully given by its attributes
    };
    struct Frame {
        FrameKind kind = FrameKind::Wrapper;
        Content content = Content::Open;
        XmpNode* node = nullptr;
        // The children of `node` while its element is open, moved into it when the element
        // ends: one allocation of the right size per node instead of one per growth step. The
        // frame keeps the capacity for the next element at this depth.
        std::vector<XmpNodePtr> children;
        // The names of the fields of `node`, to find duplicates by: scanned while the struct
        // is narrow, kept in a set once it has grown wide.
        std::vector<const PropertyName*> fieldNames;
        std::unique_ptr<std::unordered_set<const PropertyName*>> wideFieldNames;
    };

    Frame& Push(FrameKind kind, XmpNode* node);
    // Where the children of the frame's node go while it is open; top-level properties go to
    // one list for the root, which several rdf:Description elements fill in turn.
    std::vector<XmpNodePtr>& ChildrenOf(Frame& frame) {
        return frame.kind == FrameKind::TopDescription ? m_topLevel : frame.children;
    }
    void StartInRdf(const XmlName& name, const XmlAttribute* attributes, std::size_t count);
    void StartProperty(Frame& parent, const XmlName& name, const XmlAttribute* attributes,
                       std::size_t count);
    void StartNodeElement(Frame& parent, const XmlName& name, const XmlAttribute* attributes,
                          std::size_t count);
    XmpNode& AddField(Frame& container, const XmlName& name);
    void ReadDescriptionAttributes(Frame& container, const XmlAttribute* attributes,
                                   std::size_t count, bool topLevel);
    void FinishStruct(XmpNode& node);

    NameTable m_names;
    NodeArena m_arena; // every node of the document but the root
    XmpNodePtr m_root;
    NodeName m_itemName; // kArrayItemName, looked up once for every item of the document
    std::vector<XmpNodePtr> m_topLevel; // the root's children, given to it by TakeTree
    // m_frames[0 .. m_depth) are the open elements. Each frame has a heap block of its own, so
    // that its address stays valid while deeper frames are pushed, and is reused by the next
    // element at its depth, keeping its allocations; a vector of them finds one in a step.
    std::vector<std::unique_ptr<Frame>> m_frames;
    std::size_t m_depth = 0;
    std::size_t m_deepest = 0;
    Frame* m_top = nullptr; // m_frames[m_depth - 1], null when no element is open
    std::unordered_set<const PropertyName*> m_topLevelNames;
    std::string m_about;
    bool m_sawRdf = false;
};

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_RDF_PARSER_BUILDER_H
