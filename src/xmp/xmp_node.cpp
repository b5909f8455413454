#include "xmp/xmp_node.h"

namespace orvtemporalxmp::detail {

XmpNode& MakeWritable(XmpNodePtr& slot) {
    if (!slot) {
        slot = std::make_shared<XmpNode>();
    } else if (slot.use_count() > 1) {
        // Shallow: the copy shares the children and qualifiers, which are made writable in
        // turn only if a write goes down through them.
        slot = std::make_shared<XmpNode>(*slot);
    }
    return *slot;
}

std::string_view LocalNameOf(const XmpNode& node) {
    std::string_view name = node.name;
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

} // namespace orvtemporalxmp::detail
