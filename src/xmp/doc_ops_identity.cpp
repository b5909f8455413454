/*
 * Keeps the IDs that tell one document and version from another, moving them between the metadata
 * and a DocumentIdentity. Reading checks the form of each property first, so a malformed ID stops
 * the operation with an exception. FillMissingIDs works on the struct alone, and its result
 * reaches the metadata only through WriteIdentity. Throughout, an empty text means "no ID" and is
 * never written.
 */
#include "xmp/doc_ops_identity.h"

#include "xmp/doc_ops_random_id.h"

#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

namespace orvtemporalxmp::detail {

namespace {

// A property with none of these bits is a simple value.
constexpr XMP_OptionBits kCompositeBits = kXMP_PropValueIsStruct | kXMP_PropValueIsArray |
                                          kXMP_PropArrayIsOrdered | kXMP_PropArrayIsAlternate |
                                          kXMP_PropArrayIsAltText;

std::string ReadID(const SXMPMeta& meta, const char* name, const char* qualifiedName) {
    CheckSimpleOrMissing(meta, kXMP_NS_XMP_MM, name, qualifiedName);
    std::string value;
    meta.GetProperty(kXMP_NS_XMP_MM, name, &value, nullptr);
    return value;
}

// Skipping an empty value leaves a stored ID in place instead of blanking it.
void WriteID(SXMPMeta* meta, const char* name, const std::string& value) {
    if (!value.empty()) {
        meta->SetProperty(kXMP_NS_XMP_MM, name, value.c_str());
    }
}

} // namespace

void CheckSimpleOrMissing(const SXMPMeta& meta, const char* ns, const char* name,
                          const char* qualifiedName) {
    XMP_OptionBits options = 0;
    // The null value pointer asks for the options only. A missing property makes GetProperty
    // answer false and so passes the check.
    if (meta.GetProperty(ns, name, nullptr, &options) && (options & kCompositeBits) != 0) {
        throw XMP_Error(kXMPErr_BadXMP, std::string(qualifiedName) +
                                            " is not a simple value, so it is left as "
                                            "it is and the document is not changed");
    }
}

DocumentIdentity ReadIdentity(const SXMPMeta& meta) {
    DocumentIdentity ids;
    ids.documentID = ReadID(meta, "DocumentID", "xmpMM:DocumentID");
    ids.instanceID = ReadID(meta, "InstanceID", "xmpMM:InstanceID");
    ids.originalDocumentID = ReadID(meta, "OriginalDocumentID", "xmpMM:OriginalDocumentID");
    return ids;
}

bool FillMissingIDs(DocumentIdentity* ids) {
    bool created = false;
    if (ids->documentID.empty()) {
        ids->documentID = NewRandomID(kDocumentIDPrefix);
        created = true;
    }
    if (ids->instanceID.empty()) {
        ids->instanceID = NewRandomID(kInstanceIDPrefix);
        created = true;
    }
    // A document nobody derived it from is its own original.
    if (ids->originalDocumentID.empty()) {
        // This has to follow the document ID step above, so that a freshly made ID is copied
        // rather than an empty text.
        ids->originalDocumentID = ids->documentID;
        created = true;
    }
    return created;
}

void WriteIdentity(SXMPMeta* meta, const DocumentIdentity& ids) {
    WriteID(meta, "DocumentID", ids.documentID);
    WriteID(meta, "InstanceID", ids.instanceID);
    WriteID(meta, "OriginalDocumentID", ids.originalDocumentID);
}

void WriteDerivedFrom(SXMPMeta* meta, const DocumentIdentity& source) {
    constexpr const char* kDerivedFrom = "DerivedFrom";
    // Deleting first removes the fields of an earlier reference; otherwise an ID that `source`
    // lacks would survive from the old one and mix two sources.
    meta->DeleteProperty(kXMP_NS_XMP_MM, kDerivedFrom);
    // A null value with the struct option creates an empty struct for the fields below.
    meta->SetProperty(kXMP_NS_XMP_MM, kDerivedFrom, nullptr, kXMP_PropValueIsStruct);
    const auto setField = [&](const char* field, const std::string& value) {
        if (!value.empty()) {
            meta->SetStructField(kXMP_NS_XMP_MM, kDerivedFrom, kXMP_NS_XMP_ResourceRef, field,
                                 value.c_str());
        }
    };
    setField("instanceID", source.instanceID);
    setField("documentID", source.documentID);
    setField("originalDocumentID", source.originalDocumentID);
}

} // namespace orvtemporalxmp::detail
