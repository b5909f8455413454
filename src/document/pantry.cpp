// The pantry of XMPDocOpsTemporal: the complete XMP of every document a composition uses,
// directly or through nesting, one entry per instance ID, kept in xmpMM:Pantry.
//
// An item of xmpMM:Pantry is a struct whose fields are the top-level properties of one
// document, each in its own namespace; the document's own xmpMM:Pantry is never stored in an
// item, so the pantry stays flat however deep the nesting goes. Entries share the metadata
// they file (copy on write in the XMP layer), so filing and writing never copy XMP by hand.
#include "document/list_fields.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp {

namespace {

using detail::kInstanceIDProperty;
using detail::kPantryArray;

constexpr const char* kNullLookupIDMessage =
    "XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId: null instance ID";
constexpr const char* kNullOutputMetaMessage = "Null output SXMPMeta pointer";
constexpr const char* kNullExtractPathMessage =
    "XMPDocOpsTemporal::ExtractXMPMetaFromPantry: null path";
constexpr const char* kUnknownFieldNamespaceMessage =
    "XMPDocOpsTemporal::ExtractXMPMetaFromPantry: a field of the pantry item has no known "
    "namespace: ";

// "Pantry[3]"; a negative index names the last item, "Pantry[last()]".
std::string PantryItemPath(int index) {
    return index < 0 ? std::string("Pantry[last()]") : detail::ArrayItemPath(kPantryArray, index);
}

// One field of a pantry item, ready to become a top-level property.
struct ItemField {
    std::string sourcePath;
    std::string nsURI;
    std::string localName;
};

// The namespace of a field comes with the iteration; the registry is asked only when the
// iteration gives none. A field whose namespace cannot be named cannot become a property.
ItemField ResolveItemField(const std::string& itemPath, const std::string& nsURI,
                           const std::string& qualifiedName) {
    ItemField field;
    field.sourcePath = itemPath + "/" + qualifiedName;
    const std::size_t colon = qualifiedName.find(':');
    field.localName = colon == std::string::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    field.nsURI = nsURI;
    if (field.nsURI.empty() && colon != std::string::npos) {
        SXMPMeta::LookupNamespaceURI(qualifiedName.substr(0, colon).c_str(), &field.nsURI);
    }
    if (field.nsURI.empty() || field.localName.empty()) {
        throw XMP_Error(kXMPErr_BadSchema, kUnknownFieldNamespaceMessage + qualifiedName);
    }
    return field;
}

// Files every item of source's xmpMM:Pantry that has an ID, then source itself when it has
// one; an ID filed already keeps its entry. True when any ID was met.
bool FileEntries(XMPPantryList* list, const SXMPMeta& source) {
    bool offered = false;
    const int itemCount = source.CountArrayItems(kXMP_NS_XMP_MM, kPantryArray);
    std::string instanceID;
    for (int i = 1; i <= itemCount; ++i) {
        if (source.GetStructField(kXMP_NS_XMP_MM, PantryItemPath(i).c_str(), kXMP_NS_XMP_MM,
                                  kInstanceIDProperty, &instanceID, nullptr)) {
            list->try_emplace(instanceID, instanceID.c_str(), source, i);
            offered = true;
        }
    }
    if (source.GetProperty(kXMP_NS_XMP_MM, kInstanceIDProperty, &instanceID, nullptr)) {
        list->try_emplace(instanceID, instanceID.c_str(), source, 0);
        offered = true;
    }
    return offered;
}

} // namespace

// ---- Storage -------------------------------------------------------------------------------

// Each item becomes an object of its own, so an entry's XMP is independent of the document's
// xmpMM:Pantry, which the next save rewrites. Items without an ID, and repeats of an ID, give
// no entry; the first item of an ID is kept. The entries are gathered aside and kept only once
// every item is read: an item that cannot be read leaves the pantry unloaded, so the next
// access fails again instead of a save writing out the items read before it.
void XMPDocOpsTemporal::LoadPantryList() {
    if (m_cachedPantryData) {
        return;
    }

    const SXMPMeta& meta = *m_xmpMetaPtr;
    XMPPantryList loaded;
    bool offered = false;
    const int itemCount = meta.CountArrayItems(kXMP_NS_XMP_MM, kPantryArray);
    for (int i = 1; i <= itemCount; ++i) {
        SXMPMeta item;
        ExtractXMPMetaFromPantry(&item, meta, PantryItemPath(i).c_str());
        offered = FileEntries(&loaded, item) || offered;
    }

    // Every operation that files an entry loads the pantry first, so the list is empty here
    // and takes the loaded one whole; a merge would keep an entry filed before.
    if (m_pantryList.empty()) {
        m_pantryList.swap(loaded);
    } else {
        m_pantryList.merge(loaded);
    }
    m_hasPantryDataChanged = m_hasPantryDataChanged || offered;
    m_cachedPantryData = true;
}

