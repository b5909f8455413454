// TXMPIterator: a depth-first walk over a snapshot of the tree.
//
// The iterator holds the root it started from. Every later write to the object copies the
// nodes on its path first (the root is shared), so the snapshot never changes under the walk.
//
// The walk keeps one small frame per open level, a node and the step that reached it, and
// builds a reported path from those steps only when it is asked for. A path string per level
// would cost depth times path length: depth squared times name length for a deep tree.
//
// Reported namespaces: with full paths, every node reports the namespace of its top-level
// property (so that the namespace and path can be handed straight back to SXMPMeta); with
// kXMP_IterJustLeafName each node reports its own namespace (array items that of their
// array). Qualifiers are reported before the children of their node, except in the
// kXMP_IterJustChildren form, which reports only fields and items.
#include "xmp/xmp_node.h"
#include "xmp/xmp_path.h"
#include "xmp/xmp_tree.h"

#include <orvtemporalxmp/xmp_meta.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvtemporalxmp {
namespace detail {

struct IteratorState {
    // How a frame's node was reached, which is what it adds to the path.
    enum class Step {
        Schema,    // the schema node of schemas[position]: no node, empty path
        Property,  // a top-level property: its name
        Start,     // the node a start path named: the path's text
        Field,     // "/" and the field's name
        Qualifier, // "/?" and the qualifier's name
        Item,      // "[n]", n = position + 1
    };
    struct Frame {
        const XmpNode* node = nullptr;
        Step step = Step::Schema;
        std::size_t position = 0;
        std::size_t nextQualifier = 0;
        std::size_t nextChild = 0;
    };

    XmpNodePtr snapshot;
    XMP_OptionBits options = 0;
    std::vector<std::string> schemas;
    // The node a start path named, for frames below it.
    std::string startPath;
    std::string startSchemaNS;
    std::string startOwnNS;
    std::vector<Frame> starts; // walked in order, each with its subtree unless just children
    std::size_t nextStart = 0;
    std::vector<Frame> stack;

    bool JustChildren() const { return (options & kXMP_IterJustChildren) != 0; }
    bool JustLeafNodes() const { return (options & kXMP_IterJustLeafNodes) != 0; }
    bool OmitQualifiers() const { return (options & kXMP_IterOmitQualifiers) != 0; }

    const std::string& SchemaNS() const {
        const Frame& bottom = stack.front();
        switch (bottom.step) {
        case Step::Schema:
            return schemas[bottom.position];
        case Step::Property:
            return bottom.node->nsURI().str();
        default:
            return startSchemaNS;
        }
    }

    // The namespace of the top frame's node: that of the nearest named step at or above it.
    const std::string& OwnNS() const {
        for (std::size_t i = stack.size(); i-- > 0;) {
            const Frame& frame = stack[i];
            switch (frame.step) {
            case Step::Schema:
                return schemas[frame.position];
            case Step::Start:
                return startOwnNS;
            case Step::Item:
                continue;
            default:
                return frame.node->nsURI().str();
            }
        }
        return startOwnNS; // an item of the start array, walked as a just-children start
    }

    static void AppendStep(const Frame& frame, const std::string& startPath, std::string* out) {
        switch (frame.step) {
        case Step::Schema:
            break;
        case Step::Property:
            out->append(frame.node->name);
            break;
        case Step::Start:
            out->append(startPath);
            break;
        case Step::Field:
            out->push_back('/');
            out->append(frame.node->name);
            break;
        case Step::Qualifier:
            out->append("/?");
            out->append(frame.node->name);
            break;
        case Step::Item:
            out->push_back('[');
            out->append(std::to_string(frame.position + 1));
            out->push_back(']');
            break;
        }
    }

    void FullPath(std::string* out) const {
        out->clear();
        // Frames below the start node add to its path, which the bottom frame does not name
        // when the walk began at the start node's children.
        if (stack.front().step == Step::Field || stack.front().step == Step::Item) {
            out->append(startPath);
        }
        for (const Frame& frame : stack) {
            AppendStep(frame, startPath, out);
        }
    }

    void LeafName(std::string* out) const {
        out->clear();
        const Frame& top = stack.back();
        if (top.step == Step::Field) {
            out->append(top.node->name);
        } else if (top.step == Step::Qualifier) {
            out->push_back('?');
            out->append(top.node->name);
        } else if (top.step != Step::Start) {
            AppendStep(top, startPath, out);
        }
    }
};

namespace {

using Step = IteratorState::Step;

IteratorState::Frame ChildFrame(const XmpNode& parent, const XmpNode& child, std::size_t position,
                                bool qualifier) {
    IteratorState::Frame frame;
    frame.node = &child;
    frame.position = position;
    frame.step = qualifier ? Step::Qualifier : IsArrayNode(parent) ? Step::Item : Step::Field;
    return frame;
}

} // namespace
} // namespace detail

