/*
 * Turns a provenance collection into the lanes, bars, marker glyphs, labels and ruler of a
 * timeline, with pixel positions worked out but nothing drawn. LayOutTimeline checks the width and
 * runs LayoutBuilder, whose steps depend on their order. Documents and track lanes are found
 * first, then the view is chosen, because X divides by its length. Bars come before markers,
 * because placing them creates the nested lanes that markers and labels go into. Nodes and records
 * are tied together by index, and the collection and options are only referred to, so they must
 * stay in place during the build.
 */
#include "exchange/timeline_layout.h"

#include "exchange/markup_text.h"
#include "exchange/timeline_ruler.h"
#include "exchange/timeline_tree.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace orvtemporalxmp::detail {

namespace {

constexpr int kMinWidth = 400;
constexpr int kMaxWidth = 20000;
constexpr double kLabelMargin = 150;      // the lane labels left of the time axis
constexpr double kRightMargin = 40;       // room for half the last ruler label
constexpr double kRulerLabelSpacing = 90; // room for one ruler label with its timecode
constexpr std::size_t kMaxLabelCharacters = 32;
// A marker narrower than this is drawn as a point tick.
constexpr double kPointWidth = 1.5;
constexpr std::int64_t kMaxTimecodeRate = 240;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// A half-open span of ticks; `open` when it runs to the end of the timeline.
struct TickSpan {
    // When `open` is set, `hi` is not a position to compare or draw; the code tests the flag
    // first.
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    bool open = false;
};

// The span of a start and a signed duration as the collector forms it: a reversed pair gives
// the same span as a forward one, and a zero length takes one tick.
TickSpan DocumentSpan(std::int64_t start, std::int64_t duration) {
    if (duration == TIME_UNSPECIFIED) {
        return {start, TIME_UNSPECIFIED, true};
    }
    const std::int64_t end = SaturatingAdd(start, duration);
    TickSpan span{std::min(start, end), std::max(start, end), false};
    if (span.hi == span.lo) {
        span.hi = SaturatingAdd(span.hi, 1);
    }
    // A sum that comes out as TIME_UNSPECIFIED is taken as an open end too, so a closed span has a
    // real tick in `hi`.
    span.open = span.hi == TIME_UNSPECIFIED;
    return span;
}

// An open span sets no limit on the end, so the other span's end is taken: 100 to open with 50 to
// 200 gives 100 to 200. Spans that do not meet give an end at or before the start, which IsEmpty
// recognises.
TickSpan Intersect(const TickSpan& a, const TickSpan& b) {
    TickSpan span;
    span.lo = std::max(a.lo, b.lo);
    span.open = a.open && b.open;
    span.hi = a.open ? b.hi : (b.open ? a.hi : std::min(a.hi, b.hi));
    return span;
}

bool IsEmpty(const TickSpan& span) {
    return !span.open && span.hi <= span.lo;
}

// A nested document met in the records, through one nesting path.
struct DocumentNode {
    std::size_t parent = kNone; // kNone: nested directly in the top document
    int depth = 1;
    // Points into the nesting path of the record that first led here, so it holds only while the
    // collection is unchanged.
    const XMPIngredientStep* step = nullptr;
    // The whole document as its step places it, before any ancestor cuts it.
    TickSpan full;
    // The part of `full` that lies inside the kept spans of all its ancestors; empty when nothing
    // of it is left.
    TickSpan kept;
    // Parity over the whole path: two reversed steps cancel out.
    bool reversed = false;
    // One masked step on the path masks everything nested below it.
    bool masked = false;
    // Set by PlaceBars. Until then it is 0, which is also the number of a real lane, so it must
    // not be read earlier.
    std::size_t lane = 0;
};

// The markers of one lane before thinning.
struct Candidate {
    double x0 = 0;
    double x1 = 0;
    // The whole pixels the ends fall in, used to tell which markers coincide; `x0` and `x1` keep
    // the exact positions for drawing.
    long long px0 = 0;
    long long px1 = 0;
    bool point = false;
    bool openEnd = false;
    std::size_t record = 0;
};

// Counts the rates of markers that stand directly in the top document; nested ones may run at
// rates of their own. Ratios are compared as written, so 24/1 and 48/2 are counted apart. With no
// usable rate the result is a default XMPFrameRate.
XMPFrameRate MostCommonTopRate(const XMPProvenanceCollection& collection) {
    std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> counts;
    for (const XMPProvenanceRecord& record : collection) {
        if (record.isComponent() || !record.nestingPath.empty()) {
            continue;
        }
        const std::int64_t numerator = record.report.GetStartTimeFrameRateNumerator();
        const std::int64_t denominator = record.report.GetStartTimeFrameRateDenominator();
        // Seconds, milliseconds and ticks are counts, not frame rates: timecode is for rates
        // of frames, at most kMaxTimecodeRate of them a second.
        if (numerator <= 0 || denominator <= 0 || numerator == denominator ||
            numerator / denominator > kMaxTimecodeRate) {
            continue;
        }
        ++counts[{numerator, denominator}];
    }
    XMPFrameRate rate;
    std::size_t best = 0;
    for (const auto& [key, count] : counts) {
        // Only a higher count replaces the choice, so on a tie the first in map order stays: 24/1
        // and 25/1 met five times each give 24/1.
        if (count > best) {
            best = count;
            rate.numerator = key.first;
            rate.denominator = key.second;
        }
    }
    return rate;
}

// The length of one frame at `rate` in ticks, rounded down; 0 without a rate.
std::int64_t FrameTicks(const XMPFrameRate& rate) {
    // Multiplying before dividing keeps the precision of ratios such as 30000/1001. A product that
    // overflows is treated like a missing rate.
    std::int64_t scaled = 0;
    if (rate.numerator <= 0 || rate.denominator <= 0 ||
        !CheckedMul(kTicksPerSecond, rate.denominator, &scaled)) {
        return 0;
    }
    return scaled / rate.numerator;
}

// Holds the state its steps share. An instance serves for one build, because Build moves the
// finished layout out of it.
class LayoutBuilder {
public:
    LayoutBuilder(const XMPProvenanceCollection& collection, const XMPTimelineOptions& options)
        : m_collection(collection), m_options(options) {}

