/*
 * Draws a laid-out timeline as one SVG string. DrawTimelineSVG computes the layout itself and puts
 * an XML declaration in front; WriteTimelineSvgElement returns the bare element for a caller that
 * already has a layout. Both end in SvgWriter::Write, which first fixes the vertical positions its
 * drawing steps share and then lets each step append its layer to one buffer. SVG paints in
 * document order, so the order of those steps decides what covers what. Horizontal positions of
 * lanes, bars and markers come from the layout.
 */
#include "exchange/timeline_svg.h"

#include "exchange/markup_text.h"
#include "exchange/timeline_ruler.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/timeline.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace orvtemporalxmp::detail {

namespace {

// Vertical geometry, in pixels. Every lane has a band with the marker glyphs in it and two
// rows of names below.
constexpr double kTop = 8;
constexpr double kTitleHeight = 24;
constexpr double kNoteHeight = 18;
// The ruler's line sits 4 pixels above the bottom of this strip, which leaves 40 pixels over it
// for tick marks, one or two rows of labels and the caption of the collected window.
constexpr double kRulerHeight = 44;
constexpr double kLaneHeight = 58;
constexpr double kBandHeight = 30;
// Glyph offsets count from the top of a lane. An interval covers 12 to 28 and a point 9 to 30, so
// both end within the 30-pixel band; the space above an interval is left for a bar's title, whose
// baseline is at 10.
constexpr double kGlyphTop = 12;
constexpr double kGlyphHeight = 16;
constexpr double kPointTop = 9;
constexpr double kPointHeight = 21;
// Both baselines lie below the band's 30 pixels and inside the lane's 58, which keeps names clear
// of the glyphs and of the next lane. A label's row indexes this array, so it has to be 0 or 1.
constexpr double kLabelRows[2] = {41, 53};
constexpr double kBottomMargin = 10;
constexpr std::size_t kMaxLaneLabelCharacters = 22;

constexpr const char* kRulerColour = "#333333";
constexpr const char* kGridColour = "#e6e6e6";
constexpr const char* kTrackBandColour = "#f3f5f8";
constexpr const char* kBarColour = "#cfdcf0";
constexpr const char* kBarEdgeColour = "#6f86a8";
constexpr const char* kMaskedColour = "#d4d4d4";
constexpr const char* kMaskedEdgeColour = "#9a9a9a";
constexpr const char* kCutColour = "#d0342c";
constexpr const char* kWindowColour = "#ffcc33";

// ColourOf and the legend both read rows of this type, so a new row shows up in each. The prefix
// has to be in lower case, because only the letters of the compared type are lowered.
struct TypeColour {
    const char* prefix; // matched against the start of the effective type, ignoring case
    const char* colour;
    const char* legend;
};

constexpr TypeColour kTypeColours[] = {
    {"chapter", "#2f63c9", "chapter"},
    {"speech", "#22975a", "speech"},
    {"cue", "#e0701a", "cue"},
    {"comment", "#8a4fd1", "comment"},
};
constexpr const char* kOtherTypeColour = "#59636f";

// The first row whose whole prefix starts the type wins: "Chapter 2" matches "chapter", while
// "chap" runs out before the prefix does and gets the fallback colour, as an empty type does.
const char* ColourOf(const std::string& type) {
    for (const TypeColour& entry : kTypeColours) {
        std::size_t i = 0;
        // The cast to unsigned char matters for bytes above 127: tolower is undefined for the
        // negative values that a plain char may give.
        while (entry.prefix[i] != '\0' && i < type.size() &&
               std::tolower(static_cast<unsigned char>(type[i])) == entry.prefix[i]) {
            ++i;
        }
        if (entry.prefix[i] == '\0') {
            return entry.colour;
        }
    }
    return kOtherTypeColour;
}

// Rounds to a tenth of a pixel, so 12.34 is written as 12.3. Attribute values, the viewBox and the
// zigzag points all come through here.
void AppendNumber(std::string* out, double value) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.1f", value);
    out->append(text, static_cast<std::size_t>(length));
}

// attribute="value" with a number, preceded by a space.
void AppendAttribute(std::string* out, const char* name, double value) {
    *out += ' ';
    *out += name;
    *out += "=\"";
    AppendNumber(out, value);
    *out += '"';
}

