/*
 * Carries calls from Python to one temporal document, its metadata object and the operations bound
 * to it. A typical read takes the lock with the GIL released, writes pending edits into the
 * metadata, copies the result into plain C++ values, and builds Python objects only after the lock
 * is gone and the GIL is back. Edits go to the document operations and reach the metadata at the
 * next save, whether asked for by Save or triggered by a method that reads the metadata as a
 * whole.
 */
#include "native_document.h"

#include "conversions.h"

#include <utility>
#include <vector>

namespace orvtemporalxmp::python {

namespace {

// The collector turns a placement round only when the stored mapping is exactly "linear-reversed",
// so this spelling must not change.
constexpr const char* kLinear = "linear";
constexpr const char* kLinearReversed = "linear-reversed";

// Pending edits of the lists reach the XMP only when the document is prepared for saving;
// reading the XMP (collecting, exporting, serialising) first writes them. A save that changes
// nothing makes no new version, so reading twice does not either.
void SaveIfDirty(XMPDocOpsTemporal& doc, const std::string& mimeType) {
    // The caller must already hold the lock of the document that owns doc, since a save changes
    // its metadata.
    if (doc.IsDirty()) {
        doc.PrepareForSave(mimeType.c_str());
    }
}

} // namespace

// The operations keep working on m_meta through the address given here, so the object has to stay
// where it was built. No lock is needed, as no other thread can know the object yet.
NativeDocument::NativeDocument(const std::string& mimeType) : m_mimeType(mimeType) {
    m_doc.NewXMP(&m_meta, m_mimeType.c_str());
}

std::unique_ptr<NativeDocument> NativeDocument::FromPacket(const std::string& packet,
                                                           const std::string& mimeType) {
    // The default constructor is private, so std::make_unique could not call it.
    std::unique_ptr<NativeDocument> document(new NativeDocument());
    document->m_mimeType = mimeType;
    NativeDocument& self = *document;
    self.Locked([&] {
        // Parsing must come before OpenXMP, which reads the parsed metadata. If the parse throws,
        // unwinding releases the lock, takes the GIL back and then destroys the half-made
        // document.
        self.m_meta.ParseFromBuffer(packet.data(), packet.size());
        self.m_doc.OpenXMP(&self.m_meta, self.m_mimeType.c_str());
    });
    return document;
}

// Reads the metadata as it stands, without writing pending edits first.
std::string NativeDocument::InstanceID() {
    return Locked([&] {
        std::string id;
        m_meta.GetProperty(kXMP_NS_XMP_MM, "InstanceID", &id, nullptr);
        return id;
    });
}

std::string NativeDocument::DocumentID() {
    return Locked([&] {
        std::string id;
        m_meta.GetProperty(kXMP_NS_XMP_MM, "DocumentID", &id, nullptr);
        return id;
    });
}

py::list NativeDocument::Tracks() {
    // The whole list is copied under the lock, because another thread could change it once the
    // lock is released, and TrackToPython needs the GIL that Locked gives up. Pending edits need
    // no save here, as the list itself is read.
    const XMPTrackList tracks = Locked(
        [&] { return XMPTrackList(m_doc.TrackListIteratorBegin(), m_doc.TrackListIteratorEnd()); });
    py::list list;
    for (const XMPTrack& track : tracks) {
        list.append(TrackToPython(track));
    }
    return list;
}

py::list NativeDocument::Ingredients() {
    const std::vector<XMP_internalIngredient> ingredients = Locked([&] {
        std::vector<XMP_internalIngredient> copy;
        for (auto it = m_doc.IngredientListIteratorBegin(); it != m_doc.IngredientListIteratorEnd();
             ++it) {
            copy.push_back(it->second);
        }
        return copy;
    });
    py::list list;
    for (const XMP_internalIngredient& ingredient : ingredients) {
        list.append(IngredientToPython(ingredient));
    }
    return list;
}

py::list NativeDocument::Pantry() {
    // Saving and summarising share one Locked call, so no other thread can edit the document
    // between them.
    const XMPDocumentSummary summary = Locked([&] {
        SaveIfDirty(m_doc, m_mimeType);
        return SummarizeDocument(m_meta);
    });
    py::list list;
    for (const XMPPantryItemSummary& item : summary.pantry) {
        list.append(PantryItemToPython(item));
    }
    return list;
}

py::object NativeDocument::PantryDocument(const std::string& instanceID) {
    // Made before the lock is taken and filled under this document's lock alone: its own mutex is
    // not needed while no other thread can reach it. When the lookup fails it is simply dropped.
    std::unique_ptr<NativeDocument> nested(new NativeDocument());
    nested->m_mimeType = m_mimeType;
    const bool found = Locked([&] {
        SaveIfDirty(m_doc, m_mimeType);
        std::string path;
        if (!XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId(m_meta, instanceID.c_str(),
                                                                   &path)) {
            return false;
        }
        // The document's own ID names the document itself: a copy of its own, so that the two
        // Python objects never share one metadata object.
        if (path.empty()) {
            nested->m_meta = m_meta.Clone();
        } else {
            XMPDocOpsTemporal::ExtractXMPMetaFromPantry(&nested->m_meta, m_meta, path.c_str());
        }
        nested->m_doc.OpenXMP(&nested->m_meta, nested->m_mimeType.c_str());
        return true;
    });
    if (!found) {
        return py::none();
    }
    return py::cast(std::move(nested));
}

py::list NativeDocument::Collect(std::uint8_t flags, std::int64_t start, std::int64_t duration) {
    const XMPProvenanceCollection records = Locked([&] {
        SaveIfDirty(m_doc, m_mimeType);
        return CollectWithProvenance(flags, m_meta, start, duration);
    });
    return RecordsToPython(records);
}

py::tuple NativeDocument::Export(const std::string& format, const std::string& sourceName,
                                 std::uint8_t flags, std::int64_t start, std::int64_t duration) {
    // Settled before the lock is taken, so a throw here leaves pending edits unwritten.
    const XMPExportFormat exportFormat = ParseExportFormat(format.c_str());
    const XMPExportResult result = Locked([&] {
        SaveIfDirty(m_doc, m_mimeType);
        XMPExportOptions options;
        options.sourceName = sourceName;
        return ExportCollection(CollectWithProvenance(flags, m_meta, start, duration), exportFormat,
                                options);
    });
    py::list notes;
    for (const std::string& note : result.notes) {
        notes.append(note);
    }
    return py::make_tuple(result.text, notes);
}

void NativeDocument::AddTrack(const std::string& name, const std::string& type,
                              std::int64_t rateNumerator, std::int64_t rateDenominator,
                              const py::iterable& markers) {
    XMPTrack track(name.c_str(), type.c_str(), rateNumerator, rateDenominator);
    // The markers are read with the GIL held and the lock free: iterating may run Python code that
    // calls back into this document, and the mutex is not recursive. An exception on the way
    // leaves the document unchanged, since the track is added only when complete.
    for (const py::handle& fields : markers) {
        track.AddMarker(MarkerFromTuple(py::reinterpret_borrow<py::tuple>(fields)));
    }
    Locked([&] { m_doc.AddTrack(name.c_str(), track); });
}

// All four times are ticks. For example, from 0 lasting 100, to 1000 lasting 50 and reversed: a
// collection over the whole document starts at source tick 100, scales by 50 / -100 = -0.5, and so
// puts source tick 100 at 1000 and source tick 0 at 1050.
void NativeDocument::AddIngredient(NativeDocument& source, std::int64_t toStart,
                                   std::int64_t toDuration, std::int64_t fromStart,
                                   std::int64_t fromDuration, bool reversed, bool masked,
                                   bool clipPantry, const std::string& filePath) {
    py::gil_scoped_release release;
    // Both locks at once, in whatever order std::lock picks, so that two threads adding each
    // document to the other cannot deadlock; a document used as its own ingredient is copied.
    std::unique_lock<std::mutex> mine(m_mutex, std::defer_lock);
    std::unique_lock<std::mutex> theirs(source.m_mutex, std::defer_lock);
    // Declared after the locks, so it is destroyed while they are still held.
    SXMPMeta ingredient;
    if (&source == this) {
        mine.lock();
        SaveIfDirty(m_doc, m_mimeType);
        ingredient = m_meta.Clone();
    } else {
        std::lock(mine, theirs);
        // The source's pending edits are written into its own metadata first, so adding an
        // ingredient can change the source too.
        SaveIfDirty(source.m_doc, source.m_mimeType);
        ingredient = source.m_meta;
    }
    // Rates of 0/0 write the ticks themselves, so the placement is kept exactly.
    m_doc.AddIngredientXMPTemporal(ingredient, toStart, 0, 0, toDuration, 0, 0, fromStart, 0, 0,
                                   fromDuration, 0, 0, filePath.c_str(), "",
                                   reversed ? kLinearReversed : kLinear, masked, clipPantry);
}

void NativeDocument::Save() {
    Locked([&] { m_doc.PrepareForSave(m_mimeType.c_str()); });
}

std::string NativeDocument::ToPacket() {
    return Locked([&] {
        SaveIfDirty(m_doc, m_mimeType);
        std::string packet;
        m_meta.SerializeToString(&packet);
        return packet;
    });
}

} // namespace orvtemporalxmp::python
