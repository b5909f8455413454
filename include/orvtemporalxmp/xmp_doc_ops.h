// Document operations of the XMP layer: the identity and history of one document, kept in the
// XMP Media Management schema of the metadata object it is bound to.
//
//   xmpMM:DocumentID          the document, over all its versions ("xmp.did:...")
//   xmpMM:InstanceID          this saved version ("xmp.iid:..."); renewed by every
//                             PrepareForSave of a dirty document
//   xmpMM:OriginalDocumentID  the document this one was first made from; a document made
//                             from nothing is its own original
//   xmpMM:History             ordered array (rdf:Seq) of stEvt structs:
//                               stEvt:action         "saved" or "derived" (others read back)
//                               stEvt:instanceID     the version the event produced
//                               stEvt:when           ISO 8601 date, e.g. 2026-12-31T06:19:39Z
//                               stEvt:softwareAgent  SetAppName's text; left out when empty
//                               stEvt:changed        changed parts joined by ';', e.g.
//                                                    "/metadata;/content"; left out when
//                                                    everything changed or nothing is known
//   xmpMM:DerivedFrom         stRef struct naming the version a branch was made from
//                             (stRef:instanceID, stRef:documentID, stRef:originalDocumentID)
//   dc:format                 the MIME type, when one is given
//
// IDs are a prefix followed by 32 lower-case hexadecimal digits of a random 128-bit number.
//
// Parts. A part name is a path, usually beginning with '/': "/" is the whole document, "/metadata"
// its metadata, "/content/audio" a piece of its content. Two parts overlap when one is a prefix of
// the other segment by segment ("/content" overlaps "/content/audio", not "/contents");
// "/" overlaps every part, and an event without stEvt:changed changed every part. A trailing
// '/' is ignored. Names that are null, empty or hold ';' (the separator of stEvt:changed) are
// refused.
//
// States. A document is unbound until NewXMP or OpenXMP; bound, it is clean or dirty. Every
// operation that needs the XMP throws XMP_Error kXMPErr_BadObject on an unbound document; null
// arguments that must not be null and empty part lists throw kXMPErr_BadParam, XMP whose IDs,
// dc:format or history have the wrong form kXMPErr_BadXMP. Each operation checks its input
// and the XMP before it writes, so a throw leaves the document and its XMP as they were. A
// MIME type of "" or null leaves dc:format unchanged. Option bits are reserved and ignored.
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

    // Binds to `meta` as a new document, replacing any earlier binding: the object is shared
    // (not copied), so the caller sees every write. Sets dc:format to the MIME type and
    // creates the missing IDs (as EnsureIDsExist). The document is dirty, with no changed
    // parts noted: its first save records an event without stEvt:changed. Null meta:
    // kXMPErr_BadParam.
    void NewXMP(SXMPMeta* meta, const char* mimeType, XMP_OptionBits options = 0);
    // Binds to `meta` as an existing document, replacing any earlier binding, and writes
    // nothing: the document is clean until NoteChange or EnsureIDsExist makes it dirty.
    // mimeType, filePath and modTime may be null; they are not needed and not kept. Null
    // meta: kXMPErr_BadParam.
    void OpenXMP(SXMPMeta* meta, const char* mimeType, const char* filePath = nullptr,
                 const XMP_DateTime* modTime = nullptr, XMP_OptionBits options = 0);
    // Makes `derived` a new document derived from this version of this one. The derived XMP
    // is a copy of this document's XMP with a new document ID and a new instance ID, the
    // original document ID kept (our document ID when we have none), xmpMM:DerivedFrom naming
    // our instance, document and original document IDs, dc:format set from the MIME type, and
    // a "derived" event (dated now, without stEvt:changed) with the new instance ID. With a
    // null derivedMeta, derived is bound to a new object holding that XMP; otherwise the
    // contents of *derivedMeta are replaced by it and derived is bound to *derivedMeta. The
    // derived document is dirty; this document and its XMP are not changed (unsaved changes
    // of ours are carried over but stay pending here: save first to have DerivedFrom name a
    // version that holds them). `derived` may be this document, branching it in place.
    // Unbound: kXMPErr_BadObject; null derived, or a derivedMeta sharing this document's
    // object while derived is another document: kXMPErr_BadParam.
    void BranchXMP(TXMPDocOps* derived, SXMPMeta* derivedMeta, const char* mimeType,
                   XMP_OptionBits options = 0);
    // For a dirty document: a new instance ID ("xmp.iid:"), the missing document and
    // original document IDs, dc:format from the MIME type, and a "saved" event with the new
    // instance ID, the date `modTime` (now, in UTC, when null), the software agent and the
    // parts noted since the last save. Afterwards the document is clean and no parts are
    // noted. A clean document is left exactly as it is. modTime is written as given (a part
    // of the record counts when its flag is set or a field of it is not 0) and must hold a
    // valid date, else kXMPErr_BadParam, also for a clean document. filePath is not needed.
    // Unbound: kXMPErr_BadObject.
    void PrepareForSave(const char* mimeType, const char* filePath = nullptr,
                        const XMP_DateTime* modTime = nullptr, XMP_OptionBits options = 0);

    // Notes that the named parts changed: they are kept until the next save, which lists
    // them in its event, and the document becomes dirty. A part covered by one noted before
    // adds nothing; "/" makes the save record no list (everything changed). partCount must
    // be at least 1 and every name valid (see Parts), else kXMPErr_BadParam and nothing is
    // noted.
    void NoteChange(const char* const* partNames, std::size_t partCount);
    // Whether any of the parts changed after the version prevInstanceID. The answer comes
    // from the history events after the first one whose stEvt:instanceID is prevInstanceID
    // (the current xmpMM:InstanceID counts as found even when no event names it yet), and,
    // when the document is dirty, from the parts noted but not saved yet (a dirty document
    // with none noted, e.g. a new one, counts as changed everywhere). kXMPDocOps_PartChanged
    // when any of these overlaps a queried part, kXMPDocOps_PartUnchanged when none does,
    // kXMPDocOps_PartChangeUnknown when the version is neither in the history nor current
    // (also for ""). Events of any action count. Null prevInstanceID or a bad part list:
    // kXMPErr_BadParam.
    XMP_Int8 HasPartChanged(const char* prevInstanceID, const char* const* partNames,
                            std::size_t partCount) const;
    // The stEvt:instanceID of the last history event that changed any of the parts (parts
    // noted but not saved yet have no version and do not count). False, with changeID
    // untouched, when no event did, when that event names no version, or when changeID is
    // null. A bad part list: kXMPErr_BadParam.
    bool GetPartChangeID(const char* const* partNames, std::size_t partCount,
                         std::string* changeID) const;
    // Creates the missing IDs: xmpMM:DocumentID ("xmp.did:"), xmpMM:InstanceID ("xmp.iid:")
    // and xmpMM:OriginalDocumentID (the document ID). An empty ID counts as missing. True
    // when it created any; the document is then dirty, as its XMP changed.
    bool EnsureIDsExist(XMP_OptionBits options = 0);
    // Whether the document has changes not prepared for saving; false when unbound.
    bool IsDirty() const;

    // The document's own handle on the metadata object it is bound to, sharing the caller's
    // object (null before NewXMP or OpenXMP). Valid until the next binding or destruction.
    const SXMPMeta* GetMeta() const;

    // prefix followed by 32 lower-case hexadecimal digits of a random 128-bit value from the
    // system's random source (getrandom, or /dev/urandom where that is missing). Does nothing
    // when id is null; a null prefix: kXMPErr_BadParam; no random source:
    // kXMPErr_InternalFailure.
    static void CreateID(std::string* id, const char* prefix);
    // The software agent written into history events, for every document of the process from
    // now on; "" writes none. Safe to call while other threads use documents. Null appName:
    // kXMPErr_BadParam.
    static void SetAppName(const char* appName);
    // The current software agent; nothing when appName is null.
    static void GetAppName(std::string* appName);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_XMP_DOC_OPS_H