// Leaves the element open: `attributes` has to end the tag itself, either with "/>" or with
// "><title>", in which case the caller also writes the closing tags. It is copied as it stands, so
// text from a document belongs in the title, through AppendMarkupText, and not here.
void AppendRect(std::string* out, double x, double y, double width, double height,
                const std::string& attributes) {
    *out += "<rect";
    AppendAttribute(out, "x", x);
    AppendAttribute(out, "y", y);
    // A negative width is an error in SVG, so a range that runs backwards collapses to nothing.
    AppendAttribute(out, "width", std::max(0.0, width));
    AppendAttribute(out, "height", height);
    *out += ' ';
    *out += attributes;
}

// Unlike AppendRect this writes the complete element, so `attributes` must not close the tag. Only
// `text` goes through AppendMarkupText.
void AppendText(std::string* out, double x, double y, const std::string& attributes,
                const std::string& text) {
    *out += "<text";
    AppendAttribute(out, "x", x);
    AppendAttribute(out, "y", y);
    *out += ' ';
    *out += attributes;
    *out += '>';
    AppendMarkupText(out, text);
    *out += "</text>\n";
}

// Passing a thousandth of a second as the step makes FormatRulerLabel print three decimals
// whatever the ruler's own step is: 1.5 s reads "0:01.500".
std::string TimeText(std::int64_t ticks, bool withHours) {
    if (ticks == TIME_UNSPECIFIED) {
        return "the end";
    }
    return FormatRulerLabel(ticks, kTicksPerSecond / 1000, withHours);
}

std::string FieldOf(const XMPTemporalMetadataInfo& report,
                    XMPTemporalMetadataInfo::_infoFieldEnum field) {
    const char* text = report.GetMarkerFieldPtr(field);
    return text != nullptr ? text : "";
}

// Describes one record, the first of its glyph; `count` only adds the remark that others share the
// place. Optional parts are left out when empty, but a missing name or track name gets a
// placeholder so that the sentence still reads.
std::string MarkerTooltip(const XMPProvenanceRecord& record, std::size_t count, bool withHours) {
    const XMPTemporalMetadataInfo& report = record.report;
    std::string text;
    if (count > 1) {
        text += std::to_string(count) + " markers on these pixels; the first: ";
    }
    const std::string name = FieldOf(report, XMPTemporalMetadataInfo::kInfoField_Name);
    text += name.empty() ? std::string("(no name)") : name;
    if (!record.effectiveType.empty()) {
        text += " (" + record.effectiveType + ")";
    }
    const std::int64_t start = report.GetReportedClippedStartTime();
    const std::int64_t duration = report.GetReportedClippedDuration();
    text += ", " + TimeText(start, withHours);
    // A marker without duration states its start alone. Otherwise a start of 2 s with a duration
    // of 1.5 s gives "0:02.000 to 0:03.500", and an unspecified duration is passed on as an
    // unspecified end, which TimeText words as "the end".
    if (duration != 0) {
        const std::int64_t end =
            duration == TIME_UNSPECIFIED ? TIME_UNSPECIFIED : SaturatingAdd(start, duration);
        text += " to " + TimeText(end, withHours);
    }
    text += ", track " + (record.trackName.empty() ? std::string("(unnamed)") : record.trackName);
    const std::string speaker = FieldOf(report, XMPTemporalMetadataInfo::kInfoField_Speaker);
    if (!speaker.empty()) {
        text += ", speaker " + speaker;
    }
    // The source is named only for markers that came through nesting, by its path or, when that is
    // empty, by its instance ID.
    if (!record.nestingPath.empty()) {
        text += ", from " +
                (record.sourceFilePath.empty() ? record.sourceInstanceID : record.sourceFilePath);
    }
    if (record.reversed) {
        text += ", reversed";
    }
    return text;
}

// An open end is worded as "the end" whatever mappedEnd holds.
std::string BarTooltip(const TimelineBar& bar, bool withHours) {
    std::string text = bar.name + ", level " + std::to_string(bar.depth) + ", " +
                       TimeText(bar.mappedStart, withHours) + " to " +
                       TimeText(bar.openEnd ? TIME_UNSPECIFIED : bar.mappedEnd, withHours);
    if (bar.reversed) {
        text += ", reversed";
    }
    if (bar.masked) {
        text += ", markers masked";
    }
    if (!bar.kept) {
        text += ", outside the document it is nested in";
    } else if (bar.cutStart || bar.cutEnd) {
        text += ", cut where the document it is nested in ends";
    }
    return text;
}

