// Helpers shared by the document tests: a document bound to a fresh metadata object, the
// instance IDs a saved pantry holds, and an error check on number and message.
#ifndef ORVTEMPORALXMP_TESTS_DOCUMENT_DOCUMENT_FIXTURE_H
#define ORVTEMPORALXMP_TESTS_DOCUMENT_DOCUMENT_FIXTURE_H

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::document_fixture {

// Expects `call` to throw an XMP_Error with exactly this number and message.
template <class Call> void ExpectXmpError(Call&& call, int id, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "expected XMP_Error " << id << " \"" << message << "\"";
    } catch (const XMP_Error& error) {
        EXPECT_EQ(error.GetID(), id);
        EXPECT_EQ(std::string(error.GetErrMsg()), message);
    }
}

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
