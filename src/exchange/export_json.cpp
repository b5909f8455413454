// JSON and JSON Lines: every field of every report, with its provenance.
//
// The Json format is one object per source, {"source": name, "reports": [...]}, with one report
// a line so that large outputs stay easy to page and to split (several sources make an array of
// such objects, see JoinJsonObjects); JsonLines writes each report alone on its line, with
// "source" as its first key. The shape, described for users under "JSON output" in the README,
// is held stable by a golden test: keys keep their order, and a new key may be added but none
// renamed or dropped.
//
// Reports are written lean, since a large packet gives hundreds of thousands: "name" and
// "type" always, any other text only when it is not empty, a list only when it has items, a
// rate only when the time has one of its own. A time is {"ticks": exact 64-bit integer,
// "seconds": exact decimal to the nanosecond}; "seconds" is null for an open-ended time
// (TIME_UNSPECIFIED). Text that is not UTF-8 (which a parsed packet never holds) is written with
// U+FFFD in place of the bytes that are not.
#include "exchange/exporters.h"
#include "exchange/json_text.h"
#include "exchange/output_reserve.h"
#include "exchange/streamed_text.h"
#include "time/decimal_digits.h"
#include "time/seconds_text.h"

#include <orvtemporalxmp/temporal_types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orvtemporalxmp {