// The thinning and hidden-name parts appear only when their counts are above zero, so a picture
// that shows everything carries just the totals. Five markers merged into two glyphs read
// "thinned: 5 markers that fell on the same pixels are drawn as 2 glyphs".
std::string SummaryNote(const TimelineLayout& layout) {
    std::string note = std::to_string(layout.markerCount) +
                       (layout.markerCount == 1 ? " marker" : " markers") + ", " +
                       std::to_string(layout.bars.size()) +
                       (layout.bars.size() == 1 ? " nested document" : " nested documents");
    if (layout.thinnedMarkers > 0) {
        note += "; thinned: " + std::to_string(layout.thinnedMarkers) +
                " markers that fell on the same pixels are drawn as " +
                std::to_string(layout.thinnedGlyphs) +
                (layout.thinnedGlyphs == 1 ? " glyph" : " glyphs");
    }
    if (layout.hiddenLabels > 0) {
        note += "; " + std::to_string(layout.hiddenLabels) +
                (layout.hiddenLabels == 1 ? " name" : " names") +
                " left out for room (hover a marker for its name)";
    }
    return note;
}

// Serves one drawing: it keeps references to its inputs, which have to outlive it, and Write hands
// its buffer away, so each picture needs a new writer.
class SvgWriter {
public:
    SvgWriter(const TimelineLayout& layout, const XMPProvenanceCollection& collection,
              const XMPTimelineOptions& options)
        : m_layout(layout), m_collection(collection), m_options(options) {}

    // Stacks the rows from the top down before drawing anything, since the height goes into the
    // opening tag. With no title and two lanes the ruler starts at 44, the lanes at 88 and end at
    // 204, and the picture is 214 high; a title moves everything below it down by 24.
    std::string Write() {
        double y = kTop;
        const double titleY = y;
        if (!m_options.title.empty()) {
            y += kTitleHeight;
        }
        const double noteY = y;
        y += kNoteHeight;
        const double legendY = y;
        y += kNoteHeight;
        // These three members have to be set before the layers are drawn, as LaneTop, WriteWindow
        // and WriteRuler read them.
        m_rulerTop = y;
        m_lanesTop = y + kRulerHeight;
        m_bottom = m_lanesTop + static_cast<double>(m_layout.lanes.size()) * kLaneHeight;
        const double height = m_bottom + kBottomMargin;

        // Only an estimate to save reallocations; the string still grows when the markup is
        // longer.
        m_out.reserve(4096 + m_collection.size() * 64);
        m_out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"timeline\"";
        AppendAttribute(&m_out, "width", m_layout.width);
        AppendAttribute(&m_out, "height", height);
        m_out += " viewBox=\"0 0 ";
        AppendNumber(&m_out, m_layout.width);
        m_out += ' ';
        AppendNumber(&m_out, height);
        m_out += "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"10\">\n";
        WriteDefinitions();
        AppendRect(&m_out, 0, 0, m_layout.width, height, "fill=\"#ffffff\"/>\n");
        if (!m_options.title.empty()) {
            AppendText(&m_out, 8, titleY + 15, "font-size=\"14\" font-weight=\"bold\"",
                       m_options.title);
        }
        AppendText(&m_out, 8, noteY + 12, "class=\"note\" fill=\"#555555\" font-size=\"11\"",
                   SummaryNote(m_layout));
        WriteLegend(legendY + 12);
        // The bands and the window's tint go down before the grid, bars then cover the grid, and
        // markers come last so that no bar hides them or takes their hover.
        WriteLaneBands();
        WriteWindow();
        WriteRuler();
        WriteBars();
        WriteMarkers();
        m_out += "</svg>\n";
        // A member is not moved implicitly on return, so without std::move the whole picture would
        // be copied.
        return std::move(m_out);
    }

private:
    double LaneTop(std::size_t lane) const {
        return m_lanesTop + static_cast<double>(lane) * kLaneHeight;
    }

    void WriteDefinitions() {
        // Hatching for reversed documents: thin diagonal strokes over the bar's own colour.
        m_out += "<defs><pattern id=\"reversed-hatch\" patternUnits=\"userSpaceOnUse\" "
                 "width=\"6\" height=\"6\" patternTransform=\"rotate(45)\">"
                 "<rect width=\"2\" height=\"6\" fill=\"#4a5f80\" fill-opacity=\"0.45\"/>"
                 "</pattern></defs>\n";
    }

