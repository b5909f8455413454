/*
 * Gives Python what it needs to fill an archive index: the schema, the statements by name, two
 * constants, and the rows of one packet. A packet is parsed and indexed into a plain C++ document
 * with the GIL released, and then that document is turned into Python lists of tuples with the GIL
 * held again. Nothing here runs a statement; the rows and statement texts go back to the Python
 * caller. Tuple order is the contract between the two, so a changed column order in a statement
 * needs the same change here.
 */
#include "archive_rows.h"

#include "conversions.h"

#include <orvtemporalxmp/orvtemporalxmp.h>

#include <pybind11/stl.h>
#include <string>

namespace orvtemporalxmp::python {

using namespace pybind11::literals;

namespace {

// One packet's rows: the file's own columns after its path, size, modification time and
// status, then tracks and ingredients without their file_id, each a tuple in the order of
// ArchiveIndexStatements(), and the markers with every field of their own and of their origin
// (the writer splits them into the two tables).
py::dict IndexPacket(const py::bytes& data) {
    // Copied while the GIL is still held, so the parse below reads memory of its own and touches
    // no Python object.
    const std::string packet = data;
    XMPIndexedDocument document;
    {
        // If parsing throws, unwinding destroys this guard and takes the GIL back before the
        // exception reaches pybind11.
        py::gil_scoped_release release;
        SXMPMeta meta;
        meta.ParseFromBuffer(packet.data(), packet.size());
        document = IndexDocument(meta);
    }
    const XMPDocumentSummary& summary = document.summary;
    py::list tracks;
    int position = 0;
    for (const XMPTrackSummary& track : summary.tracks) {
        // Positions count from 0 in document order, so three tracks get 0, 1 and 2; the counter
        // restarts for the ingredients.
        tracks.append(py::make_tuple(position++, track.name, track.type, track.frameRateNumerator,
                                     track.frameRateDenominator, track.markerCount));
    }
    py::list ingredients;
    position = 0;
    for (const XMPIngredientSummary& ingredient : summary.ingredients) {
        ingredients.append(py::make_tuple(position++, ingredient.instanceID, ingredient.documentID,
                                          ingredient.filePath, ingredient.fromPart,
                                          ingredient.toPart, ingredient.partMapping,
                                          ingredient.masked ? 1 : 0, ingredient.inPantry ? 1 : 0));
    }
    py::list markers;
    for (const XMPIndexedMarker& m : document.markers) {
        // Either duration may be None, while both starts are passed as plain tick counts.
        markers.append(py::make_tuple(
            m.name, m.comment, m.type, m.trackName, m.trackType, m.speaker, m.probability,
            m.sourceInstanceID, m.sourceFilePath, m.nestingPath, m.depth, m.start,
            TicksOrNone(m.duration), m.originalStart, TicksOrNone(m.originalDuration),
            m.reversed ? 1 : 0, m.rate.numerator, m.rate.denominator));
    }
    return py::dict("document_id"_a = summary.documentID, "instance_id"_a = summary.instanceID,
                    "nesting_depth"_a = summary.nestingDepth, "tracks"_a = tracks,
                    "ingredients"_a = ingredients, "markers"_a = markers);
}

} // namespace

void BindArchiveIndex(py::module_& m) {
    m.attr("ARCHIVE_INDEX_VERSION") = kArchiveIndexSchemaVersion;
    m.attr("ARCHIVE_MARKER_ID_BITS") = kArchiveMarkerIDBits;
    m.def("archive_index_schema", [] { return ArchiveIndexSchema(); });
    m.def("archive_index_statements", [] {
        const XMPArchiveIndexStatements& s = ArchiveIndexStatements();
        return py::dict("forget_file_text"_a = s.forgetFileText, "forget_file"_a = s.forgetFile,
                        "forget_file_markers"_a = s.forgetFileMarkers,
                        "last_marker_id"_a = s.lastMarkerID, "index_new_text"_a = s.indexNewText,
                        "insert_file"_a = s.insertFile, "insert_track"_a = s.insertTrack,
                        "insert_ingredient"_a = s.insertIngredient,
                        "insert_origin"_a = s.insertOrigin, "insert_marker"_a = s.insertMarker);
    });
    m.def("index_packet", &IndexPacket, "packet"_a);
}

} // namespace orvtemporalxmp::python
