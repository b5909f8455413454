// Packets from outside: parse, parse again in pieces, serialise in both forms and parse what
// was written. Refusing the input with XMP_Error is fine; anything else must hold:
//   - whole and in pieces give the same tree or the same error (for malformed XML, the same
//     error number),
//   - a tree that was read can always be written, and reads back as the same tree.
#include "fuzz_target.h"
#include "xmp/rdf_parser.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using orvtemporalxmp::SXMPMeta;
using orvtemporalxmp::XMP_Error;
using orvtemporalxmp::XMP_OptionBits;
using orvtemporalxmp::detail::XmpNode;
using orvtemporalxmp::detail::XmpNodePtr;
using orvtemporalxmp::fuzz::Finding;

// The tree as text. Struct fields and top-level properties are unordered in XMP (the writer
// groups and reorders them), so they are listed by name.
void Canonical(const XmpNode& node, std::string& out) {
    out.append(node.nsURI()).append(1, '\x01').append(node.name).append(1, '\x01');
    out.append(node.value).append(1, '\x01').append(std::to_string(node.options));
    out.append("{q");
    for (const XmpNodePtr& qualifier : node.qualifiers) {
        Canonical(*qualifier, out);
    }
    out.append("}{c");
    std::vector<std::string> children;
    for (const XmpNodePtr& child : node.children) {
        children.emplace_back();
        Canonical(*child, children.back());
    }
    if ((node.options & orvtemporalxmp::kXMP_PropValueIsArray) == 0) {
        std::sort(children.begin(), children.end());
    }
    for (const std::string& child : children) {
        out.append(child);
    }
    out.append("}");
}

std::string Canonical(const XmpNode& root) {
    std::string out;
    Canonical(root, out);
    return out;
}

// The tree, or the error as "number: message".
std::string Outcome(const char* bytes, std::size_t size, std::size_t pieceBytes) {
    try {
        return Canonical(*orvtemporalxmp::detail::ParseRdf(bytes, size, {}, pieceBytes));
    } catch (const XMP_Error& error) {
        // expat words a fault at the very end of the input by what it has been shown so far
        // ("partial character" whole, "junk after document element" when the last byte comes
        // alone), so for malformed XML only the number must agree; the reader's own messages
        // must agree in full.
        const std::string message = error.GetErrMsg();
        if (message.compare(0, 14, "Malformed XML:") == 0) {
            return "error " + std::to_string(error.GetID());
        }
        return "error " + std::to_string(error.GetID()) + ": " + message;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string whole = Outcome(bytes, size, 0);
    const std::size_t pieceBytes = 1 + size % 13;
    if (Outcome(bytes, size, pieceBytes) != whole) {
        Finding("parsing in pieces gave another result than parsing whole");
    }
    if (whole.compare(0, 6, "error ") == 0) {
        return 0;
    }

    SXMPMeta meta;
    try {
        meta.ParseFromBuffer(bytes, size);
    } catch (const XMP_Error&) {
        Finding("ParseFromBuffer refused what the reader accepted");
    }
    if (Canonical(*orvtemporalxmp::detail::MetaAccess::Object(meta).root) != whole) {
        Finding("ParseFromBuffer read another tree than the reader");
    }

    for (const XMP_OptionBits form :
         {XMP_OptionBits{0},
          orvtemporalxmp::kXMP_UseCompactFormat | orvtemporalxmp::kXMP_OmitPacketWrapper}) {
        std::string written;
        try {
            meta.SerializeToString(&written, form);
        } catch (const XMP_Error& error) {
            std::fprintf(stderr, "%s\n", error.GetErrMsg());
            Finding("a tree that was read could not be written");
        }
        if (Outcome(written.data(), written.size(), 0) != whole) {
            std::fprintf(stderr, "%s\n", written.c_str());
            Finding("what was written reads back as another tree");
        }
    }
    return 0;
}