    // Places the entries from left to right by estimating 6.5 pixels a character. "chapter" takes
    // 14 for its swatch, 45.5 for seven letters and a gap of 12, so the next entry starts 71.5
    // further on.
    void WriteLegend(double baseline) {
        double x = 8;
        for (const TypeColour& entry : kTypeColours) {
            AppendRect(&m_out, x, baseline - 9, 10, 10,
                       std::string("fill=\"") + entry.colour + "\"/>\n");
            AppendText(&m_out, x + 14, baseline, "fill=\"#333333\"", entry.legend);
            x += 14 + static_cast<double>(CountCharacters(entry.legend)) * 6.5 + 12;
        }
        AppendRect(&m_out, x, baseline - 9, 10, 10,
                   std::string("fill=\"") + kOtherTypeColour + "\"/>\n");
        AppendText(&m_out, x + 14, baseline, "fill=\"#333333\"", "other");
        // The 5 here, like the 8 and 6 below, is the length of the word just written and has to
        // change with it. The wider gap of 20 sets the marker colours apart from the bar styles.
        x += 14 + 5 * 6.5 + 20;
        AppendRect(&m_out, x, baseline - 9, 18, 10,
                   std::string("fill=\"") + kBarColour + "\" stroke=\"" + kBarEdgeColour +
                       "\"/>\n");
        AppendRect(&m_out, x, baseline - 9, 18, 10, "fill=\"url(#reversed-hatch)\"/>\n");
        AppendText(&m_out, x + 22, baseline, "fill=\"#333333\"", "reversed");
        x += 22 + 8 * 6.5 + 12;
        AppendRect(&m_out, x, baseline - 9, 18, 10,
                   std::string("fill=\"") + kMaskedColour + "\" stroke=\"" + kMaskedEdgeColour +
                       "\"/>\n");
        AppendText(&m_out, x + 22, baseline, "fill=\"#333333\"", "masked");
        x += 22 + 6 * 6.5 + 12;
        AppendRect(&m_out, x, baseline - 9, 18, 10,
                   std::string("fill=\"none\" stroke=\"") + kBarEdgeColour +
                       "\" stroke-dasharray=\"3,2\"/>\n");
        WriteCut(x + 9, baseline - 10, 12);
        AppendText(&m_out, x + 22, baseline, "fill=\"#333333\"", "cut by its parent");
    }

    void WriteLaneBands() {
        for (std::size_t lane = 0; lane < m_layout.lanes.size(); ++lane) {
            const double top = LaneTop(lane);
            // Nested lanes get no band, so the picture's white background shows wherever no bar
            // lies on them.
            if (!m_layout.lanes[lane].nested) {
                AppendRect(&m_out, m_layout.plotLeft, top, m_layout.plotRight - m_layout.plotLeft,
                           kBandHeight, std::string("fill=\"") + kTrackBandColour + "\"/>\n");
            }
            const std::string& label = m_layout.lanes[lane].label;
            if (!label.empty()) {
                AppendText(&m_out, 8, top + 19, "class=\"lane\" fill=\"#222222\" font-size=\"11\"",
                           ElideText(label, kMaxLaneLabelCharacters));
            }
        }
    }

    void WriteWindow() {
        if (!m_layout.windowShaded) {
            return;
        }
        const double x0 = m_layout.windowX0;
        // Reaches from the top of the ruler to the bottom of the last lane, so the tint marks the
        // same span on the time scale and in every lane.
        AppendRect(&m_out, x0, m_rulerTop, m_layout.windowX1 - x0, m_bottom - m_rulerTop,
                   std::string("class=\"window\" fill=\"") + kWindowColour +
                       "\" fill-opacity=\"0.22\" stroke=\"#d9a400\" stroke-dasharray=\"4,3\"/>\n");
        AppendText(&m_out, x0 + 3, m_rulerTop + 9, "fill=\"#8a6d00\" font-size=\"9\"",
                   "collected window");
    }

