#include "xmp/doc_ops_date.h"
#include "xmp/doc_ops_history.h"
#include "xmp/doc_ops_identity.h"
#include "xmp/doc_ops_parts.h"
#include "xmp/doc_ops_random_id.h"

#include <orvtemporalxmp/xmp_doc_ops.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <mutex>
#include <optional>

namespace orvtemporalxmp {

namespace {

constexpr const char* kNotBound = "The document is not bound to a metadata object; call NewXMP "
                                  "or OpenXMP first";
constexpr const char* kNullMeta = "Null SXMPMeta pointer";
constexpr const char* kNullDerived = "Null derived TXMPDocOps pointer";
constexpr const char* kDerivedMetaIsSource =
    "The derived metadata object is the source document's own object; pass another object, "
    "or null for a copy";
constexpr const char* kNullInstanceID = "Null previous instance ID";
constexpr const char* kNullPrefix = "Null ID prefix";
constexpr const char* kNullAppName = "Null application name";

// The software agent is shared by every document of the process. Documents may live on
// different threads, so reads and writes of it are serialised.
std::mutex& AppNameMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& AppNameStorage() {
    static std::string appName;
    return appName;
}

std::string CurrentAppName() {
    const std::lock_guard<std::mutex> lock(AppNameMutex());
    return AppNameStorage();
}

std::string_view MimeTypeOf(const char* mimeType) {
    return mimeType == nullptr ? std::string_view() : std::string_view(mimeType);
}

void CheckFormatWritable(const SXMPMeta& meta, std::string_view mimeType) {
    if (!mimeType.empty()) {
        detail::CheckSimpleOrMissing(meta, kXMP_NS_DC, "format", "dc:format");
    }
}

void WriteFormat(SXMPMeta* meta, std::string_view mimeType) {
    if (!mimeType.empty()) {
        meta->SetProperty(kXMP_NS_DC, "format", std::string(mimeType).c_str());
    }
}

} // namespace

struct TXMPDocOps::State {
    // A handle of our own on the caller's object: what we write, the caller sees.
    std::optional<SXMPMeta> meta;
    bool dirty = false;
    // Parts named by NoteChange since the last save.
    detail::ChangedParts pending;

    SXMPMeta& Bound() {
        if (!meta) {
            throw XMP_Error(kXMPErr_BadObject, kNotBound);
        }
        return *meta;
    }
    const SXMPMeta& Bound() const {
        if (!meta) {
            throw XMP_Error(kXMPErr_BadObject, kNotBound);
        }
        return *meta;
    }
    void Bind(const SXMPMeta& shared, bool isDirty) {
        meta = shared;
        dirty = isDirty;
        pending.Clear();
    }
};

TXMPDocOps::TXMPDocOps() : m_state(std::make_unique<State>()) {}

TXMPDocOps::~TXMPDocOps() = default;

void TXMPDocOps::NewXMP(SXMPMeta* meta, const char* mimeType, XMP_OptionBits /*options*/) {
    if (meta == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullMeta);
    }
    const std::string_view format = MimeTypeOf(mimeType);
    detail::DocumentIdentity ids = detail::ReadIdentity(*meta);
    CheckFormatWritable(*meta, format);
    const bool created = detail::FillMissingIDs(&ids);

    m_state->Bind(*meta, true);
    WriteFormat(meta, format);
    if (created) {
        detail::WriteIdentity(meta, ids);
    }
}

void TXMPDocOps::OpenXMP(SXMPMeta* meta, const char* /*mimeType*/, const char* /*filePath*/,
                         const XMP_DateTime* /*modTime*/, XMP_OptionBits /*options*/) {
    if (meta == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullMeta);
    }
    m_state->Bind(*meta, false);
}

void TXMPDocOps::BranchXMP(TXMPDocOps* derived, SXMPMeta* derivedMeta, const char* mimeType,
                           XMP_OptionBits /*options*/) {
    const SXMPMeta& source = m_state->Bound();
    if (derived == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullDerived);
    }
    // Two documents on one object: the source would find the derived document's identity
    // written over its own. Branching a document into its own object is fine.
    if (derivedMeta != nullptr && derived != this &&
        derivedMeta->GetInternalRef() == source.GetInternalRef()) {
        throw XMP_Error(kXMPErr_BadParam, kDerivedMetaIsSource);
    }
    const std::string_view format = MimeTypeOf(mimeType);

    // Everything is worked out on a private copy first: the source stays as it is, and a
    // failure leaves derivedMeta untouched. The copy also makes it safe for derivedMeta, or
    // derived itself, to be this document.
    SXMPMeta branch = source.Clone();
    detail::DocumentIdentity sourceIDs = detail::ReadIdentity(branch);
    detail::CheckHistoryAppendable(branch);
    CheckFormatWritable(branch, format);
    const std::string when = detail::CurrentEventDate();

    if (sourceIDs.originalDocumentID.empty()) {
        sourceIDs.originalDocumentID = sourceIDs.documentID;
    }
    detail::DocumentIdentity branchIDs;
    branchIDs.originalDocumentID = sourceIDs.originalDocumentID;
    detail::FillMissingIDs(&branchIDs);

    detail::WriteIdentity(&branch, branchIDs);
    detail::WriteDerivedFrom(&branch, sourceIDs);
    WriteFormat(&branch, format);
    detail::AppendHistoryEvent(&branch, detail::kDerivedAction, branchIDs.instanceID, when,
                               CurrentAppName(), {});

    if (derivedMeta != nullptr) {
        // The caller's object keeps its identity (other handles may share it); only its
        // contents are replaced, and they share the branch's nodes until written.
        derivedMeta->EraseAll();
        SXMPUtils::CopySubtree(branch, derivedMeta, "*", "*", "*", "*");
        derived->m_state->Bind(*derivedMeta, true);
    } else {
        derived->m_state->Bind(branch, true);
    }
}

