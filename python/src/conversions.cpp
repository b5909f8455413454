/*
 * Converts the library's records to objects of the Python model classes, and reads a marker back
 * from a flat tuple. BindModelClasses must run first, because the converters fetch their classes
 * from the one shared set it fills. Larger converters are built from smaller ones: a track
 * converts its markers, and markers and records share the same helpers for text fields, cue point
 * parameters, tick counts and rates. All of it creates or reads Python objects, so callers must
 * hold the GIL.
 */
#include "conversions.h"

#include <string>
#include <utility>

namespace orvtemporalxmp::python {

using namespace pybind11::literals;

namespace {

// Set once at import, while the GIL is held, and kept for the life of the interpreter: the
// handles are leaked on purpose, since the module is never unloaded and destroying Python
// objects at process exit, after the interpreter is gone, would crash.
struct ModelClasses {
    // This one comes from Python's standard fractions module; the others come from the package's
    // model module.
    py::object fraction;
    py::object marker;
    py::object track;
    py::object ingredient;
    py::object pantryItem;
    py::object ingredientStep;
    py::object record;
};
// Null until BindModelClasses has run. Classes() dereferences it unchecked, so no model object or
// Fraction can be built before then.
ModelClasses* g_classes = nullptr;

const ModelClasses& Classes() {
    return *g_classes;
}

std::string Field(const XMPTemporalMetadataInfo& info,
                  XMPTemporalMetadataInfo::_infoFieldEnum field) {
    // pybind11 decodes the returned string as UTF-8 when it becomes a Python str, and raises if
    // the bytes are not valid.
    return info.GetMarkerFieldPtr(field);
}

py::list CuePointParams(const std::vector<XMPCuePointParam>& params) {
    py::list list;
    for (const XMPCuePointParam& param : params) {
        // Order and repeated keys are kept, since this is a list of pairs and not a dict.
        // MarkerFromTuple reads pairs of the same shape.
        list.append(py::make_tuple(param.GetKeyPtr(), param.GetValuePtr()));
    }
    return list;
}

py::object StepToPython(const XMPIngredientStep& step) {
    return Classes().ingredientStep("instance_id"_a = step.instanceID,
                                    "file_path"_a = step.filePath, "to_part"_a = step.toPart,
                                    "from_part"_a = step.fromPart, "reversed"_a = step.reversed,
                                    "masked"_a = step.masked, "mapped_start"_a = step.mappedStart,
                                    "mapped_duration"_a = TicksOrNone(step.mappedDuration));
}

} // namespace

void BindModelClasses(const py::module_& model) {
    // The initialisers fill ModelClasses by position, and all its members have the same type, so a
    // swapped pair would still compile and build the wrong objects. If a class is missing, the
    // lookup throws before the assignment and g_classes keeps its old value.
    g_classes = new ModelClasses{py::module_::import("fractions").attr("Fraction"),
                                 model.attr("Marker"),
                                 model.attr("Track"),
                                 model.attr("Ingredient"),
                                 model.attr("PantryItem"),
                                 model.attr("IngredientStep"),
                                 model.attr("Record")};
}

py::object TicksOrNone(std::int64_t ticks) {
    // Zero is a real tick count and becomes the int 0, not None. The py::object conversion gives
    // both branches of the conditional a common type.
    return ticks == TIME_UNSPECIFIED ? py::none() : py::object(py::int_(ticks));
}

py::object RateOrNone(std::int64_t numerator, std::int64_t denominator) {
    // A non-positive value on either side counts as no rate, so 25/0 gives None instead of a
    // ZeroDivisionError from Fraction. Valid rates are reduced by Fraction: 50/2 compares equal to
    // 25, while 30000/1001 stays as it is.
    if (numerator <= 0 || denominator <= 0) {
        return py::none();
    }
    return Classes().fraction(numerator, denominator);
}

py::object MarkerToPython(const XMPTemporalMetadataInfo& marker) {
    using F = XMPTemporalMetadataInfo;
    // Only the duration can turn into None; the start is handed over as its raw tick count.
    return Classes().marker(
        "name"_a = Field(marker, F::kInfoField_Name), "start"_a = marker.GetStartTime(),
        "duration"_a = TicksOrNone(marker.GetDuration()),
        "type"_a = Field(marker, F::kInfoField_MarkerType),
        "comment"_a = Field(marker, F::kInfoField_Comment),
        "speaker"_a = Field(marker, F::kInfoField_Speaker),
        "probability"_a = Field(marker, F::kInfoField_Probability),
        "location"_a = Field(marker, F::kInfoField_Location),
        "target"_a = Field(marker, F::kInfoField_Target),
        "cue_point_type"_a = Field(marker, F::kInfoField_CuePointType),
        "cue_point_params"_a = CuePointParams(marker.GetCuePointParamList()),
        "start_rate"_a = RateOrNone(marker.GetStartTimeFrameRateNumerator(),
                                    marker.GetStartTimeFrameRateDenominator()),
        "duration_rate"_a = RateOrNone(marker.GetDurationFrameRateNumerator(),
                                       marker.GetDurationFrameRateDenominator()));
}

py::object TrackToPython(const XMPTrack& track) {
    std::string name;
    std::string type;
    track.GetTrackName(&name);
    track.GetTrackType(&type);
    py::list markers;
    // The list follows the iteration order of the track's container; the key of each entry is
    // dropped and only the marker is converted.
    for (const auto& entry : track.GetMarkers()) {
        markers.append(MarkerToPython(entry.second));
    }
    return Classes().track(
        "name"_a = name, "type"_a = type,
        "rate"_a = RateOrNone(track.GetFrameRateNumerator(), track.GetFrameRateDenominator()),
        "markers"_a = markers);
}

py::object IngredientToPython(const XMP_internalIngredient& ingredient) {
    // masked is true only for the exact text "All"; an empty or differently cased value gives
    // False.
    return Classes().ingredient(
        "instance_id"_a = ingredient.m_instanceID, "document_id"_a = ingredient.m_documentID,
        "version_id"_a = ingredient.m_versionID, "file_path"_a = ingredient.m_URI_filePath,
        "from_part"_a = ingredient.m_fromPart, "to_part"_a = ingredient.m_toPart,
        "part_mapping"_a = ingredient.m_partMapping, "masked"_a = ingredient.m_maskMarkers == "All",
        "link_form"_a = ingredient.m_linkForm, "link_category"_a = ingredient.m_linkCategory,
        "last_modify_date"_a = ingredient.m_URI_lastModifyDate);
}

py::object PantryItemToPython(const XMPPantryItemSummary& item) {
    return Classes().pantryItem(
        "instance_id"_a = item.instanceID, "document_id"_a = item.documentID,
        "track_count"_a = item.trackCount, "marker_count"_a = item.markerCount,
        "ingredient_count"_a = item.ingredientCount);
}

py::list RecordsToPython(const XMPProvenanceCollection& records) {
    using F = XMPTemporalMetadataInfo;
    py::list list;
    // Records of one collection share the steps of their paths; so do their Python objects.
    const XMPIngredientStep* lastStep = nullptr;
    py::object lastStepObject;
    for (const XMPProvenanceRecord& record : records) {
        py::list path;
        for (const XMPIngredientStep& step : record.nestingPath) {
            // Steps are compared by address, not by content, so equal steps stored apart get
            // separate objects. Only the last step is remembered: for shared steps A and B, the
            // one-step paths A, A, B need two objects, but the path A, B met twice needs four,
            // because B has replaced A by the time A returns.
            if (&step != lastStep) {
                lastStep = &step;
                lastStepObject = StepToPython(step);
            }
            path.append(lastStepObject);
        }
        const F& report = record.report;
        // "type" is the record's effective type, while "own_type" is the one written in the report
        // itself. The original, mapped and clipped times are passed side by side, each with a
        // duration that may be None.
        list.append(Classes().record(
            "kind"_a = record.isComponent() ? "document" : "marker",
            "name"_a = Field(report, F::kInfoField_Name),
            "comment"_a = Field(report, F::kInfoField_Comment), "type"_a = record.effectiveType,
            "own_type"_a = Field(report, F::kInfoField_MarkerType),
            "track_name"_a = record.trackName, "track_type"_a = record.trackType,
            "speaker"_a = Field(report, F::kInfoField_Speaker),
            "probability"_a = Field(report, F::kInfoField_Probability),
            "location"_a = Field(report, F::kInfoField_Location),
            "target"_a = Field(report, F::kInfoField_Target),
            "cue_point_type"_a = Field(report, F::kInfoField_CuePointType),
            "cue_point_params"_a = CuePointParams(report.GetCuePointParamList()),
            "source_instance_id"_a = record.sourceInstanceID,
            "source_file_path"_a = record.sourceFilePath, "nesting_path"_a = path,
            "original_start"_a = record.originalStart,
            "original_duration"_a = TicksOrNone(record.originalDuration),
            "mapped_start"_a = record.mappedStart,
            "mapped_duration"_a = TicksOrNone(record.mappedDuration),
            "clipped_start"_a = record.clippedStart,
            "clipped_duration"_a = TicksOrNone(record.clippedDuration),
            "reversed"_a = record.reversed,
            "part_mapping"_a = Field(report, F::kInfoField_ReportedPartMapping),
            "start_rate"_a = RateOrNone(report.GetStartTimeFrameRateNumerator(),
                                        report.GetStartTimeFrameRateDenominator()),
            "duration_rate"_a = RateOrNone(report.GetDurationFrameRateNumerator(),
                                           report.GetDurationFrameRateDenominator())));
    }
    return list;
}

XMPTemporalMetadataInfo MarkerFromTuple(const py::tuple& fields) {
    // Checked before any field is read, so the fixed indexes below stay in range.
    if (fields.size() != 15) {
        throw XMP_Error(kXMPErr_BadParam, "a marker tuple has 15 fields");
    }
    // Both readers throw a pybind11 cast error on a value of the wrong type, None included. An
    // absent duration must therefore arrive as the TIME_UNSPECIFIED number, not as the None that
    // TicksOrNone produces.
    auto text = [&](std::size_t i) { return fields[i].cast<std::string>(); };
    auto ticks = [&](std::size_t i) { return fields[i].cast<std::int64_t>(); };
    std::vector<XMPCuePointParam> params;
    // Each entry must be a sequence of exactly two strings, or the cast throws. An empty list
    // leaves params empty.
    for (const py::handle& pair : fields[12]) {
        const auto kv = pair.cast<std::pair<std::string, std::string>>();
        params.emplace_back(kv.first.c_str(), kv.second.c_str());
    }
    // The strings made by text() are temporaries that live until the whole expression ends, so
    // their c_str() pointers stay valid throughout the constructor call. Being C strings, they end
    // at the first null character. Fields 2 to 7 are all integers, so a mistaken order among them
    // would compile unnoticed.
    return XMPTemporalMetadataInfo(text(0).c_str(), text(1).c_str(), ticks(2), ticks(3), ticks(4),
                                   ticks(5), ticks(6), ticks(7), text(8).c_str(), text(9).c_str(),
                                   text(10).c_str(), text(11).c_str(), params, text(13).c_str(),
                                   text(14).c_str());
}

} // namespace orvtemporalxmp::python