    void WriteRuler() {
        const double lineY = m_rulerTop + kRulerHeight - 4;
        // Timecode under each label, at the rate the top document counts in.
        const bool timecode =
            m_layout.timecodeRate.numerator > 0 && m_layout.timecodeRate.denominator > 0;
        // Grid lines first, so that everything else draws over them.
        for (const std::int64_t tick : m_layout.rulerTicks) {
            const double x = m_layout.X(tick);
            m_out += "<line";
            AppendAttribute(&m_out, "x1", x);
            AppendAttribute(&m_out, "y1", lineY);
            AppendAttribute(&m_out, "x2", x);
            AppendAttribute(&m_out, "y2", m_bottom);
            m_out += std::string(" stroke=\"") + kGridColour + "\"/>\n";
        }
        AppendRect(&m_out, m_layout.plotLeft, lineY, m_layout.plotRight - m_layout.plotLeft, 2,
                   std::string("class=\"ruler\" fill=\"") + kRulerColour + "\"/>\n");
        // A second pass over the ticks, after the grid lines and the ruler's line, for the short
        // marks and their labels.
        for (const std::int64_t tick : m_layout.rulerTicks) {
            const double x = m_layout.X(tick);
            AppendRect(&m_out, x - 0.5, lineY - 7, 1.5, 7,
                       std::string("fill=\"") + kRulerColour + "\"/>\n");
            // With timecode the time label moves up to 20 pixels above the line and leaves the
            // place nearer to it for the timecode; alone it sits at 10. The ruler's step decides
            // the number of decimals, so labels differ in time but not in precision.
            AppendText(&m_out, x, lineY - (timecode ? 20 : 10),
                       "text-anchor=\"middle\" fill=\"#222222\"",
                       FormatRulerLabel(tick, m_layout.rulerStep, m_layout.rulerHours));
            if (timecode) {
                AppendText(&m_out, x, lineY - 9,
                           "class=\"tc\" text-anchor=\"middle\" fill=\"#777777\" font-size=\"8\"",
                           FormatTimecodeText(tick, m_layout.timecodeRate));
            }
        }
    }

    // A zigzag across a bar where its parent's span cut it off.
    void WriteCut(double x, double top, double height) {
        m_out += "<polyline fill=\"none\" stroke=\"";
        m_out += kCutColour;
        m_out += "\" stroke-width=\"1.5\" points=\"";
        const int steps = 6;
        // Seven points swing 2.5 pixels to either side of x. In a 30-pixel bar they are 5 pixels
        // apart, in the legend's 12-pixel swatch 2. Multiplying by the height first keeps the
        // division in floating point; i / steps alone would be 0 until the last point.
        for (int i = 0; i <= steps; ++i) {
            AppendNumber(&m_out, x + (i % 2 == 0 ? -2.5 : 2.5));
            m_out += ',';
            AppendNumber(&m_out, top + height * i / steps);
            m_out += ' ';
        }
        m_out += "\"/>\n";
    }

    void WriteBars() {
        for (const TimelineBar& bar : m_layout.bars) {
            const double top = LaneTop(bar.lane);
            const bool cut = !bar.kept || bar.cutStart || bar.cutEnd;
            const std::string tooltip = BarTooltip(bar, m_layout.rulerHours);
            // The dashed outline shows the full extent the document would have had. It goes first,
            // so that the solid bar covers it over the kept part and only the lost part stays
            // visible.
            if (cut) {
                AppendRect(&m_out, bar.fullX0, top + 0.5, bar.fullX1 - bar.fullX0, kBandHeight - 1,
                           std::string("fill=\"none\" stroke=\"") + kBarEdgeColour +
                               "\" stroke-dasharray=\"3,2\"/>\n");
            }
            // Nothing of such a document lies inside its parent, so the outline is all that is
            // drawn of it.
            if (!bar.kept) {
                continue;
            }
            const char* fill = bar.masked ? kMaskedColour : kBarColour;
            const char* edge = bar.masked ? kMaskedEdgeColour : kBarEdgeColour;
            // The rect stays open for its title element, which viewers show as the tooltip; the
            // closing tags follow the escaped text.
            AppendRect(&m_out, bar.keptX0, top, bar.keptX1 - bar.keptX0, kBandHeight,
                       std::string("class=\"bar") + (bar.masked ? " masked" : "") +
                           (bar.reversed ? " reversed" : "") + "\" fill=\"" + fill +
                           "\" stroke=\"" + edge + "\"><title>");
            AppendMarkupText(&m_out, tooltip);
            m_out += "</title></rect>\n";
            // The hatching is a second rect over the bar. It ignores the pointer, as the bar's
            // title text does, because otherwise it would catch the hover and the tooltip beneath
            // would not appear.
            if (bar.reversed) {
                AppendRect(&m_out, bar.keptX0, top, bar.keptX1 - bar.keptX0, kBandHeight,
                           "fill=\"url(#reversed-hatch)\" pointer-events=\"none\"/>\n");
            }
            // The zigzags stand on the kept edges, where the solid bar meets the dashed outline,
            // and come after the hatching so that it does not cover them.
            if (bar.cutStart) {
                WriteCut(bar.keptX0, top, kBandHeight);
            }
            if (bar.cutEnd) {
                WriteCut(bar.keptX1, top, kBandHeight);
            }
            if (!bar.title.empty()) {
                // The escaped bytes are the UTF-8 form of a left-pointing triangle, which marks a
                // reversed document beside its title.
                AppendText(&m_out, bar.keptX0 + 4, top + 10,
                           "fill=\"#1f2d44\" font-size=\"9\" pointer-events=\"none\"",
                           (bar.reversed ? "\xE2\x97\x80 " : "") + bar.title);
            }
        }
    }

