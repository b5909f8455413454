/*
 * Builds one self-contained HTML page: a timeline picture, a filter bar and a table of marker
 * records. A single layout is computed first and serves both the picture and the table, whose
 * times take their hour format from it. Table rows carry the record's index in the collection,
 * which the page script matches against the indexes on the picture's glyphs. The script is written
 * last, because it looks up the table, the filter and the picture as soon as it runs.
 */
#include "exchange/markup_text.h"
#include "exchange/timeline_layout.h"
#include "exchange/timeline_page_assets.h"
#include "exchange/timeline_ruler.h"
#include "exchange/timeline_svg.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/timeline.h>

#include <string>

namespace orvtemporalxmp {

namespace {

// The text goes through AppendMarkupText, but cellClass is written into the attribute as it is, so
// pass only a literal that needs no escaping.
void AppendCell(std::string* out, const std::string& text, const char* cellClass = nullptr) {
    *out += cellClass != nullptr ? std::string("<td class=\"") + cellClass + "\">" : "<td>";
    detail::AppendMarkupText(out, text);
    *out += "</td>";
}

// Turns a null field pointer into an empty string, since building a std::string from null is
// undefined; the cell is still written and later columns keep their places.
std::string Field(const XMPTemporalMetadataInfo& report,
                  XMPTemporalMetadataInfo::_infoFieldEnum field) {
    const char* text = report.GetMarkerFieldPtr(field);
    return text != nullptr ? text : "";
}

// Serves start times and durations alike, so an unspecified duration also reads "open". The step
// passed on is a thousandth of a second.
std::string TimeCell(std::int64_t ticks, bool withHours) {
    if (ticks == TIME_UNSPECIFIED) {
        return "open";
    }
    return detail::FormatRulerLabel(ticks, kTicksPerSecond / 1000, withHours);
}

// The order of the cells is fixed by the page script, which reads name, type, track and speaker
// from cells 3 to 6, counted from zero. A column added or moved here needs the same change in the
// header row and in the script.
void AppendTableRows(std::string* out, const XMPProvenanceCollection& collection, bool withHours) {
    std::size_t number = 0;
    // The index advances over components too, while the shown number does not. With a marker, a
    // component and a marker, the rows get data-row 0 and 2 but are numbered 1 and 2.
    for (std::size_t index = 0; index < collection.size(); ++index) {
        const XMPProvenanceRecord& record = collection[index];
        if (record.isComponent()) {
            continue;
        }
        const XMPTemporalMetadataInfo& report = record.report;
        *out += "<tr data-row=\"" + std::to_string(index) + "\">";
        AppendCell(out, std::to_string(++number));
        AppendCell(out, TimeCell(report.GetReportedClippedStartTime(), withHours), "time");
        AppendCell(out, TimeCell(report.GetReportedClippedDuration(), withHours), "time");
        AppendCell(out, Field(report, XMPTemporalMetadataInfo::kInfoField_Name));
        AppendCell(out, record.effectiveType);
        AppendCell(out, record.trackName);
        AppendCell(out, Field(report, XMPTemporalMetadataInfo::kInfoField_Speaker));
        // An empty nesting path means the record belongs to the top document. Otherwise the file
        // path is shown, or the instance ID when there is no path.
        AppendCell(out, record.nestingPath.empty()
                            ? std::string("top document")
                            : (record.sourceFilePath.empty() ? record.sourceInstanceID
                                                             : record.sourceFilePath));
        AppendCell(out, std::to_string(record.nestingPath.size()));
        *out += "</tr>\n";
    }
}

} // namespace

std::string MakeTimelinePage(const XMPProvenanceCollection& collection,
                             const XMPTimelineOptions& options) {
    // A width out of range throws here, before any of the page is built, and the exception passes
    // to the caller.
    const detail::TimelineLayout layout = detail::LayOutTimeline(collection, options);
    const std::string title = options.title.empty() ? std::string("Timeline") : options.title;
    std::string page;
    // Only a guess to save reallocations: 100 records reserve 33792 bytes, and a longer page still
    // grows.
    page.reserve(8192 + collection.size() * 256);
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The page fetches nothing: no script, style, font or image from anywhere else.
    page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n<title>";
    detail::AppendMarkupText(&page, title);
    page += "</title>\n<style>";
    // Added without escaping, because browsers don't decode entities inside a style element.
    page += detail::kTimelinePageStyle;
    page += "</style>\n</head>\n<body>\n<h1>";
    detail::AppendMarkupText(&page, title);
    page += "</h1>\n<div id=\"picture\">\n";
    // The caller's options are const, so the title is cleared in a copy.
    XMPTimelineOptions pictureOptions = options;
    pictureOptions.title.clear(); // the page's heading already names it
    page += detail::WriteTimelineSvgElement(layout, collection, pictureOptions);
    page += "</div>\n<div class=\"controls\"><label>Filter by <select id=\"filter-field\">"
            "<option value=\"all\">name, type, track or speaker</option>"
            "<option value=\"name\">name</option><option value=\"type\">type</option>"
            "<option value=\"track\">track</option><option value=\"speaker\">speaker</option>"
            "</select></label> <input id=\"filter\" type=\"search\" placeholder=\"text to find\" "
            "aria-label=\"filter text\"><span id=\"shown\"></span></div>\n"
            "<table id=\"markers\"><thead><tr><th>#</th><th>Start</th><th>Duration</th>"
            "<th>Name</th><th>Type</th><th>Track</th><th>Speaker</th><th>Source</th>"
            "<th>Level</th></tr></thead>\n<tbody>\n";
    AppendTableRows(&page, collection, layout.rulerHours);
    page += "</tbody></table>\n<script>";
    // Must follow the table and its tbody, which is written even for an empty collection, because
    // the script reads the first tbody at once.
    page += detail::kTimelinePageScript;
    page += "</script>\n</body>\n</html>\n";
    return page;
}

} // namespace orvtemporalxmp
