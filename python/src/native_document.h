// One temporal document for Python: its metadata object and the document operations bound to
// it, behind a lock.
//
// Python threads may call into one document at once, and the GIL is let go while the library
// parses, collects or saves; the lock keeps the library's rule that one object is used by one
// thread at a time. It is only ever taken with the GIL released, and released before the GIL is
// taken back, so that a thread waiting for it never holds the GIL that the owner needs.
#ifndef ORVTEMPORALXMP_PYTHON_NATIVE_DOCUMENT_H
#define ORVTEMPORALXMP_PYTHON_NATIVE_DOCUMENT_H

#include <orvtemporalxmp/orvtemporalxmp.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <pybind11/pybind11.h>
#include <string>

namespace orvtemporalxmp::python {

namespace py = pybind11;

class NativeDocument {
public:
    // A new, empty document of the given MIME type.
    explicit NativeDocument(const std::string& mimeType);
    // The document a packet holds; throws what the parse throws.
    static std::unique_ptr<NativeDocument> FromPacket(const std::string& packet,
                                                      const std::string& mimeType);

    std::string InstanceID();
    std::string DocumentID();
    py::list Tracks();
    py::list Ingredients();
    py::list Pantry();
    // The document of the pantry item with `instanceID`; None when the pantry has none.
    py::object PantryDocument(const std::string& instanceID);

    py::list Collect(std::uint8_t flags, std::int64_t start, std::int64_t duration);
    // Text and notes of the collection written in `format`.
    py::tuple Export(const std::string& format, const std::string& sourceName, std::uint8_t flags,
                     std::int64_t start, std::int64_t duration);

    // Appends a track; `markers` holds the tuples MarkerFromTuple reads.
    void AddTrack(const std::string& name, const std::string& type, std::int64_t rateNumerator,
                  std::int64_t rateDenominator, const py::iterable& markers);
    void AddIngredient(NativeDocument& source, std::int64_t toStart, std::int64_t toDuration,
                       std::int64_t fromStart, std::int64_t fromDuration, bool reversed,
                       bool masked, bool clipPantry, const std::string& filePath);
    void Save();
    std::string ToPacket();

private:
    NativeDocument() = default;
    // Runs `work` with the GIL released and the lock held.
    template <typename Work> auto Locked(Work&& work) {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(m_mutex);
        return work();
    }

    std::mutex m_mutex;
    SXMPMeta m_meta;
    XMPDocOpsTemporal m_doc;
    std::string m_mimeType;
};

} // namespace orvtemporalxmp::python

#endif // ORVTEMPORALXMP_PYTHON_NATIVE_DOCUMENT_H
