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

// A text member, written only when the text is not empty. Keys are literals, so that each is
// copied as a constant.
template <std::size_t N> void TextIfAny(JsonWriter* json, const char (&key)[N], const char* text) {
    if (text[0] != '\0') {
        json->Key(key);
        json->String(text);
    }
}

template <std::size_t N>
void TextIfAny(JsonWriter* json, const char (&key)[N], const std::string& text) {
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

// The ticks and second text of the last times written in one report, where they lie in the
// output. A report gives each of its few distinct times up to four times (as written, clipped,
// original, mapped), and copying the text back costs a fraction of writing its digits again.
// Offsets, not pointers: the output may grow, and so move, between two times. Good for one
// report only, since the output is handed on between reports.
class TimeTexts {
public:
    // The bytes of `ticks`'s text, from its digits to the end of its seconds, or 0.
    std::size_t Find(std::int64_t ticks, std::size_t* offset) const {
        for (const Entry& entry : m_entries) {
            if (entry.length != 0 && entry.ticks == ticks) {
                *offset = entry.offset;
                return entry.length;
            }
        }
        return 0;
    }
    void Keep(std::int64_t ticks, std::size_t offset, std::size_t length) {
        m_entries[m_next] = Entry{ticks, offset, length};
        m_next = (m_next + 1) % kEntries;
    }

private:
    // A start and a duration: the times of a report without a nesting path.
    static constexpr std::size_t kEntries = 2;
    struct Entry {
        std::int64_t ticks = 0;
        std::size_t offset = 0;
        std::size_t length = 0; // 0: empty
    };
    Entry m_entries[kEntries];
    std::size_t m_next = 0;
};

// A time's object, written whole into room the writer gave at `at`, in the output that starts
// at `base`: its shape is fixed, so its keys are constant text, and only its numbers vary.
// Answers the end.
char* TimeValue(char* base, char* at, TimeTexts* known, std::int64_t ticks,
                std::int64_t rateNumerator, std::int64_t rateDenominator) {
    if (ticks == TIME_UNSPECIFIED) {
        // The open end, which most durations are: constant text.
        static_assert(TIME_UNSPECIFIED == INT64_MAX, "the open end is the largest tick");
        at = Literal(at, "{\"ticks\":9223372036854775807,\"seconds\":null");
    } else {
        at = Literal(at, "{\"ticks\":");
        std::size_t offset = 0;
        const std::size_t length = known->Find(ticks, &offset);
        if (length != 0) {
            std::memcpy(at, base + offset, length);
            at += length;
        } else {
            char* const digits = at;
            at = detail::WriteDecimal(at, ticks);
            at = Literal(at, ",\"seconds\":");
            at += detail::WriteSecondsText(ticks, at);
            known->Keep(ticks, static_cast<std::size_t>(digits - base),
                        static_cast<std::size_t>(at - digits));
        }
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
void Time(JsonWriter* json, TimeTexts* known, const char (&key)[N], std::int64_t ticks,
          std::int64_t rateNumerator = 0, std::int64_t rateDenominator = 0) {
    char* at = json->MemberRoom(std::string_view(key, N - 1), kTimeRoom);
    json->Wrote(TimeValue(json->Start(), at, known, ticks, rateNumerator, rateDenominator));
}

void Step(JsonWriter* json, TimeTexts* known, const XMPIngredientStep& step) {
    json->BeginObject();
    TextIfAny(json, "instanceID", step.instanceID);
    TextIfAny(json, "filePath", step.filePath);
    TextIfAny(json, "toPart", step.toPart);
    TextIfAny(json, "fromPart", step.fromPart);
    json->Key("reversed");
    json->Bool(step.reversed);
    json->Key("masked");
    json->Bool(step.masked);
    Time(json, known, "mappedStart", step.mappedStart);
    Time(json, known, "mappedDuration", step.mappedDuration);
    json->EndObject();
}

void Provenance(JsonWriter* json, TimeTexts* known, const XMPProvenanceRecord& record) {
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
    Time(json, known, "originalStart", record.originalStart);
    Time(json, known, "originalDuration", record.originalDuration);
    Time(json, known, "mappedStart", record.mappedStart);
    Time(json, known, "mappedDuration", record.mappedDuration);
    if (!record.nestingPath.empty()) {
        json->Key("nestingPath");
        json->BeginArray();
        for (const XMPIngredientStep& step : record.nestingPath) {
            Step(json, known, step);
        }
        json->EndArray();
    }
    json->EndObject();
}

// Writes the report's keys into the object open in `json`.
void ReportKeys(JsonWriter* json, const XMPProvenanceRecord& record) {
    const Info& info = record.report;
    TimeTexts known;
    json->Key("form");
    json->String(info.GetInfoForm() == Info::kInfoForm_ComponentMetadataReportback ? "document"
                                                                                   : "marker");
    json->Key("name");
    json->String(info.GetMarkerFieldPtr(Info::kInfoField_Name));
    json->Key("type");
    json->String(record.effectiveType);
    // The report's text members in the order they are written, after "form", "name" and
    // "type".
    TextIfAny(json, "markerType", info.GetMarkerFieldPtr(Info::kInfoField_MarkerType));
    TextIfAny(json, "comment", info.GetMarkerFieldPtr(Info::kInfoField_Comment));
    TextIfAny(json, "speaker", info.GetMarkerFieldPtr(Info::kInfoField_Speaker));
    TextIfAny(json, "probability", info.GetMarkerFieldPtr(Info::kInfoField_Probability));
    TextIfAny(json, "location", info.GetMarkerFieldPtr(Info::kInfoField_Location));
    TextIfAny(json, "target", info.GetMarkerFieldPtr(Info::kInfoField_Target));
    TextIfAny(json, "cuePointType", info.GetMarkerFieldPtr(Info::kInfoField_CuePointType));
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
    Time(json, &known, "startTime", info.GetStartTime(), info.GetStartTimeFrameRateNumerator(),
         info.GetStartTimeFrameRateDenominator());
    Time(json, &known, "duration", info.GetDuration(), info.GetDurationFrameRateNumerator(),
         info.GetDurationFrameRateDenominator());
    Time(json, &known, "reportedClippedStartTime", info.GetReportedClippedStartTime());
    Time(json, &known, "reportedClippedDuration", info.GetReportedClippedDuration());
    TextIfAny(json, "reportedPartMapping",
              info.GetMarkerFieldPtr(Info::kInfoField_ReportedPartMapping));
    TextIfAny(json, "reportedContainingInstanceID",
              info.GetMarkerFieldPtr(Info::kInfoField_ReportedContainingInstanceID));
    TextIfAny(json, "reportedTrackName",
              info.GetMarkerFieldPtr(Info::kInfoField_ReportedTrackName));
    TextIfAny(json, "reportedTrackType",
              info.GetMarkerFieldPtr(Info::kInfoField_ReportedTrackType));
    TextIfAny(json, "componentMetadataInstanceId",
              info.GetMarkerFieldPtr(Info::kInfoField_ComponentMetadataInstanceId));
    Provenance(json, &known, record);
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
