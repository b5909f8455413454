// Document operations of the XMP layer: the identity and history of one document, kept in the
// XMP Media Management schema of the metadata object it is bound to.
//
//   xmpMM:DocumentID          the document, over all its versions
//   xmpMM:InstanceID          this saved version; renewed by every PrepareForSave of a dirty
//                             document
//   xmpMM:OriginalDocumentID  the document this one was first made from
//   xmpMM:History             ordered list of stEvt events (action, instanceID, when,
//                             softwareAgent, changed)
//   xmpMM:DerivedFrom         stRef reference to the document a branch was made from
//
// IDs are "xmp.did:" / "xmp.iid:" followed by 32 hexadecimal digits of a random 128-bit number.
#ifndef ORVTEMPORALXMP_XMP_DOC_OPS_H
#define ORVTEMPORALXMP_XMP_DOC_OPS_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace orvtemporalxmp {

// Answers of HasPartChanged.
enum : XMP_Int8 {
    kXMPDocOps_PartChangeUnknown = -1, // the history does not reach back to that instance
    kXMPDocOps_PartUnchanged = 0,
    kXMPDocOps_PartChanged = 1,
};

class ORVTEMPORALXMP_API TXMPDocOps {
public:
    TXMPDocOps();
    ~TXMPDocOps();
    TXMPDocOps(const TXMPDocOps&) = delete;
    TXMPDocOps& operator=(const TXMPDocOps&) = delete;

    // Binds to a new document: the metadata object is shared (not copied), the document is
    // dirty, and the format is taken from the MIME type. Missing IDs are created.
    void NewXMP(SXMPMeta* meta, const char* mimeType, XMP_OptionBits options = 0);
    // Binds to an existing document read from a file: clean until the next NoteChange.
    // filePath and modTime may be null.
    void OpenXMP(SXMPMeta* meta, const char* mimeType, const char* filePath = nullptr,
                 const XMP_DateTime* modTime = nullptr, XMP_OptionBits options = 0);
    // Makes `derived` a new document derived from this one: new document and instance IDs,
    // xmpMM:DerivedFrom naming this version and a "derived" history event. With a null
    // derivedMeta, derived is bound to a clone of this document's metadata.
    void BranchXMP(TXMPDocOps* derived, SXMPMeta* derivedMeta, const char* mimeType,
                   XMP_OptionBits options = 0);
    // For a dirty document: a new instance ID and a "saved" history event listing the
    // changed parts, dated `modTime` (now when null). Afterwards the document is clean.
    void PrepareForSave(const char* mimeType, const char* filePath = nullptr,
                        const XMP_DateTime* modTime = nullptr, XMP_OptionBits options = 0);

    // Records that the named parts changed; the document becomes dirty.
    void NoteChange(const char* const* partNames, std::size_t partCount);
    // Whether any of the parts changed since the instance prevInstanceID, answered from the
    // history: kXMPDocOps_PartChanged, kXMPDocOps_PartUnchanged or
    // kXMPDocOps_PartChangeUnknown.
    XMP_Int8 HasPartChanged(const char* prevInstanceID, const char* const* partNames,
                            std::size_t partCount) const;
    // The instance ID of the last saved event that changed any of the parts; false when the
    // history names none.
    bool GetPartChangeID(const char* const* partNames, std::size_t partCount,
                         std::string* changeID) const;
    // Creates missing document, instance and original-document IDs; true when it created one.
    bool EnsureIDsExist(XMP_OptionBits options = 0);
    bool IsDirty() const;

    // The metadata object the document is bound to (null before NewXMP or OpenXMP).
    const SXMPMeta* GetMeta() const;

    // prefix followed by 32 lower-case hexadecimal digits of a random 128-bit value from the
    // system's random source. Does nothing when id is null.
    static void CreateID(std::string* id, const char* prefix);
    // The software agent written into history events, for every document from now on.
    static void SetAppName(const char* appName);
    static void GetAppName(std::string* appName);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_XMP_DOC_OPS_H