namespace {

using detail::JsonWriter;
using Info = XMPTemporalMetadataInfo;

struct TextField {
    std::string_view key;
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

void TextIfAny(JsonWriter* json, std::string_view key, const char* text) {
    if (text[0] != '\0') {
        json->Key(key);
        json->String(text);
    }
}

void TextIfAny(JsonWriter* json, std::string_view key, const std::string& text) {
    TextIfAny(json, key, text.c_str());
}

// Copies the `N - 1` bytes of a literal, answers their end.
template <std::size_t N> char* Literal(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// The most a time object takes past its key: its member keys and punctuation (under 64
// bytes), three integers and a second text.
constexpr std::size_t kTimeRoom = 64 + 3 * detail::kMaxIntegerText + detail::kSecondsTextCapacity;

// A time's object, written whole into room the writer gave: its shape is fixed, so its keys
// are constant text, and only its numbers vary. Answers the end.
char* TimeValue(char* at, std::int64_t ticks, std::int64_t rateNumerator,
                std::int64_t rateDenominator) {
    if (ticks == TIME_UNSPECIFIED) {
        // The open end, which most durations are: constant text.
        static_assert(TIME_UNSPECIFIED == INT64_MAX, "the open end is the largest tick");
        at = Literal(at, "{\"ticks\":9223372036854775807,\"seconds\":null");
    } else {
        at = Literal(at, "{\"ticks\":");
        at = detail::WriteDecimal(at, ticks);
        at = Literal(at, ",\"seconds\":");
        at += detail::WriteSecondsText(ticks, at);
    }
    if (rateNumerator != 0 || rateDenominator != 0) {
        at = Literal(at, ",\"rate\":{\"numerator\":");
        at = detail::WriteDecimal(at, rateNumerator);
        at = Literal(at, ",\"denominator\":");
        at = detail::WriteDecimal(at, rateDenominator);
        *at++ = '}';
    }
    *at++ = '}';
    return at;
}

// A time member. Its key's length is known where it is written, so the key is copied as a
// constant.
template <std::size_t N>
void Time(JsonWriter* json, const char (&key)[N], std::int64_t ticks,
          std::int64_t rateNumerator = 0, std::int64_t rateDenominator = 0) {
    char* at = json->MemberRoom(std::string_view(key, N - 1), kTimeRoom);
    json->Wrote(TimeValue(at, ticks, rateNumerator, rateDenominator));
}

void Step(JsonWriter* json, const XMPIngredientStep& step) {
    json->BeginObject();
    TextIfAny(json, "instanceID", step.instanceID);
    TextIfAny(json, "filePath", step.filePath);
    TextIfAny(json, "toPart", step.toPart);
    TextIfAny(json, "fromPart", step.fromPart);
    json->Key("reversed");
    json->Bool(step.reversed);
    json->Key("masked");
    json->Bool(step.masked);
    Time(json, "mappedStart", step.mappedStart);
    Time(json, "mappedDuration", step.mappedDuration);
    json->EndObject();
}

void Provenance(JsonWriter* json, const XMPProvenanceRecord& record) {
    json->Key("provenance");
    json->BeginObject();
    TextIfAny(json, "sourceInstanceID", record.sourceInstanceID);
    TextIfAny(json, "sourceFilePath", record.sourceFilePath);
    TextIfAny(json, "trackName", record.trackName);
    TextIfAny(json, "trackType", record.trackType);
    json->Key("reversed");
    json->Bool(record.reversed);
    json->Key("depth");
    json->Integer(static_cast<std::int64_t>(record.nestingPath.size()));
    Time(json, "originalStart", record.originalStart);
    Time(json, "originalDuration", record.originalDuration);
    Time(json, "mappedStart", record.mappedStart);
    Time(json, "mappedDuration", record.mappedDuration);
    if (!record.nestingPath.empty()) {
        json->Key("nestingPath");
        json->BeginArray();
        for (const XMPIngredientStep& step : record.nestingPath) {
            Step(json, step);
        }
        json->EndArray();
    }
    json->EndObject();
}

// Writes the report's keys into the object open in `json`.
void ReportKeys(JsonWriter* json, const XMPProvenanceRecord& record) {
    const Info& info = record.report;
    json->Key("form");
    json->String(info.GetInfoForm() == Info::kInfoForm_ComponentMetadataReportback ? "document"
                                                                                   : "marker");
    json->Key("name");
    json->String(info.GetMarkerFieldPtr(Info::kInfoField_Name));
    json->Key("type");
    json->String(record.effectiveType);
    for (const TextField& text : kTextFields) {
        TextIfAny(json, text.key, info.GetMarkerFieldPtr(text.field));
    }
    if (!info.GetCuePointParamList().empty()) {
        json->Key("cuePointParams");
        json->BeginArray();
        for (const XMPCuePointParam& param : info.GetCuePointParamList()) {
            json->BeginObject();
            json->Key("key");
            json->String(param.GetKeyPtr());
            json->Key("value");
            json->String(param.GetValuePtr());
            json->EndObject();
        }
        json->EndArray();
    }
    Time(json, "startTime", info.GetStartTime(), info.GetStartTimeFrameRateNumerator(),
         info.GetStartTimeFrameRateDenominator());
    Time(json, "duration", info.GetDuration(), info.GetDurationFrameRateNumerator(),
         info.GetDurationFrameRateDenominator());
    Time(json, "reportedClippedStartTime", info.GetReportedClippedStartTime());
    Time(json, "reportedClippedDuration", info.GetReportedClippedDuration());
    for (const TextField& text : kReportedFields) {
        TextIfAny(json, text.key, info.GetMarkerFieldPtr(text.field));
    }
    Provenance(json, record);
}

} // namespace

namespace detail {

namespace {

// After a whole report: hands the text on once it has reached a piece, when it streams.
void ReportDone(JsonWriter* json, StreamedText* out) {
    if (out->sink() != nullptr && json->Written() >= kPieceBytes) {
        json->HandOn(*out->sink());
    }
}

} // namespace

std::vector<std::string> ExportJson(const XMPProvenanceCollection& collection,
                                    const XMPExportOptions& options, StreamedText* out) {
    std::string& text = out->text();
    JsonWriter json(&text);
    json.Raw("{\"source\":");
    json.String(options.sourceName);
    json.Raw(",\"reports\":[");
    json.Finish();
    const std::size_t head = text.size();
    std::size_t rows = 0;
    for (const XMPProvenanceRecord& record : collection) {
        json.Raw(rows == 0 ? "\n" : ",\n");
        json.BeginObject();
        ReportKeys(&json, record);
        json.EndObject();
        if (++rows == kReserveSampleRows && out->sink() == nullptr) {
            json.Finish();
            ReserveForRows(&text, text.size() - head, rows, collection.size());
        }
        ReportDone(&json, out);
    }
    json.Raw(collection.empty() ? "]}\n" : "\n]}\n");
    json.Finish();
    out->Done();
    return {};
}

std::vector<std::string> ExportJsonLines(const XMPProvenanceCollection& collection,
                                         const XMPExportOptions& options, StreamedText* out) {
    std::string& text = out->text();
    JsonWriter json(&text);
    std::size_t rows = 0;
    for (const XMPProvenanceRecord& record : collection) {
        json.BeginObject();
        json.Key("source");
        json.String(options.sourceName);
        ReportKeys(&json, record);
        json.EndObject();
        json.Raw("\n");
        if (++rows == kReserveSampleRows && out->sink() == nullptr) {
            json.Finish();
            ReserveForRows(&text, text.size(), rows, collection.size());
        }
        ReportDone(&json, out);
    }
    json.Finish();
    out->Done();
    return {};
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
