// JSON and JSON Lines: every field of every report, with its provenance.
//
// The Json format is one object per source, {"source": name, "reports": [...]}, with one report
// a line so that large outputs stay easy to page and to split (several sources make an array of
// such objects, see JoinJsonObjects); JsonLines writes each report alone on its line, with
// "source" as its first key. The shape, described for users
// under "JSON output" in the README, is held stable by a golden test: keys keep their order, and
// a new key may be added but none renamed or dropped.
//
// A time is {"ticks": exact 64-bit integer, "seconds": number}; "seconds" is null for an
// open-ended time (TIME_UNSPECIFIED). Rates are {"numerator", "denominator"}, 0/0 for none.
// Text that is not UTF-8 (which a parsed packet never holds) is written with U+FFFD in place of
// the bytes that are not.
//
// Each report is built and written alone, so memory stays that of one report beside the output.
#include "exchange/exporters.h"

#include <orvtemporalxmp/temporal_types.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp {

namespace {

using Json = nlohmann::ordered_json;
using Info = XMPTemporalMetadataInfo;

struct TextField {
    const char* key;
    Info::_infoFieldEnum field;
};

// The report's text members in the order they are written, after "form", "name" and "type".
constexpr TextField kTextFields[] = {
    {"markerType", Info::kInfoField_MarkerType},     {"comment", Info::kInfoField_Comment},
    {"speaker", Info::kInfoField_Speaker},           {"probability", Info::kInfoField_Probability},
    {"location", Info::kInfoField_Location},         {"target", Info::kInfoField_Target},
    {"cuePointType", Info::kInfoField_CuePointType},
};

constexpr TextField kReportedFields[] = {
    {"reportedPartMapping", Info::kInfoField_ReportedPartMapping},
    {"reportedContainingInstanceID", Info::kInfoField_ReportedContainingInstanceID},
    {"reportedTrackName", Info::kInfoField_ReportedTrackName},
    {"reportedTrackType", Info::kInfoField_ReportedTrackType},
    {"componentMetadataInstanceId", Info::kInfoField_ComponentMetadataInstanceId},
};

const char* FormName(Info::_infoFormEnum form) {
    return form == Info::kInfoForm_ComponentMetadataReportback ? "document" : "marker";
}

Json Time(std::int64_t ticks) {
    Json time = Json::object();
    time["ticks"] = ticks;
    if (ticks == TIME_UNSPECIFIED) {
        time["seconds"] = nullptr;
    } else {
        // Whole seconds and the rest apart: each converts exactly or to the nearest double, and
        // their sum keeps the precision a double has at that size.
        time["seconds"] =
            static_cast<double>(ticks / kTicksPerSecond) +
            static_cast<double>(ticks % kTicksPerSecond) / static_cast<double>(kTicksPerSecond);
    }
    return time;
}

Json TimeAtRate(std::int64_t ticks, std::int64_t numerator, std::int64_t denominator) {
    Json time = Time(ticks);
    time["rate"] = Json{{"numerator", numerator}, {"denominator", denominator}};
    return time;
}

Json StepJson(const XMPIngredientStep& step) {
    Json json = Json::object();
    json["instanceID"] = step.instanceID;
    json["filePath"] = step.filePath;
    json["toPart"] = step.toPart;
    json["fromPart"] = step.fromPart;
    json["reversed"] = step.reversed;
    json["masked"] = step.masked;
    json["mappedStart"] = Time(step.mappedStart);
    json["mappedDuration"] = Time(step.mappedDuration);
    return json;
}

Json ProvenanceJson(const XMPProvenanceRecord& record) {
    Json json = Json::object();
    json["sourceInstanceID"] = record.sourceInstanceID;
    json["sourceFilePath"] = record.sourceFilePath;
    json["trackName"] = record.trackName;
    json["trackType"] = record.trackType;
    json["reversed"] = record.reversed;
    json["depth"] = record.nestingPath.size();
    json["originalStart"] = Time(record.originalStart);
    json["originalDuration"] = Time(record.originalDuration);
    json["mappedStart"] = Time(record.mappedStart);
    json["mappedDuration"] = Time(record.mappedDuration);
    Json path = Json::array();
    for (const XMPIngredientStep& step : record.nestingPath) {
        path.push_back(StepJson(step));
    }
    json["nestingPath"] = std::move(path);
    return json;
}

// Adds the report's keys to `json`, after any it holds.
void AddReport(const XMPProvenanceRecord& record, Json* json) {
    const Info& info = record.report;
    Json& out = *json;
    out["form"] = FormName(info.GetInfoForm());
    out["name"] = info.GetMarkerFieldPtr(Info::kInfoField_Name);
    out["type"] = record.effectiveType;
    for (const TextField& text : kTextFields) {
        out[text.key] = info.GetMarkerFieldPtr(text.field);
    }
    Json params = Json::array();
    for (const XMPCuePointParam& param : info.GetCuePointParamList()) {
        params.push_back(Json{{"key", param.GetKeyPtr()}, {"value", param.GetValuePtr()}});
    }
    out["cuePointParams"] = std::move(params);
    out["startTime"] = TimeAtRate(info.GetStartTime(), info.GetStartTimeFrameRateNumerator(),
                                  info.GetStartTimeFrameRateDenominator());
    out["duration"] = TimeAtRate(info.GetDuration(), info.GetDurationFrameRateNumerator(),
                                 info.GetDurationFrameRateDenominator());
    out["reportedClippedStartTime"] = Time(info.GetReportedClippedStartTime());
    out["reportedClippedDuration"] = Time(info.GetReportedClippedDuration());
    for (const TextField& text : kReportedFields) {
        out[text.key] = info.GetMarkerFieldPtr(text.field);
    }
    out["provenance"] = ProvenanceJson(record);
}

void AppendDump(const Json& json, std::string* out) {
    *out += json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

namespace detail {

XMPExportResult ExportJson(const XMPProvenanceCollection& collection,
                           const XMPExportOptions& options) {
    XMPExportResult result;
    result.text = "{\"source\":";
    AppendDump(Json(options.sourceName), &result.text);
    result.text += ",\"reports\":[";
    const char* separator = "\n";
    for (const XMPProvenanceRecord& record : collection) {
        result.text += separator;
        separator = ",\n";
        Json report = Json::object();
        AddReport(record, &report);
        AppendDump(report, &result.text);
    }
    result.text += collection.empty() ? "]}\n" : "\n]}\n";
    return result;
}

XMPExportResult ExportJsonLines(const XMPProvenanceCollection& collection,
                                const XMPExportOptions& options) {
    XMPExportResult result;
    for (const XMPProvenanceRecord& record : collection) {
        Json line = Json::object();
        line["source"] = options.sourceName;
        AddReport(record, &line);
        AppendDump(line, &result.text);
        result.text += '\n';
    }
    return result;
}

} // namespace detail

std::string JoinJsonObjects(const std::vector<std::string>& objects) {
    std::string text = "[";
    const char* separator = "\n";
    for (const std::string& object : objects) {
        text += separator;
        separator = ",\n";
        text.append(object, 0,
                    !object.empty() && object.back() == '\n' ? object.size() - 1 : object.size());
    }
    text += objects.empty() ? "]\n" : "\n]\n";
    return text;
}

} // namespace orvtemporalxmp
