// The objects of a PDF, found by their "N G obj" headers, and the definition in force of each.
//
// An updated PDF appends new definitions of the objects it changes, so the last definition of
// an object number is the one in force, and the last trailer (or cross-reference stream) names
// the catalog. Objects are found by their headers rather than through the cross-reference
// table, which may itself be compressed. Objects kept in a compressed object stream (PDF 1.5
// puts the catalog there) are read out of it when it is deflated, and stand where their
// stream stands in the order of definitions.
#ifndef ORVTEMPORALXMP_EXCHANGE_PDF_INDEX_H
#define ORVTEMPORALXMP_EXCHANGE_PDF_INDEX_H

#include "exchange/media_bytes.h"
#include "exchange/pdf_syntax.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail::pdf {

using ObjectId = std::pair<std::uint64_t, std::uint64_t>; // number, generation

struct PdfObject {
    ObjectId id;
    std::size_t at = 0;   // the header "N G obj", or the object stream holding the object
    std::size_t body = 0; // where its value starts, in the input or in `unpacked`
    bool hasDictionary = false;
    Dictionary dictionary;
    std::size_t streamData = 0; // just past "stream" and its end of line; 0 when no stream
    // The inflated object stream the object was read from; null for an object of the input.
    std::shared_ptr<const std::string> unpacked;

    // The bytes `body` and the dictionary's values point into.
    ByteView Source(ByteView input) const;
    // "object 4 0 at byte 80", or "object 1 0 in the object stream at byte 80".
    std::string Describe() const;
};

class PdfIndex {
public:
    explicit PdfIndex(ByteView bytes);

    // Every definition, in the order they take effect.
    const std::vector<PdfObject>& Objects() const { return m_objects; }
    // The definition in force of `id`, or null.
    const PdfObject* Find(const ObjectId& id) const;
    // The catalog the last trailer or cross-reference stream names; false when none does.
    bool RootId(ObjectId* id) const;

private:
    void IndexObjects();
    void UnpackObjectStreams();
    void FindRoot();

    ByteView m_bytes;
    std::vector<PdfObject> m_objects;
    std::map<ObjectId, std::size_t> m_latest;
    bool m_hasRoot = false;
    std::size_t m_rootAt = 0;
    ObjectId m_root;
};

bool HasName(const Dictionary& dictionary, const char* key, const char* name);

} // namespace orvtemporalxmp::detail::pdf

#endif // ORVTEMPORALXMP_EXCHANGE_PDF_INDEX_H
