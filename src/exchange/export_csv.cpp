// Comma-separated values (RFC 4180): a header row, then one row per report, in collection order.
//
// Every field that holds a comma, a quote, a carriage return or a line feed is quoted, quotes
// doubled; rows end in CR LF. Each column holds one value so that a spreadsheet can sort and
// sum it: ticks as exact integers, seconds as decimals to the nanosecond (empty for an
// open-ended time), rates as numerator and denominator apart (a "25/1" would read as a date).
// The cue point parameters and the nesting path, lists of any length, are JSON arrays in their
// cells: [{"key":…,"value":…}] and the instance IDs from the top document down.
#include "exchange/exporters.h"
#include "exchange/output_reserve.h"
#include "exchange/streamed_text.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

using Info = XMPTemporalMetadataInfo;

// Position alone ties these names to the cells AppendRecord writes. Both come to 40 columns; one
// added, moved or dropped here needs the same change there, or later cells stand under the wrong
// names.
constexpr const char* kHeader =
    "form,name,type,markerType,comment,speaker,probability,location,target,cuePointType,"
    "cuePointParams,startTicks,startSeconds,startRateNumerator,startRateDenominator,"
    "durationTicks,durationSeconds,durationRateNumerator,durationRateDenominator,"
    "clippedStartTicks,clippedStartSeconds,clippedDurationTicks,clippedDurationSeconds,"
    "reportedPartMapping,reportedContainingInstanceID,reportedTrackName,reportedTrackType,"
    "componentMetadataInstanceId,source,sourceInstanceID,sourceFilePath,trackName,trackType,"
    "reversed,depth,originalStartTicks,originalDurationTicks,mappedStartTicks,"
    "mappedDurationTicks,nestingPath\r\n";

// Builds one row at the end of a string the caller owns. End does not reset m_any, so each record
// needs a fresh Row; a reused one would start its next line with a comma.
class Row {
public:
    explicit Row(std::string* out) : m_out(out) {}

    void Text(const std::string& text) {
        Separate();
        // A cell without these characters is copied as it is. Otherwise say "hi" becomes "say
        // ""hi""": the outer pair encloses the cell and the loop doubles each inner quote.
        if (text.find_first_of(",\"\r\n") == std::string::npos) {
            *m_out += text;
            return;
        }
        *m_out += '"';
        for (const char c : text) {
            if (c == '"') {
                *m_out += '"';
            }
            *m_out += c;
        }
        *m_out += '"';
    }
    void Text(const char* text) { Text(std::string(text)); }
    void Number(std::int64_t value) {
        Separate();
        *m_out += std::to_string(value);
    }
    // Fills one column or two, so withSeconds must agree with the header. For TIME_UNSPECIFIED the
    // tick cell holds 9223372036854775807 and the seconds cell is empty, but its comma is still
    // written; without it the later cells would move one column left.
    void Ticks(std::int64_t ticks, bool withSeconds) {
        Number(ticks);
        if (withSeconds) {
            Separate();
            if (ticks != TIME_UNSPECIFIED) {
                *m_out += FormatSecondsText(ticks);
            }
        }
    }
    void End() { *m_out += "\r\n"; }

private:
    // Must run once per cell, even an empty one. The length of the output cannot decide about the
    // comma, since m_out already holds the header and earlier rows.
    void Separate() {
        if (m_any) {
            *m_out += ',';
        }
        m_any = true;
    }

    std::string* m_out;
    bool m_any = false;
};

using Json = nlohmann::ordered_json;