    TimelineLayout Build() {
        m_layout.width = m_options.width;
        m_layout.plotLeft = kLabelMargin;
        m_layout.plotRight = m_options.width - kRightMargin;
        FindDocuments();
        ChooseView();
        PlaceRulerAndWindow();
        PlaceBars();
        PlaceMarkers();
        // A member is not moved on return by itself, so without std::move the whole layout would
        // be copied.
        return std::move(m_layout);
    }

private:
    void FindDocuments() {
        m_window = DocumentSpan(m_options.windowStart, m_options.windowDuration);
        // The top document states no length of its own, so nothing cuts the documents nested
        // directly in it; the window is shaded, not cut.
        const TickSpan unbounded{std::numeric_limits<std::int64_t>::min(), TIME_UNSPECIFIED, true};
        for (std::size_t index = 0; index < m_collection.size(); ++index) {
            const XMPProvenanceRecord& record = m_collection[index];
            // A component of the top document gets neither bar nor lane; its start only widens the
            // view so that it falls inside.
            if (record.isComponent() && record.nestingPath.empty()) {
                Extend(record.report.GetReportedClippedStartTime());
                continue;
            }
            // Done for components as well, so that a nested document whose records are all
            // components still gets its bar.
            const std::size_t node = NodeFor(record.nestingPath);
            if (record.isComponent()) {
                continue;
            }
            ++m_layout.markerCount;
            if (node == kNone) {
                // Markers are only noted here, as pairs of record and lane or node: positions need
                // the view, and nested lanes do not exist yet.
                m_markerTrack.emplace_back(index, TrackLane(record.trackName));
            } else {
                m_markerNode.emplace_back(index, node);
            }
        }
        // Parents come before their children, so each kept span can build on its parent's.
        for (DocumentNode& node : m_nodes) {
            const TickSpan& outer = node.parent == kNone ? unbounded : m_nodes[node.parent].kept;
            node.kept = Intersect(node.full, outer);
        }
    }