    void WriteMarkers() {
        for (std::size_t lane = 0; lane < m_layout.lanes.size(); ++lane) {
            const double top = LaneTop(lane);
            for (const TimelineGlyph& glyph : m_layout.lanes[lane].glyphs) {
                WriteGlyph(glyph, top);
            }
            for (const TimelineLabel& label : m_layout.lanes[lane].labels) {
                AppendText(&m_out, label.x, top + kLabelRows[label.row],
                           "class=\"lb\" fill=\"#333333\"", label.text);
            }
        }
    }

    // A glyph needs at least one record, and its indexes have to refer to the collection the
    // layout was made from. The first record sets the colour and the tooltip for all of them,
    // while data-rows lists each index, for example "3 7 8".
    void WriteGlyph(const TimelineGlyph& glyph, double top) {
        const XMPProvenanceRecord& first = m_collection[glyph.records.front()];
        std::string attributes = "class=\"mk\" data-rows=\"";
        for (std::size_t i = 0; i < glyph.records.size(); ++i) {
            if (i > 0) {
                attributes += ' ';
            }
            attributes += std::to_string(glyph.records[i]);
        }
        attributes += "\" fill=\"";
        attributes += ColourOf(first.effectiveType);
        attributes += '"';
        // A point is centred on x0, 2 pixels wide, or 3 when it stands for several markers: at x0
        // = 100 those cover 98.5 to 101.5. An interval keeps the width from the layout and is
        // slightly transparent, so what lies under it shows through.
        if (glyph.point) {
            const double width = glyph.records.size() > 1 ? 3 : 2;
            AppendRect(&m_out, glyph.x0 - width / 2, top + kPointTop, width, kPointHeight,
                       attributes + "><title>");
        } else {
            AppendRect(&m_out, glyph.x0, top + kGlyphTop, glyph.x1 - glyph.x0, kGlyphHeight,
                       attributes + " fill-opacity=\"0.8\" rx=\"2\"><title>");
        }
        AppendMarkupText(&m_out, MarkerTooltip(first, glyph.records.size(), m_layout.rulerHours));
        m_out += "</title></rect>\n";
    }

    const TimelineLayout& m_layout;
    const XMPProvenanceCollection& m_collection;
    const XMPTimelineOptions& m_options;
    std::string m_out;
    double m_rulerTop = 0;
    double m_lanesTop = 0;
    double m_bottom = 0;
};

} // namespace

std::string WriteTimelineSvgElement(const TimelineLayout& layout,
                                    const XMPProvenanceCollection& collection,
                                    const XMPTimelineOptions& options) {
    return SvgWriter(layout, collection, options).Write();
}

} // namespace orvtemporalxmp::detail

namespace orvtemporalxmp {

std::string DrawTimelineSVG(const XMPProvenanceCollection& collection,
                            const XMPTimelineOptions& options) {
    const detail::TimelineLayout layout = detail::LayOutTimeline(collection, options);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
           detail::WriteTimelineSvgElement(layout, collection, options);
}

} // namespace orvtemporalxmp
