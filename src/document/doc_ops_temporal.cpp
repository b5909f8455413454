// Binding, the save sequence and the forwarded document operations of XMPDocOpsTemporal.
//
// The document keeps a handle of its own on the host's metadata object, so the object lives as
// long as the document does whatever the host does with its handle, and every write shows
// through the host's handle.
#include "document/list_fields.h"
#include "model/text_argument.h"
#include "xmp/xmp_node.h"
#include "xmp/xmp_tree_equal.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <string>
#include <utility>

namespace orvtemporalxmp {

namespace {

constexpr const char* kUnboundMessage =
    "XMPDocOpsTemporal: the document is not bound to a metadata object (call NewXMP or OpenXMP "
    "first)";
constexpr const char* kNullMetaMessage = "XMPDocOpsTemporal: null metadata object";
constexpr const char* kNullDerivedDocMessage =
    "XMPDocOpsTemporal::BranchXMP: null derived document";
constexpr const char* kNullPartNameMessage = "XMPDocOpsTemporal: null part name";
constexpr const char* kEmptyPartListMessage = "XMPDocOpsTemporal: the list of part names is empty";
constexpr const char* kNullInstanceIDMessage = "XMPDocOpsTemporal: null previous instance ID";
constexpr const char* kNullAppNameMessage = "XMPDocOpsTemporal::SetAppName: null application name";

// Appended to every application name, so that history events name this library's version.
constexpr const char* kAppNameSuffix = " (XMPDocOpsTemporal:2008.08.26)";

using detail::TextOrEmpty;

void RequirePartName(const char* partName) {
    if (partName == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullPartNameMessage);
    }
}

void RequirePartNames(const std::vector<const char*>& partNames) {
    if (partNames.empty()) {
        throw XMP_Error(kXMPErr_BadParam, kEmptyPartListMessage);
    }
    for (const char* name : partNames) {
        RequirePartName(name);
    }
}

void RequireInstanceID(const char* prevInstanceID) {
    if (prevInstanceID == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullInstanceIDMessage);
    }
}

void RequireMeta(const SXMPMeta* meta) {
    if (meta == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullMetaMessage);
    }
}

// A document that holds a handle keeps it; otherwise it gets one sharing `xmpMeta`.
void BindIfUnbound(std::unique_ptr<SXMPMeta>* handle, SXMPMeta* xmpMeta) {
    RequireMeta(xmpMeta);
    if (!*handle) {
        *handle = std::make_unique<SXMPMeta>(*xmpMeta);
    }
}

} // namespace

XMPDocOpsTemporal::XMPDocOpsTemporal() : m_xmpDocOpsPtr(std::make_unique<TXMPDocOps>()) {}

// Nothing is written: changes not prepared for saving are dropped. The document operations go
// first, then the handle; the lists go with the members.
XMPDocOpsTemporal::~XMPDocOpsTemporal() {
    m_xmpDocOpsPtr.reset();
    m_xmpMetaPtr.reset();
}

void XMPDocOpsTemporal::RequireBound() const {
    if (!m_xmpMetaPtr) {
        throw XMP_Error(kXMPErr_BadObject, kUnboundMessage);
    }
}

// The lists are written in a fixed order: tracks, ingredients, pantry. A list whose flag is not
// set was possibly never read, so it is not written: its XMP stays exactly as it was. The
// flags stay set, so every later save writes the same lists again.
//
// Track edits and removals are not announced to the document operations as they happen, so a
// save that rewrote a list with new content would otherwise keep the old instance ID, and two
// different versions of the document would carry one identity (pantries file documents by
// instance ID). When a write changed what the XMP holds, the change of "/metadata" is noted
// before the save; a rewrite with the same content notes nothing.
void XMPDocOpsTemporal::RunSaveWrites() {
    if (!m_hasTrackDataChanged && !m_hasIngredientDataChanged && !m_hasPantryDataChanged) {
        return;
    }
    const SXMPMeta before = m_xmpMetaPtr->Clone(); // shares every node: costs nothing
    try {
        if (m_hasTrackDataChanged) {
            WriteTrackList();
        }
        if (m_hasIngredientDataChanged) {
            WriteIngredientList();
        }
        if (m_hasPantryDataChanged) {
            WritePantryList();
        }
    } catch (...) {
        // Each list is built apart and put in place whole, but a later list can still fail
        // (a text XML cannot carry): the XMP then goes back to what it held before the save,
        // so no save ever leaves some lists new and others old.
        detail::MetaAccess::Object(*m_xmpMetaPtr).root = detail::MetaAccess::Object(before).root;
        throw;
    }
    const bool changed =
        !detail::SameTopLevelProperty(before, *m_xmpMetaPtr, kXMP_NS_DM, "Tracks") ||
        !detail::SameTopLevelProperty(before, *m_xmpMetaPtr, kXMP_NS_XMP_MM,
                                      detail::kIngredientsArray) ||
        !detail::SameTopLevelProperty(before, *m_xmpMetaPtr, kXMP_NS_XMP_MM, detail::kPantryArray);
    if (changed) {
        const char* const part = "/metadata";
        m_xmpDocOpsPtr->NoteChange(&part, 1);
    }
}