    // The node of the document reached through `path`, made with all its ancestors when first
    // met; kNone for the top document.
    std::size_t NodeFor(const XMPNestingPath& path) {
        // Walks down from the top document, one step at a time, so an ancestor is always added to
        // m_nodes before its children. FindDocuments relies on that order when it works out the
        // kept spans.
        std::size_t parent = kNone;
        std::string key;
        for (std::size_t depth = 0; depth < path.size(); ++depth) {
            // The key grows with the path, so at each depth it stands for all the steps so far:
            // the same step under two different parents makes two nodes.
            key += NestingStepKey(path[depth]);
            // Ends each step, so that the keys of neighbouring steps do not run together.
            key += '\x1e';
            const auto found = m_nodeIndex.find(key);
            if (found != m_nodeIndex.end()) {
                parent = found->second;
                continue;
            }
            DocumentNode node;
            node.parent = parent;
            node.depth = static_cast<int>(depth) + 1;
            node.step = &path[depth];
            node.full = DocumentSpan(path[depth].mappedStart, path[depth].mappedDuration);
            const bool parentReversed = parent != kNone && m_nodes[parent].reversed;
            const bool parentMasked = parent != kNone && m_nodes[parent].masked;
            // Unequal flags mean reversed: a reversed step inside a reversed parent plays forward
            // again.
            node.reversed = parentReversed != path[depth].reversed;
            node.masked = parentMasked || path[depth].masked;
            // Growing the vector may move its nodes, which is why parents are kept as indices and
            // not as pointers.
            m_nodes.push_back(node);
            parent = m_nodes.size() - 1;
            m_nodeIndex.emplace(key, parent);
        }
        return parent;
    }

    // Lanes stand in the order in which their tracks are first met. The lookup goes by the real
    // name and not the label, so unnamed tracks share a lane without mixing with one that is
    // literally called "(unnamed track)".
    std::size_t TrackLane(const std::string& trackName) {
        const auto found = m_trackLanes.find(trackName);
        if (found != m_trackLanes.end()) {
            return found->second;
        }
        TimelineLane lane;
        lane.label = trackName.empty() ? std::string("(unnamed track)") : trackName;
        m_layout.lanes.push_back(std::move(lane));
        m_trackLanes.emplace(trackName, m_layout.lanes.size() - 1);
        return m_layout.lanes.size() - 1;
    }

    void Extend(std::int64_t ticks) {
        // An unspecified time is not a place on the axis, and taking it in would stretch the view
        // out of use.
        if (ticks == TIME_UNSPECIFIED) {
            return;
        }
        m_viewLo = std::min(m_viewLo, ticks);
        m_viewHi = std::max(m_viewHi, ticks);
        m_viewSeen = true;
    }

    void Extend(const TickSpan& span) {
        Extend(span.lo);
        if (!span.open) {
            Extend(span.hi);
        }
    }

    void ChooseView() {
        // A window with an open end has no say in the view, not even with its start; the contents
        // alone decide then.
        if (!m_window.open) {
            Extend(m_window);
        }
        for (const DocumentNode& node : m_nodes) {
            // The full span, not the kept one, so that the parts cut off by a parent are in view
            // as well.
            Extend(node.full);
        }
        for (const XMPProvenanceRecord& record : m_collection) {
            if (record.isComponent()) {
                continue;
            }
            const std::int64_t start = record.report.GetReportedClippedStartTime();
            const std::int64_t duration = record.report.GetReportedClippedDuration();
            Extend(start);
            if (duration != TIME_UNSPECIFIED) {
                // Both ends are taken in, and Extend sorts out which is lower, so a negative
                // duration needs no case of its own.
                Extend(SaturatingAdd(start, duration));
            }
        }
        // Nothing was taken in, so the limits still hold their crossed starting values and must be
        // replaced before any arithmetic.
        if (!m_viewSeen) {
            m_viewLo = 0;
            m_viewHi = 0;
        }
        if (m_viewHi <= m_viewLo) {
            // A timeline of points only, or nothing at all: show a second from there.
            m_viewHi = SaturatingAdd(m_viewLo, kTicksPerSecond);
            // The addition saturates when the start is already at the top of the range; the second
            // is then taken from before it. X needs the end to be greater than the start, as it
            // divides by their difference.
            if (m_viewHi == m_viewLo) {
                m_viewLo = SaturatingSub(m_viewHi, kTicksPerSecond);
            }
        }
        m_layout.viewStart = m_viewLo;
        m_layout.viewEnd = m_viewHi;
    }

