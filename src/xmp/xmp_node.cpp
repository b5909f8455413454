#include "xmp/xmp_node.h"

#include "xmp/node_arena.h"

#include <algorithm>
#include <new>
#include <utility>

namespace orvtemporalxmp::detail {
namespace {

// The nodes that the outermost destruction on this thread still has to release. A node
// released while one is under way hands its own children over instead of releasing them
// itself, so the stack holds at most two destructor frames whatever the depth. Whether a node
// is really released is left to its counts: a node, or a block of a list, still held elsewhere
// (by a clone, a copied subtree) only loses a reference, and is never taken apart.
thread_local std::vector<XmpNodePtr>* t_pendingRelease = nullptr;

bool IsLeaf(const XmpNode& node) {
    return node.children.empty() && node.qualifiers.empty();
}

bool HoldsOnlyLeaves(const XmpNode& node) {
    for (const XmpNodePtr& child : node.children) {
        if (child && !IsLeaf(*child)) {
            return false;
        }
    }
    for (const XmpNodePtr& qualifier : node.qualifiers) {
        if (qualifier && !IsLeaf(*qualifier)) {
            return false;
        }
    }
    return true;
}

} // namespace

XmpNode::~XmpNode() {
    // Most nodes hold nothing, or only values: the members' own destructors go one level down.
    if (IsLeaf(*this) || HoldsOnlyLeaves(*this)) {
        return;
    }
    const std::size_t count = children.size() + qualifiers.size();
    std::vector<XmpNodePtr>* pending = t_pendingRelease;
    if (pending != nullptr) {
        try {
            // Grown by doubling: a wide tree hands over many small batches.
            if (pending->capacity() - pending->size() < count) {
                pending->reserve(std::max(pending->size() + count, 2 * pending->capacity()));
            }
        } catch (const std::bad_alloc&) {
            return; // out of memory: the members release their nodes the ordinary way
        }
        children.ReleaseInto(*pending);
        qualifiers.ReleaseInto(*pending);
        return;
    }
    std::vector<XmpNodePtr> own;
    try {
        own.reserve(count);
    } catch (const std::bad_alloc&) {
        return;
    }
    children.ReleaseInto(own);
    qualifiers.ReleaseInto(own);
    t_pendingRelease = &own;
    while (!own.empty()) {
        XmpNodePtr node = std::move(own.back());
        own.pop_back();
        node.reset(); // when this was the last holder, its children join `own`
    }
    t_pendingRelease = nullptr;
}

void XmpNode::Destroy(XmpNode* node) noexcept {
    if (!node->refs.InSlab()) {
        delete node;
        return;
    }
    NodeArena::GiveBack(node);
}

XmpNodePtr NewNode() {
    return XmpNodePtr::Adopt(new XmpNode());
}

XmpNodePtr NewNode(const XmpNode& copy) {
    return XmpNodePtr::Adopt(new XmpNode(copy));
}

XmpNode& MakeWritable(XmpNodePtr& slot) {
    if (!slot) {
        slot = NewNode();
    } else if (slot.use_count() > 1) {
        // Shallow: the copy shares the children and qualifiers, which are made writable in
        // turn only if a write goes down through them.
        slot = NewNode(*slot);
    }
    return *slot;
}

} // namespace orvtemporalxmp::detail
