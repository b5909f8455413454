// Helpers shared by the document tests: a document bound to a fresh metadata object and the
// instance IDs a saved pantry holds.
#ifndef ORVTEMPORALXMP_TESTS_DOCUMENT_DOCUMENT_FIXTURE_H
#define ORVTEMPORALXMP_TESTS_DOCUMENT_DOCUMENT_FIXTURE_H

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::document_fixture {

struct BoundDoc {
    BoundDoc() { doc.NewXMP(&meta, "video/mp4"); }
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
};

// The xmpMM:InstanceID of every item of meta's xmpMM:Pantry, in item order; "" for an item
// without one.
inline std::vector<std::string> PantryIDs(const SXMPMeta& meta) {
    std::vector<std::string> ids;
    const int count = meta.CountArrayItems(kXMP_NS_XMP_MM, "Pantry");
    for (int i = 1; i <= count; ++i) {
        std::string id;
        meta.GetStructField(kXMP_NS_XMP_MM, ("Pantry[" + std::to_string(i) + "]").c_str(),
                            kXMP_NS_XMP_MM, "InstanceID", &id, nullptr);
        ids.push_back(id);
    }
    return ids;
}

} // namespace orvtemporalxmp::document_fixture

#endif // ORVTEMPORALXMP_TESTS_DOCUMENT_DOCUMENT_FIXTURE_H