    void PlaceRulerAndWindow() {
        const double span =
            static_cast<double>(m_layout.viewEnd) - static_cast<double>(m_layout.viewStart);
        // A width of 1000 leaves 810 pixels of plot, enough for 9 labels; the narrowest, 400,
        // leaves 210 and room for 2.
        const int maxTicks = std::max(
            2, static_cast<int>((m_layout.plotRight - m_layout.plotLeft) / kRulerLabelSpacing));
        m_layout.timecodeRate = m_options.timecodeRate;
        // A rate set in the options wins. Without one the markers decide, and if they give none
        // either, FrameTicks passes 0 on to the ruler.
        if (m_layout.timecodeRate.numerator <= 0 || m_layout.timecodeRate.denominator <= 0) {
            m_layout.timecodeRate = MostCommonTopRate(m_collection);
        }
        m_layout.rulerStep = ChooseRulerStep(span, maxTicks, FrameTicks(m_layout.timecodeRate));
        m_layout.rulerTicks = RulerTicks(m_layout.viewStart, m_layout.viewEnd, m_layout.rulerStep);
        constexpr std::int64_t kHour = 3600 * kTicksPerSecond;
        m_layout.rulerHours = m_layout.viewStart <= -kHour || m_layout.viewEnd >= kHour;
        // Shading is needed only when some of the view lies outside the window. An open window
        // reaches past any view end, so only its start is compared.
        const bool whole =
            m_window.lo <= m_layout.viewStart && (m_window.open || m_window.hi >= m_layout.viewEnd);
        if (!whole) {
            m_layout.windowShaded = true;
            m_layout.windowX0 = m_layout.X(m_window.lo);
            m_layout.windowX1 = m_window.open ? m_layout.plotRight : m_layout.X(m_window.hi);
        }
    }

    void PlaceBars() {
        int deepest = 0;
        for (const DocumentNode& node : m_nodes) {
            deepest = std::max(deepest, node.depth);
        }
        // One level at a time from the outermost in, so the lanes of shallower documents stand
        // above those of deeper ones.
        for (int depth = 1; depth <= deepest; ++depth) {
            std::vector<std::size_t> level;
            for (std::size_t i = 0; i < m_nodes.size(); ++i) {
                if (m_nodes[i].depth == depth) {
                    level.push_back(i);
                }
            }
            const auto x0 = [&](std::size_t i) { return m_layout.X(m_nodes[i].full.lo); };
            // The packing below looks only at where a lane ends, which works because bars come
            // from left to right. Documents that start at the same place keep the order they were
            // met in.
            std::stable_sort(level.begin(), level.end(),
                             [&](std::size_t a, std::size_t b) { return x0(a) < x0(b); });
            // Greedy packing: each document goes into the first lane of its level that is
            // free where it starts; documents of one level rarely overlap, so a long row of
            // ingredients takes one lane.
            const std::size_t firstLane = m_layout.lanes.size();
            std::vector<double> laneEnds;
            for (const std::size_t i : level) {
                const DocumentNode& node = m_nodes[i];
                const double start = x0(i);
                const double end = node.full.open ? m_layout.plotRight : m_layout.X(node.full.hi);
                std::size_t row = 0;
                // Half a pixel of overlap is allowed, so rounding does not push adjoining
                // documents apart: a lane that ends at 300.4 still takes one that starts at 300.
                while (row < laneEnds.size() && laneEnds[row] > start + 0.5) {
                    ++row;
                }
                if (row == laneEnds.size()) {
                    laneEnds.push_back(end);
                    TimelineLane lane;
                    lane.nested = true;
                    // Only the first lane of a level is labelled; the overflow lanes under it stay
                    // blank.
                    if (row == 0) {
                        lane.label = depth == 1 ? std::string("ingredients")
                                                : "nested, level " + std::to_string(depth);
                    }
                    m_layout.lanes.push_back(std::move(lane));
                } else {
                    // Because of the allowed overlap, a very short bar may end before the one to
                    // its left, so the further end is kept.
                    laneEnds[row] = std::max(laneEnds[row], end);
                }
                // Must come before MakeBar: `node` refers to this same element, and the bar copies
                // its lane from it.
                m_nodes[i].lane = firstLane + row;
                m_layout.bars.push_back(MakeBar(node));
            }
        }
    }

