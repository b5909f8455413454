// Turning the library's records into the package's plain Python objects and back.
//
// The Python classes live in orvtemporalxmp._model; they are looked up once, when the native
// module is imported, and called with keyword arguments so that their field order is theirs
// alone.
#ifndef ORVTEMPORALXMP_PYTHON_CONVERSIONS_H
#define ORVTEMPORALXMP_PYTHON_CONVERSIONS_H

#include <orvtemporalxmp/orvtemporalxmp.h>

#include <cstdint>
#include <pybind11/pybind11.h>
#include <vector>

namespace orvtemporalxmp::python {

namespace py = pybind11;

// Looks up the model classes; called from the module's initialisation.
void BindModelClasses(const py::module_& model);

// A tick count as Python reads it: None for TIME_UNSPECIFIED, else the int.
py::object TicksOrNone(std::int64_t ticks);
// A rate of the library's two integers: None for 0/0 (no rate), else a Fraction.
py::object RateOrNone(std::int64_t numerator, std::int64_t denominator);

py::object MarkerToPython(const XMPTemporalMetadataInfo& marker);
py::object TrackToPython(const XMPTrack& track);
py::object IngredientToPython(const XMP_internalIngredient& ingredient);
py::object PantryItemToPython(const XMPPantryItemSummary& item);
py::list RecordsToPython(const XMPProvenanceCollection& records);

// A marker from the tuple the package builds of a Marker (see _document.py, _marker_tuple):
// (name, comment, start, start rate numerator, denominator, duration, duration rate numerator,
// denominator, type, location, target, cue point type, [(key, value)...], speaker,
// probability). Reads Python objects, so it needs the GIL.
XMPTemporalMetadataInfo MarkerFromTuple(const py::tuple& fields);

} // namespace orvtemporalxmp::python

#endif // ORVTEMPORALXMP_PYTHON_CONVERSIONS_H