// As for the ingredients, the array is built aside and moved in with one copy, so a failure
// part-way leaves the document's pantry as it was.
void XMPDocOpsTemporal::WritePantryList() {
    SXMPMeta& meta = *m_xmpMetaPtr;
    if (m_pantryList.empty()) {
        meta.DeleteProperty(kXMP_NS_XMP_MM, kPantryArray);
        return;
    }

    SXMPMeta scratch;
    const std::string lastItemPath = PantryItemPath(-1);
    for (const auto& filed : m_pantryList) {
        const XMP_internalPantryEntry& entry = filed.second;
        const SXMPMeta& source = entry.m_SourceXMPMeta;
        scratch.AppendArrayItem(kXMP_NS_XMP_MM, kPantryArray, kXMP_PropValueIsArray, nullptr,
                                kXMP_PropValueIsStruct);
        if (entry.m_SourcePantryIndex >= 1) {
            SXMPUtils::CopySubtree(source, &scratch, kXMP_NS_XMP_MM,
                                   PantryItemPath(entry.m_SourcePantryIndex).c_str(),
                                   kXMP_NS_XMP_MM, lastItemPath.c_str(), 0);
        } else if (source.PropertyExists(kXMP_NS_XMP_MM, kPantryArray)) {
            // The document's own pantry stays out of its item; the clone shares everything
            // else with the source.
            SXMPMeta withoutPantry = source.Clone(0);
            withoutPantry.DeleteProperty(kXMP_NS_XMP_MM, kPantryArray);
            SXMPUtils::CopySubtree(withoutPantry, &scratch, "*", "*", kXMP_NS_XMP_MM,
                                   lastItemPath.c_str(), 0);
        } else {
            SXMPUtils::CopySubtree(source, &scratch, "*", "*", kXMP_NS_XMP_MM, lastItemPath.c_str(),
                                   0);
        }
    }
    SXMPUtils::CopySubtree(scratch, &meta, kXMP_NS_XMP_MM, kPantryArray, kXMP_NS_XMP_MM,
                           kPantryArray, 0);
}

// The flag is set for every ID met, also when the entry that came first stays: the source
// was offered to the pantry, so the pantry is written at the next save.
void XMPDocOpsTemporal::AddPantryEntriesFrom(const SXMPMeta& source) {
    if (FileEntries(&m_pantryList, source)) {
        m_hasPantryDataChanged = true;
    }
}

// ---- Static helpers ------------------------------------------------------------------------

bool XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId(const SXMPMeta& meta,
                                                           const char* instanceID,
                                                           std::string* path) {
    if (instanceID == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullLookupIDMessage);
    }
    // A missing ID reads as empty, so "" finds a document or item that has none.
    std::string foundID;
    meta.GetProperty(kXMP_NS_XMP_MM, kInstanceIDProperty, &foundID, nullptr);
    if (foundID == instanceID) {
        if (path != nullptr) {
            path->clear();
        }
        return true;
    }
    const int itemCount = meta.CountArrayItems(kXMP_NS_XMP_MM, kPantryArray);
    for (int i = 1; i <= itemCount; ++i) {
        std::string itemPath = PantryItemPath(i);
        foundID.clear();
        meta.GetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), kXMP_NS_XMP_MM, kInstanceIDProperty,
                            &foundID, nullptr);
        if (foundID == instanceID) {
            if (path != nullptr) {
                *path = std::move(itemPath);
            }
            return true;
        }
    }
    return false;
}

// Every field is resolved before the first is copied, so a field that cannot become a
// property leaves `out` as it was. The copies share the item's nodes.
void XMPDocOpsTemporal::ExtractXMPMetaFromPantry(SXMPMeta* out, const SXMPMeta& source,
                                                 const char* path) {
    if (out == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullOutputMetaMessage);
    }
    if (path == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullExtractPathMessage);
    }
    if (*path == '\0') {
        *out = source;
        return;
    }

    const std::string itemPath = path;
    std::vector<ItemField> fields;
    TXMPIterator children(source, kXMP_NS_XMP_MM, path,
                          kXMP_IterJustChildren | kXMP_IterJustLeafName);
    std::string nsURI;
    std::string qualifiedName;
    while (children.Next(&nsURI, &qualifiedName, nullptr, nullptr)) {
        fields.push_back(ResolveItemField(itemPath, nsURI, qualifiedName));
    }
    for (const ItemField& field : fields) {
        SXMPUtils::CopySubtree(source, out, kXMP_NS_XMP_MM, field.sourcePath.c_str(),
                               field.nsURI.c_str(), field.localName.c_str(), 0);
    }
}

} // namespace orvtemporalxmp