    TimelineBar MakeBar(const DocumentNode& node) const {
        TimelineBar bar;
        bar.lane = node.lane;
        bar.depth = node.depth;
        // The file path is preferred as the name, then the instance ID.
        bar.name = node.step->filePath.empty() ? node.step->instanceID : node.step->filePath;
        if (bar.name.empty()) {
            bar.name = "(no instance ID)";
        }
        bar.fullX0 = m_layout.X(node.full.lo);
        bar.fullX1 = node.full.open ? m_layout.plotRight : m_layout.X(node.full.hi);
        bar.openEnd = node.full.open;
        // When the ancestors leave nothing of the document, the kept positions and cut flags stay
        // at their defaults, and the title gets no room.
        bar.kept = !IsEmpty(node.kept);
        if (bar.kept) {
            bar.keptX0 = m_layout.X(node.kept.lo);
            bar.keptX1 = node.kept.open ? m_layout.plotRight : m_layout.X(node.kept.hi);
            bar.cutStart = node.kept.lo > node.full.lo;
            // A document with an open end counts as cut when its parent gives it a closed one: 100
            // to open inside 0 to 200 is cut at 200.
            bar.cutEnd = !node.kept.open && (node.full.open || node.kept.hi < node.full.hi);
        }
        bar.reversed = node.reversed;
        bar.masked = node.masked;
        bar.mappedStart = node.full.lo;
        // Is TIME_UNSPECIFIED exactly when `openEnd` is set.
        bar.mappedEnd = node.full.hi;
        // Six pixels of the kept part are set aside, so one 66 pixels wide has 60 for its title.
        const double room = bar.kept ? bar.keptX1 - bar.keptX0 - 6 : 0;
        bar.title = ElideText(bar.name,
                              room > 0 ? static_cast<std::size_t>(room / kLabelCharacterWidth) : 0);
        return bar;
    }

    void PlaceMarkers() {
        // Sized once, which holds because PlaceBars has already added the last lane.
        std::vector<std::vector<Candidate>> candidates(m_layout.lanes.size());
        for (const auto& [index, lane] : m_markerTrack) {
            candidates[lane].push_back(MakeCandidate(index));
        }
        for (const auto& [index, node] : m_markerNode) {
            candidates[m_nodes[node].lane].push_back(MakeCandidate(index));
        }
        for (std::size_t lane = 0; lane < candidates.size(); ++lane) {
            // Thinning goes first, since labels are given to the glyphs it makes and not to single
            // markers.
            Thin(candidates[lane], &m_layout.lanes[lane]);
            PlaceLabels(&m_layout.lanes[lane]);
        }
    }