void TXMPDocOps::PrepareForSave(const char* mimeType, const char* /*filePath*/,
                                const XMP_DateTime* modTime, XMP_OptionBits /*options*/) {
    SXMPMeta& meta = m_state->Bound();
    // The date is checked even for a clean document, so that a bad one is reported at once
    // and not at some later save.
    const std::string when = modTime != nullptr ? detail::FormatEventDate(*modTime) : "";
    if (!m_state->dirty) {
        return;
    }
    const std::string_view format = MimeTypeOf(mimeType);
    detail::DocumentIdentity ids = detail::ReadIdentity(meta);
    detail::CheckHistoryAppendable(meta);
    CheckFormatWritable(meta, format);

    ids.instanceID = detail::NewRandomID(detail::kInstanceIDPrefix);
    detail::FillMissingIDs(&ids);
    const std::string changed = m_state->pending.IsEverything() ? "" : m_state->pending.Joined();

    detail::WriteIdentity(&meta, ids);
    WriteFormat(&meta, format);
    detail::AppendHistoryEvent(&meta, detail::kSavedAction, ids.instanceID,
                               when.empty() ? detail::CurrentEventDate() : when, CurrentAppName(),
                               changed);
    m_state->dirty = false;
    m_state->pending.Clear();
}

void TXMPDocOps::NoteChange(const char* const* partNames, std::size_t partCount) {
    m_state->Bound();
    const std::vector<std::string> parts = detail::CheckedPartNames(partNames, partCount);
    for (const std::string& part : parts) {
        m_state->pending.Note(part);
    }
    m_state->dirty = true;
}

XMP_Int8 TXMPDocOps::HasPartChanged(const char* prevInstanceID, const char* const* partNames,
                                    std::size_t partCount) const {
    const SXMPMeta& meta = m_state->Bound();
    if (prevInstanceID == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullInstanceID);
    }
    const std::vector<std::string> parts = detail::CheckedPartNames(partNames, partCount);
    std::string currentInstanceID;
    meta.GetProperty(kXMP_NS_XMP_MM, "InstanceID", &currentInstanceID, nullptr);
    return detail::AnswerPartChanged(detail::ReadHistory(meta), prevInstanceID, currentInstanceID,
                                     m_state->dirty, m_state->pending, parts);
}

bool TXMPDocOps::GetPartChangeID(const char* const* partNames, std::size_t partCount,
                                 std::string* changeID) const {
    const SXMPMeta& meta = m_state->Bound();
    const std::vector<std::string> parts = detail::CheckedPartNames(partNames, partCount);
    if (changeID == nullptr) {
        return false;
    }
    return detail::FindLastChangeID(detail::ReadHistory(meta), parts, changeID);
}

bool TXMPDocOps::EnsureIDsExist(XMP_OptionBits /*options*/) {
    SXMPMeta& meta = m_state->Bound();
    detail::DocumentIdentity ids = detail::ReadIdentity(meta);
    if (!detail::FillMissingIDs(&ids)) {
        return false;
    }
    detail::WriteIdentity(&meta, ids);
    // New IDs are a change of the XMP that a host must save.
    m_state->dirty = true;
    return true;
}

bool TXMPDocOps::IsDirty() const {
    return m_state->meta && m_state->dirty;
}

const SXMPMeta* TXMPDocOps::GetMeta() const {
    return m_state->meta ? &*m_state->meta : nullptr;
}

void TXMPDocOps::CreateID(std::string* id, const char* prefix) {
    if (id == nullptr) {
        return;
    }
    if (prefix == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullPrefix);
    }
    *id = detail::NewRandomID(prefix);
}

void TXMPDocOps::SetAppName(const char* appName) {
    if (appName == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullAppName);
    }
    std::string copy(appName);
    const std::lock_guard<std::mutex> lock(AppNameMutex());
    AppNameStorage().swap(copy);
}

void TXMPDocOps::GetAppName(std::string* appName) {
    if (appName != nullptr) {
        *appName = CurrentAppName();
    }
}

} // namespace orvtemporalxmp
