#include "xmp/namespace_registry.h"

#include "xmp/xml_names.h"

#include <orvtemporalxmp/xmp_namespaces.h>

#include <string>
#include <unordered_map>

namespace orvtemporalxmp::detail {
namespace {

// The URI that XML reserves for namespace declarations themselves; it can never be a
// property namespace.
constexpr std::string_view kXmlnsURI = "http://www.w3.org/2000/xmlns/";

struct StandardNamespace {
    const char* uri;
    const char* prefix;
};

constexpr StandardNamespace kStandardNamespaces[] = {
    {kXMP_NS_XML, "xml"},
    {kXMP_NS_RDF, "rdf"},
    {kXMP_NS_Meta, "x"},
    {kXMP_NS_XMP, "xmp"},
    {kXMP_NS_XMP_MM, "xmpMM"},
    {kXMP_NS_DM, "xmpDM"},
    {kXMP_NS_XMP_ResourceRef, "stRef"},
    {kXMP_NS_XMP_ResourceEvent, "stEvt"},
    {kXMP_NS_DC, "dc"},
    {kXMP_NS_XMP_Rights, "xmpRights"},
    {kXMP_NS_XMP_BJ, "xmpBJ"},
    {kXMP_NS_XMP_T_PG, "xmpTPg"},
    {kXMP_NS_XMP_Dimensions, "stDim"},
    {kXMP_NS_XMP_Version, "stVer"},
    {kXMP_NS_XMP_Job, "stJob"},
    {kXMP_NS_XMP_Font, "stFnt"},
    {kXMP_NS_PDF, "pdf"},
    {kXMP_NS_Photoshop, "photoshop"},
    {kXMP_NS_TIFF, "tiff"},
    {kXMP_NS_EXIF, "exif"},
    {kXMP_NS_EXIF_Aux, "aux"},
    {kXMP_NS_IPTCCore, "Iptc4xmpCore"},
};

struct Registry {
    std::unordered_map<std::string, std::string> prefixByURI;
    std::unordered_map<std::string, std::string> uriByPrefix;

    Registry() {
        for (const StandardNamespace& entry : kStandardNamespaces) {
            prefixByURI.emplace(entry.uri, entry.prefix);
            uriByPrefix.emplace(entry.prefix, entry.uri);
        }
    }
};

// Built on first use, so that hosts that never call Initialize still find the standard
// namespaces.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

bool IsUsablePrefix(std::string_view prefix) {
    // "xmlns" is a valid NCName but can never be declared as a prefix.
    return IsXmlNCName(prefix) && prefix != "xmlns";
}

} // namespace

std::string RegisterNamespaceURI(std::string_view uri, std::string_view suggestedPrefix) {
    Registry& registry = TheRegistry();
    const std::string uriText(uri);
    if (const auto found = registry.prefixByURI.find(uriText);
        found != registry.prefixByURI.end()) {
        return found->second;
    }
    if (uri == kXmlnsURI) {
        // Declaring it would make ill-formed XML; callers check for this and report it.
        return std::string();
    }
    if (!suggestedPrefix.empty() && suggestedPrefix.back() == ':') {
        suggestedPrefix.remove_suffix(1);
    }
    const std::string base = IsUsablePrefix(suggestedPrefix) ? std::string(suggestedPrefix) : "ns";
    std::string prefix = base;
    for (unsigned suffix = 1; registry.uriByPrefix.count(prefix) != 0; ++suffix) {
        prefix = base + "_" + std::to_string(suffix) + "_";
    }
    registry.prefixByURI.emplace(uriText, prefix);
    registry.uriByPrefix.emplace(prefix, uriText);
    return prefix;
}

bool PrefixForURI(std::string_view uri, std::string* prefix) {
    const Registry& registry = TheRegistry();
    const auto found = registry.prefixByURI.find(std::string(uri));
    if (found == registry.prefixByURI.end()) {
        return false;
    }
    if (prefix != nullptr) {
        *prefix = found->second;
    }
    return true;
}

bool URIForPrefix(std::string_view prefix, std::string* uri) {
    if (!prefix.empty() && prefix.back() == ':') {
        prefix.remove_suffix(1);
    }
    const Registry& registry = TheRegistry();
    const auto found = registry.uriByPrefix.find(std::string(prefix));
    if (found == registry.uriByPrefix.end()) {
        return false;
    }
    if (uri != nullptr) {
        *uri = found->second;
    }
    return true;
}

} // namespace orvtemporalxmp::detail