// ---- Binding -------------------------------------------------------------------------------

// The handle is made before the document operations are called, so a failure there leaves the
// document bound to the new object.
void XMPDocOpsTemporal::NewXMP(SXMPMeta* xmpMeta, const char* mimeType, XMP_OptionBits options) {
    RequireMeta(xmpMeta);
    m_xmpMetaPtr = std::make_unique<SXMPMeta>(*xmpMeta);
    m_xmpDocOpsPtr->NewXMP(m_xmpMetaPtr.get(), TextOrEmpty(mimeType), options);
}

// An open never rebinds: a document already bound stays with its object, and the document
// operations open that same object, so the lists and the document's identity and history never
// end up in two different objects.
void XMPDocOpsTemporal::OpenXMP(SXMPMeta* xmpMeta, const char* mimeType, XMP_OptionBits options) {
    BindIfUnbound(&m_xmpMetaPtr, xmpMeta);
    m_xmpDocOpsPtr->OpenXMP(m_xmpMetaPtr.get(), TextOrEmpty(mimeType), nullptr, nullptr, options);
}

void XMPDocOpsTemporal::OpenXMP(SXMPMeta* xmpMeta, const char* mimeType, const char* filePath,
                                XMP_OptionBits options) {
    BindIfUnbound(&m_xmpMetaPtr, xmpMeta);
    m_xmpDocOpsPtr->OpenXMP(m_xmpMetaPtr.get(), TextOrEmpty(mimeType), filePath, nullptr, options);
}

void XMPDocOpsTemporal::OpenXMP(SXMPMeta* xmpMeta, const char* mimeType, const char* filePath,
                                const XMP_DateTime& modTime, XMP_OptionBits options) {
    BindIfUnbound(&m_xmpMetaPtr, xmpMeta);
    m_xmpDocOpsPtr->OpenXMP(m_xmpMetaPtr.get(), TextOrEmpty(mimeType), filePath, &modTime, options);
}

void XMPDocOpsTemporal::BranchXMP(XMPDocOpsTemporal* derivedDoc, SXMPMeta* derivedMeta,
                                  const char* mimeType, XMP_OptionBits options) {
    if (derivedDoc == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullDerivedDocMessage);
    }
    RequireBound();
    // A branch is taken from a saved state, so pending list changes are written first.
    if (IsDirty()) {
        RunSaveWrites();
        m_xmpDocOpsPtr->PrepareForSave("", nullptr, nullptr, 0);
    }
    m_xmpDocOpsPtr->BranchXMP(derivedDoc->m_xmpDocOpsPtr.get(), derivedMeta, TextOrEmpty(mimeType),
                              options);
    // The derived document follows the object the host named; its flags and lists are its own
    // business, so a fresh one loads its lists from that object on first use.
    if (derivedMeta != derivedDoc->m_xmpMetaPtr.get()) {
        derivedDoc->m_xmpMetaPtr.reset();
        if (derivedMeta != nullptr) {
            derivedDoc->m_xmpMetaPtr = std::make_unique<SXMPMeta>(*derivedMeta);
        }
    }
}

void XMPDocOpsTemporal::StripXMPExceptInstanceID() {
    RequireBound();
    RunSaveWrites();
    m_xmpDocOpsPtr->PrepareForSave("", nullptr, nullptr, 0);

    std::string instanceID;
    const bool hasInstanceID = m_xmpMetaPtr->GetProperty(
        kXMP_NS_XMP_MM, detail::kInstanceIDProperty, &instanceID, nullptr);
    m_xmpMetaPtr->EraseAll();

    m_hasTrackDataChanged = false;
    m_hasIngredientDataChanged = false;
    m_hasPantryDataChanged = false;
    m_cachedTrackData = false;
    m_cachedIngredientData = false;
    m_cachedPantryData = false;
    m_trackList.clear();
    m_ingredientList.clear();
    m_pantryList.clear();
    m_visitedIngredientParts.clear();

    if (hasInstanceID) {
        m_xmpMetaPtr->SetProperty(kXMP_NS_XMP_MM, detail::kInstanceIDProperty, instanceID.c_str(),
                                  0);
    }
}

// ---- Saving --------------------------------------------------------------------------------