TXMPIterator::TXMPIterator(const SXMPMeta& meta, const char* ns, const char* path,
                           XMP_OptionBits options)
    : m_state(std::make_unique<detail::IteratorState>()) {
    using detail::IteratorState;
    using Step = IteratorState::Step;
    constexpr XMP_OptionBits kKnown = kXMP_IterJustChildren | kXMP_IterJustLeafNodes |
                                      kXMP_IterJustLeafName | kXMP_IterOmitQualifiers;
    if ((options & ~kKnown) != 0) {
        throw XMP_Error(kXMPErr_BadOptions, "Unknown iteration option bits");
    }
    IteratorState& state = *m_state;
    state.options = options;
    state.snapshot = detail::MetaAccess::Object(meta).root;
    const detail::XmpNode& root = *state.snapshot;
    const std::string schema = ns != nullptr ? ns : "";
    const std::string start = path != nullptr ? path : "";

    if (!start.empty()) {
        const detail::XmpPath expanded = detail::ExpandXmpPath(schema.c_str(), start.c_str());
        const detail::XmpNode* node = detail::FindNode(root, expanded);
        if (node == nullptr) {
            return;
        }
        state.startPath = expanded.text;
        state.startSchemaNS = expanded.steps.front().nsURI;
        state.startOwnNS = state.startSchemaNS;
        // The namespace of the node itself: that of its last named step.
        for (std::size_t i = 0; i < expanded.steps.size(); ++i) {
            const detail::XmpPathStep& step = expanded.steps[i];
            if (step.kind == detail::XmpStepKind::Field ||
                step.kind == detail::XmpStepKind::Qualifier) {
                state.startOwnNS = step.nsURI;
            }
        }
        if (state.JustChildren()) {
            for (std::size_t i = 0; i < node->children.size(); ++i) {
                state.starts.push_back(detail::ChildFrame(*node, *node->children[i], i, false));
            }
        } else {
            IteratorState::Frame frame;
            frame.node = node;
            frame.step = Step::Start;
            state.starts.push_back(frame);
        }
        return;
    }

    // The top-level properties of each namespace, namespaces in the order they first appear.
    // Interned URIs are one text per namespace, so the text's address names the namespace.
    std::vector<std::vector<const detail::XmpNode*>> properties;
    std::unordered_map<const std::string*, std::size_t> schemaOf;
    for (const detail::XmpNodePtr& property : root.children) {
        if (!schema.empty() && property->nsURI() != schema) {
            continue;
        }
        const auto [entry, added] = schemaOf.emplace(&property->nsURI().str(), properties.size());
        if (added) {
            state.schemas.push_back(property->nsURI());
            properties.emplace_back();
        }
        properties[entry->second].push_back(property.get());
    }
    if (!schema.empty() && state.schemas.empty()) {
        state.schemas.push_back(schema);
        properties.emplace_back();
    }
    for (std::size_t i = 0; i < state.schemas.size(); ++i) {
        if (!(state.JustChildren() && !schema.empty())) {
            IteratorState::Frame frame;
            frame.step = Step::Schema;
            frame.position = i;
            state.starts.push_back(frame);
        }
        if (state.JustChildren() && schema.empty()) {
            continue;
        }
        for (const detail::XmpNode* property : properties[i]) {
            IteratorState::Frame frame;
            frame.node = property;
            frame.step = Step::Property;
            state.starts.push_back(frame);
        }
    }
}

TXMPIterator::~TXMPIterator() = default;

bool TXMPIterator::Next(std::string* ns, std::string* path, std::string* value,
                        XMP_OptionBits* options) {
    using detail::IteratorState;
    IteratorState& state = *m_state;
    const bool leafName = (state.options & kXMP_IterJustLeafName) != 0;
    for (;;) {
        if (state.stack.empty()) {
            if (state.nextStart == state.starts.size()) {
                return false;
            }
            state.stack.push_back(state.starts[state.nextStart++]);
        } else {
            IteratorState::Frame& top = state.stack.back();
            const detail::XmpNode* node = top.node;
            if (node == nullptr || state.JustChildren()) {
                state.stack.pop_back();
                continue;
            }
            if (!state.OmitQualifiers() && top.nextQualifier < node->qualifiers.size()) {
                const std::size_t i = top.nextQualifier++;
                state.stack.push_back(detail::ChildFrame(*node, *node->qualifiers[i], i, true));
            } else if (top.nextChild < node->children.size()) {
                const std::size_t i = top.nextChild++;
                state.stack.push_back(detail::ChildFrame(*node, *node->children[i], i, false));
            } else {
                state.stack.pop_back();
                continue;
            }
        }

        const detail::XmpNode* node = state.stack.back().node;
        if (state.JustLeafNodes() && (node == nullptr || !node->children.empty())) {
            continue;
        }
        if (ns != nullptr) {
            *ns = leafName ? state.OwnNS() : state.SchemaNS();
        }
        if (path != nullptr) {
            if (leafName) {
                state.LeafName(path);
            } else {
                state.FullPath(path);
            }
        }
        if (value != nullptr) {
            *value = node != nullptr ? node->value.str() : std::string();
        }
        if (options != nullptr) {
            *options = node != nullptr ? node->options : kXMP_PropIsSchemaNode;
        }
        return true;
    }
}

} // namespace orvtemporalxmp