    // Works out where a record's marker is drawn, from its clipped times. A negative duration is
    // turned round, so x0 is never right of x1.
    Candidate MakeCandidate(std::size_t index) const {
        const XMPTemporalMetadataInfo& report = m_collection[index].report;
        const std::int64_t start = report.GetReportedClippedStartTime();
        const std::int64_t duration = report.GetReportedClippedDuration();
        Candidate candidate;
        candidate.record = index;
        if (duration == TIME_UNSPECIFIED) {
            candidate.x0 = m_layout.X(start);
            candidate.x1 = m_layout.plotRight;
            candidate.openEnd = true;
        } else {
            const std::int64_t end = SaturatingAdd(start, duration);
            candidate.x0 = m_layout.X(std::min(start, end));
            candidate.x1 = m_layout.X(std::max(start, end));
        }
        // A marker 1.2 pixels wide is reduced to its left edge, like one without a duration.
        candidate.point = duration == 0 || candidate.x1 - candidate.x0 < kPointWidth;
        if (candidate.point) {
            candidate.x1 = candidate.x0;
        }
        // Positions 200.2 and 200.9 both give 200, so Thin can treat the two as covering the same
        // pixel.
        candidate.px0 = static_cast<long long>(std::floor(candidate.x0));
        candidate.px1 = static_cast<long long>(std::floor(candidate.x1));
        return candidate;
    }

    // Markers that cover the same pixels of a lane are drawn once: a browser cannot show them
    // apart, and a picture of 50,000 separate ticks would be too heavy to open.
    void Thin(std::vector<Candidate>& candidates, TimelineLane* lane) {
        // Sorting brings markers on the same pixels together, so each is compared with the latest
        // glyph only. The record index comes last because std::sort does not keep the order of
        // equal elements, and the picture should not depend on that.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.px0 != b.px0) {
                return a.px0 < b.px0;
            }
            if (a.px1 != b.px1) {
                return a.px1 < b.px1;
            }
            if (a.point != b.point) {
                return a.point;
            }
            return a.record < b.record;
        });
        for (const Candidate& candidate : candidates) {
            // A lane starts without glyphs, so m_lastHead, which may still be left from the lane
            // before, is not looked at until this lane has set it.
            if (!lane->glyphs.empty()) {
                TimelineGlyph& last = lane->glyphs.back();
                const Candidate& head = m_lastHead;
                if (head.px0 == candidate.px0 && head.px1 == candidate.px1 &&
                    head.point == candidate.point && head.openEnd == candidate.openEnd) {
                    // The second marker on a glyph also brings the first into the count: three
                    // markers on one glyph add 1 to thinnedGlyphs and 3 to thinnedMarkers.
                    if (last.records.size() == 1) {
                        ++m_layout.thinnedGlyphs;
                        ++m_layout.thinnedMarkers;
                    }
                    ++m_layout.thinnedMarkers;
                    last.records.push_back(candidate.record);
                    continue;
                }
            }
            TimelineGlyph glyph;
            glyph.x0 = candidate.x0;
            glyph.x1 = candidate.x1;
            glyph.point = candidate.point;
            glyph.openEnd = candidate.openEnd;
            glyph.records.push_back(candidate.record);
            lane->glyphs.push_back(std::move(glyph));
            m_lastHead = candidate;
        }
    }

    // Names go on the first of two rows under the lane that is free where the marker starts;
    // a name that finds neither free is left out (the marker's tooltip still gives it).
    void PlaceLabels(TimelineLane* lane) {
        // Far left of the picture, so both rows start out free. One end for each row is enough,
        // since the glyphs come from left to right.
        double rowEnds[2] = {-1e9, -1e9};
        for (const TimelineGlyph& glyph : lane->glyphs) {
            const XMPProvenanceRecord& first = m_collection[glyph.records.front()];
            const char* name =
                first.report.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name);
            std::string text = ElideText(name != nullptr ? name : "", kMaxLabelCharacters);
            // Added after the name is cut, so the count is not lost: a glyph of three markers ends
            // in " +2", even when the first has no name.
            if (glyph.records.size() > 1) {
                text += " +" + std::to_string(glyph.records.size() - 1);
            }
            if (text.empty()) {
                continue;
            }
            const double textWidth =
                static_cast<double>(CountCharacters(text)) * kLabelCharacterWidth;
            double x = glyph.x0 + 2;
            // A label that would pass the right edge is moved left to end 2 pixels before it, but
            // not past the start of the plot.
            if (x + textWidth > m_layout.width - 2) {
                x = std::max(m_layout.plotLeft, m_layout.width - 2 - textWidth);
            }
            int row = 0;
            // Labels in a row stay at least 4 pixels apart: after one that ends at 300, the next
            // may start at 304 but not at 303.
            while (row < 2 && rowEnds[row] + 4 > x) {
                ++row;
            }
            if (row == 2) {
                ++m_layout.hiddenLabels;
                continue;
            }
            rowEnds[row] = x + textWidth;
            lane->labels.push_back(TimelineLabel{x, row, std::move(text)});
        }
    }

    const XMPProvenanceCollection& m_collection;
    const XMPTimelineOptions& m_options;
    TimelineLayout m_layout;
    TickSpan m_window;
    std::vector<DocumentNode> m_nodes;
    // From the joined step keys of a path to its index in m_nodes.
    std::unordered_map<std::string, std::size_t> m_nodeIndex;
    std::map<std::string, std::size_t> m_trackLanes;
    std::vector<std::pair<std::size_t, std::size_t>> m_markerTrack; // record, lane
    std::vector<std::pair<std::size_t, std::size_t>> m_markerNode;  // record, node
    // The limits start crossed, so the first tick taken in sets both; m_viewSeen tells whether
    // there was one.
    std::int64_t m_viewLo = std::numeric_limits<std::int64_t>::max();
    std::int64_t m_viewHi = std::numeric_limits<std::int64_t>::min();
    bool m_viewSeen = false;
    // The candidate behind the newest glyph, kept because the glyph does not store the whole
    // pixels Thin compares.
    Candidate m_lastHead;
};

} // namespace