void XMPDocOpsTemporal::PrepareForSave(const char* mimeType, XMP_OptionBits options) {
    RequireBound();
    RunSaveWrites();
    m_xmpDocOpsPtr->PrepareForSave(TextOrEmpty(mimeType), nullptr, nullptr, options);
}

void XMPDocOpsTemporal::PrepareForSave(const char* mimeType, const char* filePath,
                                       XMP_OptionBits options) {
    RequireBound();
    RunSaveWrites();
    m_xmpDocOpsPtr->PrepareForSave(TextOrEmpty(mimeType), filePath, nullptr, options);
}

void XMPDocOpsTemporal::PrepareForSave(const char* mimeType, const char* filePath,
                                       const XMP_DateTime& modTime, XMP_OptionBits options) {
    RequireBound();
    RunSaveWrites();
    m_xmpDocOpsPtr->PrepareForSave(TextOrEmpty(mimeType), filePath, &modTime, options);
}

// The document operations are asked first, whatever the flags say.
bool XMPDocOpsTemporal::IsDirty() const {
    const bool docOpsDirty = m_xmpDocOpsPtr->IsDirty();
    return docOpsDirty || m_hasTrackDataChanged || m_hasIngredientDataChanged ||
           m_hasPantryDataChanged;
}

// Each list is loaded before its flag is set, so a save never writes a list it did not read.
void XMPDocOpsTemporal::TrackListChanged() {
    RequireBound();
    LoadTrackList();
    m_hasTrackDataChanged = true;
}

void XMPDocOpsTemporal::IngredientListChanged() {
    RequireBound();
    LoadIngredientList();
    LoadPantryList();
    m_hasIngredientDataChanged = true;
}

void XMPDocOpsTemporal::PantryListChanged() {
    RequireBound();
    LoadPantryList();
    m_hasPantryDataChanged = true;
}

// ---- Forwarded document operations ---------------------------------------------------------

void XMPDocOpsTemporal::NoteChange(const char* partName) {
    RequirePartName(partName);
    RequireBound();
    m_xmpDocOpsPtr->NoteChange(&partName, 1);
}

void XMPDocOpsTemporal::NoteChange(const std::vector<const char*>& partNames) {
    RequirePartNames(partNames);
    RequireBound();
    m_xmpDocOpsPtr->NoteChange(partNames.data(), partNames.size());
}

XMP_Int8 XMPDocOpsTemporal::HasPartChanged(const char* prevInstanceID, const char* partName) const {
    RequireInstanceID(prevInstanceID);
    RequirePartName(partName);
    RequireBound();
    return m_xmpDocOpsPtr->HasPartChanged(prevInstanceID, &partName, 1);
}

XMP_Int8 XMPDocOpsTemporal::HasPartChanged(const char* prevInstanceID,
                                           const std::vector<const char*>& partNames) const {
    RequireInstanceID(prevInstanceID);
    RequirePartNames(partNames);
    RequireBound();
    return m_xmpDocOpsPtr->HasPartChanged(prevInstanceID, partNames.data(), partNames.size());
}

// The answer goes to the caller's text only when there is one, so a false answer leaves it
// as it was.
bool XMPDocOpsTemporal::GetPartChangeID(const char* partName, std::string* changeID) const {
    if (changeID == nullptr) {
        return false;
    }
    RequirePartName(partName);
    RequireBound();
    std::string found;
    if (!m_xmpDocOpsPtr->GetPartChangeID(&partName, 1, &found)) {
        return false;
    }
    *changeID = std::move(found);
    return true;
}

bool XMPDocOpsTemporal::GetPartChangeID(const std::vector<const char*>& partNames,
                                        std::string* changeID) const {
    if (changeID == nullptr) {
        return false;
    }
    RequirePartNames(partNames);
    RequireBound();
    std::string found;
    if (!m_xmpDocOpsPtr->GetPartChangeID(partNames.data(), partNames.size(), &found)) {
        return false;
    }
    *changeID = std::move(found);
    return true;
}

bool XMPDocOpsTemporal::EnsureIDsExist(XMP_OptionBits options) {
    RequireBound();
    return m_xmpDocOpsPtr->EnsureIDsExist(options);
}

void XMPDocOpsTemporal::CreateID(std::string* id, const char* prefix) {
    if (id == nullptr) {
        return;
    }
    TXMPDocOps::CreateID(id, prefix);
}

void XMPDocOpsTemporal::SetAppName(const char* appName) {
    if (appName == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullAppNameMessage);
    }
    const std::string fullName = std::string(appName) + kAppNameSuffix;
    TXMPDocOps::SetAppName(fullName.c_str());
}

} // namespace orvtemporalxmp
