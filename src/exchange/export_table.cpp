// Aligned columns for a terminal: one row per report, in collection order.
//
//   START  TIMECODE  DUR  TIMECODE  DEPTH  TYPE  TRACK  SOURCE  NAME
//
// Times are the clipped span on the top timeline: seconds to the millisecond and timecode at the
// rate of the marker's start and of its duration, or, at 1/1 (what a track without a frame
// rate reads as, so there are no frames to count), the clock to the millisecond. A reversed span
// keeps its negative duration, as the collector reports it; an open-ended time reads "maximum".
// TYPE is the effective type, DEPTH the length of the nesting path, SOURCE the nested document
// the report came from: the file path of its ingredient, else its instance ID ("-" for the top
// document, which DEPTH 0 names). An empty cell shows "-".
//
// Rows stay within 80 columns: when they would not, the text columns share the room the times
// and the depth leave (see ShareWidths; none is cut below 6 columns) and their longer values
// are elided with "…", at the end, or for the source at the start. NAME comes last so that it
// is never padded.
#include "exchange/exporters.h"
#include "exchange/table_layout.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

using Info = XMPTemporalMetadataInfo;

constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kNarrowestTextColumn = 6;
constexpr std::size_t kColumnCount = 9;
constexpr std::size_t kFirstTextColumn = 5;
constexpr std::size_t kSourceColumn = 7;

using Row = std::array<std::string, kColumnCount>;

constexpr std::array<const char*, kColumnCount> kHeadings = {
    "START", "TIMECODE", "DUR", "TIMECODE", "DEPTH", "TYPE", "TRACK", "SOURCE", "NAME"};

std::string SecondsCell(std::int64_t ticks) {
    if (ticks == TIME_UNSPECIFIED) {
        return "maximum";
    }
    const std::int64_t milliseconds = TicksToMilliseconds(ticks);
    const std::uint64_t magnitude = UnsignedMagnitude(milliseconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%03u", milliseconds < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 1000),
                  static_cast<unsigned>(magnitude % 1000));
    return buffer;
}

std::string TimecodeCell(std::int64_t ticks, std::int64_t rateNumerator,
                         std::int64_t rateDenominator) {
    if (ticks == TIME_UNSPECIFIED) {
        return "maximum";
    }
    if (rateNumerator == 1 && rateDenominator == 1) {
        return FormatClockText(ticks, '.');
    }
    return FormatTimecodeText(ticks, XMPFrameRate{rateNumerator, rateDenominator});
}

std::string TextCell(const std::string& text) {
    return text.empty() ? "-" : CellText(text);
}

std::string SourceOf(const XMPProvenanceRecord& record) {
    if (record.nestingPath.empty()) {
        return "";
    }
    return record.sourceFilePath.empty() ? record.sourceInstanceID : record.sourceFilePath;
}

Row RowOf(const XMPProvenanceRecord& record) {
    const Info& info = record.report;
    const std::int64_t start = info.GetReportedClippedStartTime();
    const std::int64_t duration = info.GetReportedClippedDuration();
    return {SecondsCell(start),
            TimecodeCell(start, info.GetStartTimeFrameRateNumerator(),
                         info.GetStartTimeFrameRateDenominator()),
            SecondsCell(duration),
            TimecodeCell(duration, info.GetDurationFrameRateNumerator(),
                         info.GetDurationFrameRateDenominator()),
            std::to_string(record.nestingPath.size()),
            TextCell(record.effectiveType),
            TextCell(record.trackName),
            TextCell(SourceOf(record)),
            TextCell(info.GetMarkerFieldPtr(Info::kInfoField_Name))};
}

void AppendRow(const Row& row, const std::array<std::size_t, kColumnCount>& widths,
               std::string* out) {
    for (std::size_t column = 0; column < kColumnCount; ++column) {
        const bool last = column + 1 == kColumnCount;
        const std::string cell = column < kFirstTextColumn
                                     ? row[column]
                                     : Elide(row[column], widths[column], column == kSourceColumn);
        const std::size_t pad = widths[column] - std::min(widths[column], TextWidth(cell));
        if (column < kFirstTextColumn) {
            out->append(pad, ' ');
            *out += cell;
        } else {
            *out += cell;
            if (!last) {
                out->append(pad, ' ');
            }
        }
        *out += last ? '\n' : ' ';
    }
}

} // namespace

XMPExportResult ExportTable(const XMPProvenanceCollection& collection, const XMPExportOptions&) {
    std::vector<Row> rows;
    rows.reserve(collection.size());
    std::array<std::size_t, kColumnCount> widths{};
    Row heading;
    for (std::size_t column = 0; column < kColumnCount; ++column) {
        heading[column] = kHeadings[column];
        widths[column] = TextWidth(heading[column]);
    }
    for (const XMPProvenanceRecord& record : collection) {
        rows.push_back(RowOf(record));
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            widths[column] = std::max(widths[column], TextWidth(rows.back()[column]));
        }
    }

    std::size_t fixed = kColumnCount - 1; // the spaces between columns
    for (std::size_t column = 0; column < kFirstTextColumn; ++column) {
        fixed += widths[column];
    }
    const std::size_t room = kLineWidth - std::min(kLineWidth, fixed);
    const std::vector<std::size_t> shared =
        ShareWidths({widths.begin() + kFirstTextColumn, widths.end()}, room, kNarrowestTextColumn);
    for (std::size_t i = 0; i < shared.size(); ++i) {
        widths[kFirstTextColumn + i] = shared[i];
    }

    XMPExportResult result;
    AppendRow(heading, widths, &result.text);
    for (const Row& row : rows) {
        AppendRow(row, widths, &result.text);
    }
    return result;
}

} // namespace orvtemporalxmp::detail