double TimelineLayout::X(std::int64_t ticks) const {
    if (ticks == TIME_UNSPECIFIED) {
        return plotRight;
    }
    // Differences of ticks as unsigned 64-bit values, exact however far apart the ends are
    // (a signed difference could overflow), then in double precision: a view a few ticks
    // long far from zero keeps a span above zero, where converting each end first would round
    // both to the same double.
    const double span = static_cast<double>(static_cast<std::uint64_t>(viewEnd) -
                                            static_cast<std::uint64_t>(viewStart));
    // The smaller value is always taken from the larger, so the unsigned difference does not wrap;
    // the sign is put back for ticks before the view.
    const double offset = ticks >= viewStart
                              ? static_cast<double>(static_cast<std::uint64_t>(ticks) -
                                                    static_cast<std::uint64_t>(viewStart))
                              : -static_cast<double>(static_cast<std::uint64_t>(viewStart) -
                                                     static_cast<std::uint64_t>(ticks));
    // In a view of 0 to 1000 with the plot from 150 to 960, tick 500 lands at 150 + 0.5 * 810 =
    // 555.
    const double x = plotLeft + offset / span * (plotRight - plotLeft);
    // Ticks outside the view stop one pixel beyond the plot, which keeps coordinates small however
    // far away they are.
    return std::clamp(x, plotLeft - 1, plotRight + 1);
}

TimelineLayout LayOutTimeline(const XMPProvenanceCollection& collection,
                              const XMPTimelineOptions& options) {
    // The builder does not check the width again. The lower limit also keeps the plot wider than
    // nothing once both margins are taken off.
    if (options.width < kMinWidth || options.width > kMaxWidth) {
        throw XMP_Error(kXMPErr_BadParam, ("timeline width " + std::to_string(options.width) +
                                           " is out of range (" + std::to_string(kMinWidth) +
                                           " to " + std::to_string(kMaxWidth) + " pixels)")
                                              .c_str());
    }
    return LayoutBuilder(collection, options).Build();
}

} // namespace orvtemporalxmp::detail
