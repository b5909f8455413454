// TXMPIterator: a depth-first walk over a snapshot of the tree.
//
// The iterator holds the root it started from. Every later write to the object copies the
// nodes on its path first (the root is shared), so the snapshot never changes under the walk.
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
#include <utility>
#include <vector>

namespace orvtemporalxmp {
namespace detail {

struct IteratorState {
    struct Entry {
        const XmpNode* node = nullptr; // null: the schema node of `schemaNS`
        std::string path;
        std::string schemaNS;
        std::string ownNS;
        std::string leafName;
    };
    struct Frame {
        Entry entry;
        std::size_t nextQualifier = 0;
        std::size_t nextChild = 0;
    };

    XmpNodePtr snapshot;
    XMP_OptionBits options = 0;
    std::vector<Entry> starts; // walked in order, each with its subtree unless just children
    std::size_t nextStart = 0;
    std::vector<Frame> stack;

    bool JustChildren() const { return (options & kXMP_IterJustChildren) != 0; }
    bool JustLeafNodes() const { return (options & kXMP_IterJustLeafNodes) != 0; }
    bool OmitQualifiers() const { return (options & kXMP_IterOmitQualifiers) != 0; }
};

namespace {

IteratorState::Entry ChildEntry(const IteratorState::Entry& parent, const XmpNode& child,
                                std::size_t position, bool qualifier) {
    IteratorState::Entry entry;
    entry.node = &child;
    entry.schemaNS = parent.schemaNS;
    if (qualifier) {
        entry.leafName = "?" + child.name;
        entry.path = parent.path + "/" + entry.leafName;
        entry.ownNS = child.nsURI;
    } else if (IsArrayNode(*parent.node)) {
        entry.leafName = "[" + std::to_string(position + 1) + "]";
        entry.path = parent.path + entry.leafName;
        entry.ownNS = parent.ownNS;
    } else {
        entry.leafName = child.name;
        entry.path = parent.path + "/" + child.name;
        entry.ownNS = child.nsURI;
    }
    return entry;
}

IteratorState::Entry TopLevelEntry(const XmpNode& property) {
    IteratorState::Entry entry;
    entry.node = &property;
    entry.path = property.name;
    entry.leafName = property.name;
    entry.schemaNS = property.nsURI;
    entry.ownNS = property.nsURI;
    return entry;
}

// Namespaces of the top-level properties, in the order they first appear.
std::vector<std::string> SchemaOrder(const XmpNode& root) {
    std::vector<std::string> order;
    for (const XmpNodePtr& property : root.children) {
        bool seen = false;
        for (const std::string& ns : order) {
            seen = seen || ns == property->nsURI;
        }
        if (!seen) {
            order.push_back(property->nsURI);
        }
    }
    return order;
}

} // namespace
} // namespace detail

TXMPIterator::TXMPIterator(const SXMPMeta& meta, const char* ns, const char* path,
                           XMP_OptionBits options)
    : m_state(std::make_unique<detail::IteratorState>()) {
    using detail::IteratorState;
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
        IteratorState::Entry entry;
        entry.node = node;
        entry.path = expanded.text;
        entry.schemaNS = expanded.steps.front().nsURI;
        entry.ownNS = entry.schemaNS;
        // The namespace of the node itself: that of its last named step.
        for (std::size_t i = 0; i < expanded.steps.size(); ++i) {
            const detail::XmpPathStep& step = expanded.steps[i];
            if (step.kind == detail::XmpStepKind::Field ||
                step.kind == detail::XmpStepKind::Qualifier) {
                entry.ownNS = step.nsURI;
            }
        }
        if (state.JustChildren()) {
            for (std::size_t i = 0; i < node->children.size(); ++i) {
                state.starts.push_back(detail::ChildEntry(entry, *node->children[i], i, false));
            }
        } else {
            state.starts.push_back(std::move(entry));
        }
        return;
    }

    const std::vector<std::string> namespaces =
        schema.empty() ? detail::SchemaOrder(root) : std::vector<std::string>{schema};
    for (const std::string& uri : namespaces) {
        if (!(state.JustChildren() && !schema.empty())) {
            IteratorState::Entry schemaEntry;
            schemaEntry.schemaNS = uri;
            schemaEntry.ownNS = uri;
            state.starts.push_back(std::move(schemaEntry));
        }
        if (state.JustChildren() && schema.empty()) {
            continue;
        }
        for (const detail::XmpNodePtr& property : root.children) {
            if (property->nsURI == uri) {
                state.starts.push_back(detail::TopLevelEntry(*property));
            }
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
        const IteratorState::Entry* report = nullptr;
        if (state.stack.empty()) {
            if (state.nextStart == state.starts.size()) {
                return false;
            }
            const IteratorState::Entry& entry = state.starts[state.nextStart++];
            if (entry.node != nullptr && !state.JustChildren()) {
                state.stack.push_back({entry, 0, 0});
            }
            report = &entry;
        } else {
            IteratorState::Frame& top = state.stack.back();
            const detail::XmpNode& node = *top.entry.node;
            if (!state.OmitQualifiers() && top.nextQualifier < node.qualifiers.size()) {
                const std::size_t i = top.nextQualifier++;
                IteratorState::Entry child =
                    detail::ChildEntry(top.entry, *node.qualifiers[i], i, true);
                state.stack.push_back({std::move(child), 0, 0});
            } else if (top.nextChild < node.children.size()) {
                const std::size_t i = top.nextChild++;
                IteratorState::Entry child =
                    detail::ChildEntry(top.entry, *node.children[i], i, false);
                state.stack.push_back({std::move(child), 0, 0});
            } else {
                state.stack.pop_back();
                continue;
            }
            report = &state.stack.back().entry;
        }

        const detail::XmpNode* node = report->node;
        if (state.JustLeafNodes() && (node == nullptr || !node->children.empty())) {
            continue;
        }
        if (ns != nullptr) {
            *ns = leafName ? report->ownNS : report->schemaNS;
        }
        if (path != nullptr) {
            *path = leafName ? report->leafName : report->path;
        }
        if (value != nullptr) {
            *value = node != nullptr ? node->value : std::string();
        }
        if (options != nullptr) {
            *options = node != nullptr ? node->options : kXMP_PropIsSchemaNode;
        }
        return true;
    }
}

} // namespace orvtemporalxmp
