// The identity of a document in its XMP: xmpMM:DocumentID, xmpMM:InstanceID,
// xmpMM:OriginalDocumentID, and the stRef reference xmpMM:DerivedFrom of a derived document.
#ifndef ORVTEMPORALXMP_XMP_DOC_OPS_IDENTITY_H
#define ORVTEMPORALXMP_XMP_DOC_OPS_IDENTITY_H

#include <orvtemporalxmp/xmp_meta.h>

#include <string>

namespace orvtemporalxmp::detail {

// Empty texts stand for IDs that are missing (an empty property counts as missing).
struct DocumentIdentity {
    std::string documentID;
    std::string instanceID;
    std::string originalDocumentID;
};

// Reads the three IDs. Throws XMP_Error kXMPErr_BadXMP when one of them is not a simple
// value, before anything is written over it.
DocumentIdentity ReadIdentity(const SXMPMeta& meta);

// Gives `ids` the IDs it lacks: a new "xmp.did:" document ID, a new "xmp.iid:" instance ID,
// and the document ID as original document ID. Answers whether it made any.
bool FillMissingIDs(DocumentIdentity* ids);

// Writes the three IDs; empty ones are left as they are.
void WriteIdentity(SXMPMeta* meta, const DocumentIdentity& ids);

// Replaces xmpMM:DerivedFrom by a reference to the version `source`; empty IDs are left out.
void WriteDerivedFrom(SXMPMeta* meta, const DocumentIdentity& source);

// Throws XMP_Error kXMPErr_BadXMP when the property exists but is not a simple value.
void CheckSimpleOrMissing(const SXMPMeta& meta, const char* ns, const char* name,
                          const char* qualifiedName);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_DOC_OPS_IDENTITY_H