// An indent of -1 keeps the JSON on one line. Bytes that are not UTF-8 become U+FFFD; under the
// library's default handler dump would throw and end the export.
std::string JsonText(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ParamsText(const Info& info) {
    Json params = Json::array();
    for (const XMPCuePointParam& param : info.GetCuePointParamList()) {
        Json item = Json::object();
        item["key"] = param.GetKeyPtr();
        item["value"] = param.GetValuePtr();
        params.push_back(std::move(item));
    }
    // No parameters give an empty cell, not []. Row::Text later quotes the rest, so
    // [{"key":"a","value":"1"}] is stored as "[{""key"":""a"",""value"":""1""}]".
    return params.empty() ? "" : JsonText(params);
}

std::string PathText(const XMPNestingPath& path) {
    Json ids = Json::array();
    for (const XMPIngredientStep& step : path) {
        // A step with an empty ID still adds an entry, so the array is as long as the depth cell
        // says.
        ids.push_back(step.instanceID);
    }
    return path.empty() ? "" : JsonText(ids);
}

void AppendRecord(const XMPProvenanceRecord& record, const XMPExportOptions& options,
                  std::string* out) {
    const Info& info = record.report;
    Row row(out);
    row.Text(info.GetInfoForm() == Info::kInfoForm_ComponentMetadataReportback ? "document"
                                                                               : "marker");
    row.Text(info.GetMarkerFieldPtr(Info::kInfoField_Name));
    row.Text(record.effectiveType);
    for (const Info::_infoFieldEnum field :
         {Info::kInfoField_MarkerType, Info::kInfoField_Comment, Info::kInfoField_Speaker,
          Info::kInfoField_Probability, Info::kInfoField_Location, Info::kInfoField_Target,
          Info::kInfoField_CuePointType}) {
        row.Text(info.GetMarkerFieldPtr(field));
    }
    row.Text(ParamsText(info));
    row.Ticks(info.GetStartTime(), true);
    row.Number(info.GetStartTimeFrameRateNumerator());
    row.Number(info.GetStartTimeFrameRateDenominator());
    row.Ticks(info.GetDuration(), true);
    row.Number(info.GetDurationFrameRateNumerator());
    row.Number(info.GetDurationFrameRateDenominator());
    row.Ticks(info.GetReportedClippedStartTime(), true);
    row.Ticks(info.GetReportedClippedDuration(), true);
    for (const Info::_infoFieldEnum field :
         {Info::kInfoField_ReportedPartMapping, Info::kInfoField_ReportedContainingInstanceID,
          Info::kInfoField_ReportedTrackName, Info::kInfoField_ReportedTrackType,
          Info::kInfoField_ComponentMetadataInstanceId}) {
        row.Text(info.GetMarkerFieldPtr(field));
    }
    row.Text(options.sourceName);
    row.Text(record.sourceInstanceID);
    row.Text(record.sourceFilePath);
    row.Text(record.trackName);
    row.Text(record.trackType);
    row.Text(record.reversed ? "true" : "false");
    row.Number(static_cast<std::int64_t>(record.nestingPath.size()));
    // The header has only tick columns for these four times; passing true would add cells it does
    // not name.
    row.Ticks(record.originalStart, false);
    row.Ticks(record.originalDuration, false);
    row.Ticks(record.mappedStart, false);
    row.Ticks(record.mappedDuration, false);
    row.Text(PathText(record.nestingPath));
    row.End();
}

} // namespace

std::vector<std::string> ExportCsv(const XMPProvenanceCollection& collection,
                                   const XMPExportOptions& options, StreamedText* out) {
    std::string& text = out->text();
    text += kHeader;
    // Keeps the header out of the row bytes from which the reservation is estimated.
    const std::size_t head = text.size();
    std::size_t rows = 0;
    for (const XMPProvenanceRecord& record : collection) {
        AppendRecord(record, options, &text);
        // The increment stands first so that rows are counted with a sink too. Without one, the
        // reservation happens once, when the sample is complete; a shorter collection never gets
        // there.
        if (++rows == kReserveSampleRows && out->sink() == nullptr) {
            ReserveForRows(&text, text.size() - head, rows, collection.size());
        }
        // Called after the row's CR LF, so that text handed on at this point ends with a whole
        // row.
        out->RowDone();
    }
    out->Done();
    return {};
}

} // namespace orvtemporalxmp::detail
