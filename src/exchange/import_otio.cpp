// OpenTimelineIO JSON timelines: every Marker of every item, at its time on the timeline.
//
// A time t of an item lies on its parent at (t - the start of the item's range) plus where the
// item begins there: the sum of the durations of the items before it in a track, 0 in a stack;
// the timeline's time is its top stack's, less that stack's own range start. An item's range is
// its source_range, else for a clip its media reference's available_range, else for a track the
// sum and for a stack the longest of its children. Transitions take no time of their own in a
// track. A marker outside the part of its item that the timeline shows (trimmed away by the
// item's source or available range) has no time on the timeline and is left out, with a note.
//
// What the "otio" export keeps in a marker's metadata under "temporal_xmp" (type, speaker,
// probability, location, target, cue-point type and parameters) comes back into the marker;
// the marker's name and comment are its own. Other metadata is OpenTimelineIO's and not kept.
#include "exchange/import_json.h"
#include "exchange/importers.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

// Compositions nest by value in the JSON; real timelines stay within a few levels.
constexpr std::size_t kMaxItemDepth = 64;

// Ticks in long double: sums of far-apart times, and times at rates that are not exact, need
// no overflow guard until the result is taken back to 64 bits.
struct Range {
    long double startTicks = 0;
    long double durationTicks = 0;
    // Given by the item (its source or available range), not summed from its children: only
    // such a range trims what the item shows.
    bool given = false;
};

class Reader {
public:
    Reader(ImportContext& context, std::vector<ImportedMarker>* markers)
        : m_context(context), m_markers(markers) {}

    // The top stack of the timeline: its own time less its range start is the timeline's.
    void Timeline(const ImportJson& timeline) {
        if (!timeline.is_object() || SchemaKind(timeline, "") != "Timeline") {
            m_context.Fail(kXMPErr_BadParse, "",
                           "not an OpenTimelineIO timeline: no \"OTIO_SCHEMA\": \"Timeline.1\"");
        }
        const ImportJson& stack = RequiredObject(m_context, "", timeline, "tracks");
        const Range range = RangeOf(stack, "tracks", 0);
        Item(stack, "tracks", range, -range.startTicks, 0);
    }

    std::size_t Hidden() const { return m_hidden; }

private:
    std::string SchemaKind(const ImportJson& item, const std::string& path) const {
        const std::string schema = StringMember(m_context, path, item, "OTIO_SCHEMA", true);
        return schema.substr(0, schema.find('.'));
    }

    void CheckDepth(const std::string& path, std::size_t depth) const {
        if (depth > kMaxItemDepth) {
            m_context.Fail(kXMPErr_BadParse, path,
                           "items nested more than " + std::to_string(kMaxItemDepth) + " deep");
        }
    }

    // value / rate seconds in ticks. A rate OpenTimelineIO wrote for a whole or an NTSC rate
    // (30000/1001 as 29.97002997002997) is taken as that ratio, so whole frame counts convert
    // exactly.
    long double Ticks(const ImportJson& time, const std::string& path) const {
        if (!time.is_object()) {
            m_context.Fail(kXMPErr_BadParse, path, "should be a RationalTime object");
        }
        const ImportJson* rate = FindMember(time, "rate");
        const ImportJson* value = FindMember(time, "value");
        if (rate == nullptr || !rate->is_number() || value == nullptr || !value->is_number()) {
            m_context.Fail(kXMPErr_BadParse, path, "a RationalTime needs a numeric rate and value");
        }
        const double rateValue = rate->get<double>();
        const double count = value->get<double>();
        if (!(rateValue > 0) || !std::isfinite(rateValue)) {
            m_context.Fail(kXMPErr_BadValue, MemberPath(path, "rate"),
                           "rate " + NumberText(*rate) + " is not a rate");
        }
        for (const double denominator : {1.0, 1001.0}) {
            const double numerator = std::round(rateValue * denominator);
            // A rate below a frame in a million seconds rounds to no frames at all: not a ratio.
            const bool exact = std::fabs(rateValue * denominator - numerator) <= 1e-6 &&
                               numerator >= 1 && numerator <= 1e12;
            if (exact && count == std::trunc(count) && std::fabs(count) < 9.0e15) {
                return static_cast<long double>(m_context.FractionToTicks(
                    path, static_cast<std::int64_t>(count), static_cast<std::int64_t>(denominator),
                    static_cast<std::int64_t>(numerator)));
            }
        }
        return static_cast<long double>(count) * kTicksPerSecond / rateValue;
    }

    Range TimeRange(const ImportJson& range, const std::string& path) const {
        if (!range.is_object()) {
            m_context.Fail(kXMPErr_BadParse, path, "should be a TimeRange object");
        }
        Range out;
        out.startTicks = Ticks(RequiredObject(m_context, path, range, "start_time"),
                               MemberPath(path, "start_time"));
        out.durationTicks =
            Ticks(RequiredObject(m_context, path, range, "duration"), MemberPath(path, "duration"));
        out.given = true;
        if (out.durationTicks < 0) {
            m_context.Fail(kXMPErr_BadValue, MemberPath(path, "duration"), "negative duration");
        }
        return out;
    }

    const ImportJson* Children(const ImportJson& item, const std::string& path) const {
        const ImportJson* children = FindMember(item, "children");
        if (children != nullptr && !children->is_array()) {
            m_context.Fail(kXMPErr_BadParse, MemberPath(path, "children"), "should be an array");
        }
        return children;
    }

    Range RangeOf(const ImportJson& item, const std::string& path, std::size_t depth) const {
        CheckDepth(path, depth);
        if (!item.is_object()) {
            m_context.Fail(kXMPErr_BadParse, path, "an item should be an object");
        }
        const ImportJson* source = FindMember(item, "source_range");
        if (source != nullptr && !source->is_null()) {
            return TimeRange(*source, MemberPath(path, "source_range"));
        }
        const std::string kind = SchemaKind(item, path);
        if (kind == "Clip") {
            return AvailableRange(item, path);
        }
        Range range;
        const ImportJson* children = Children(item, path);
        if ((kind != "Track" && kind != "Stack") || children == nullptr) {
            if (kind == "Track" || kind == "Stack") {
                return range;
            }
            m_context.Fail(kXMPErr_BadParse, path, "a " + kind + " without a source_range");
        }
        for (std::size_t i = 0; i < children->size(); ++i) {
            const ImportJson& child = (*children)[i];
            const std::string childPath = ItemPath(MemberPath(path, "children"), i);
            if (child.is_object() && SchemaKind(child, childPath) == "Transition") {
                continue;
            }
            const long double duration = RangeOf(child, childPath, depth + 1).durationTicks;
            range.durationTicks = kind == "Track" ? range.durationTicks + duration
                                                  : std::max(range.durationTicks, duration);
        }
        return range;
    }

    Range AvailableRange(const ImportJson& clip, const std::string& path) const {
        const ImportJson* reference = nullptr;
        std::string referencePath;
        const ImportJson* references = FindMember(clip, "media_references");
        if (references != nullptr && references->is_object()) {
            const std::string key =
                StringMember(m_context, path, clip, "active_media_reference_key", true);
            reference = FindMember(*references, key.c_str());
            referencePath = MemberPath(MemberPath(path, "media_references"), key.c_str());
        } else {
            reference = FindMember(clip, "media_reference");
            referencePath = MemberPath(path, "media_reference");
        }
        const ImportJson* available = reference != nullptr && reference->is_object()
                                          ? FindMember(*reference, "available_range")
                                          : nullptr;
        if (available == nullptr || available->is_null()) {
            m_context.Fail(kXMPErr_BadParse, path,
                           "a clip without a source_range or an available_range");
        }
        return TimeRange(*available, MemberPath(referencePath, "available_range"));
    }

    // The markers of `item`, whose time t lies at offset + t on the timeline and which shows
    // `range` of its own time, then its children's.
    void Item(const ImportJson& item, const std::string& path, const Range& range,
              long double offset, std::size_t depth) {
        CheckDepth(path, depth);
        const ImportJson* markers = FindMember(item, "markers");
        if (markers != nullptr && !markers->is_array()) {
            m_context.Fail(kXMPErr_BadParse, MemberPath(path, "markers"), "should be an array");
        }
        for (std::size_t i = 0; markers != nullptr && i < markers->size(); ++i) {
            Marker((*markers)[i], ItemPath(MemberPath(path, "markers"), i), range, offset);
        }
        const std::string kind = SchemaKind(item, path);
        if (kind != "Track" && kind != "Stack") {
            return;
        }
        const ImportJson* children = Children(item, path);
        long double position = 0;
        for (std::size_t i = 0; children != nullptr && i < children->size(); ++i) {
            const ImportJson& child = (*children)[i];
            const std::string childPath = ItemPath(MemberPath(path, "children"), i);
            if (child.is_object() && SchemaKind(child, childPath) == "Transition") {
                continue;
            }
            const Range childRange = RangeOf(child, childPath, depth + 1);
            Item(child, childPath, childRange, offset + position - childRange.startTicks,
                 depth + 1);
            if (kind == "Track") {
                position += childRange.durationTicks;
            }
        }
    }

    std::int64_t ToTicks(long double ticks, const std::string& path) const {
        const long double rounded = std::round(ticks);
        if (!(rounded >= 0) ||
            rounded >= static_cast<long double>(std::numeric_limits<std::int64_t>::max())) {
            m_context.Fail(kXMPErr_BadValue, path,
                           rounded < 0 ? "negative time on the timeline"
                                       : "time past the range of ticks");
        }
        return static_cast<std::int64_t>(rounded);
    }

    void Marker(const ImportJson& marker, const std::string& path, const Range& shown,
                long double offset) {
        if (!marker.is_object()) {
            m_context.Fail(kXMPErr_BadParse, path, "a marker should be an object");
        }
        const Range marked = TimeRange(RequiredObject(m_context, path, marker, "marked_range"),
                                       MemberPath(path, "marked_range"));
        if (shown.given && (marked.startTicks < shown.startTicks ||
                            marked.startTicks > shown.startTicks + shown.durationTicks)) {
            ++m_hidden;
            return;
        }
        const std::int64_t start = ToTicks(offset + marked.startTicks, path);
        const std::int64_t end = ToTicks(offset + marked.startTicks + marked.durationTicks, path);
        ImportedMarker imported;
        imported.span = m_context.Span(path, start, end);
        imported.name = m_context.Text(path, "marker name",
                                       StringMember(m_context, path, marker, "name", false));
        const ImportJson* comment = FindMember(marker, "comment");
        if (comment != nullptr && comment->is_string()) {
            imported.comment = m_context.Text(path, "comment", comment->get<std::string>());
        }
        const ImportJson* metadata = FindMember(marker, "metadata");
        const ImportJson* own = metadata != nullptr && metadata->is_object()
                                    ? FindMember(*metadata, "temporal_xmp")
                                    : nullptr;
        if (own != nullptr && own->is_object()) {
            const std::string ownPath = MemberPath(MemberPath(path, "metadata"), "temporal_xmp");
            const std::pair<const char*, std::string ImportedMarker::*> fields[] = {
                {"type", &ImportedMarker::type},
                {"speaker", &ImportedMarker::speaker},
                {"probability", &ImportedMarker::probability},
                {"location", &ImportedMarker::location},
                {"target", &ImportedMarker::target},
                {"cue_point_type", &ImportedMarker::cuePointType},
            };
            for (const auto& [key, field] : fields) {
                imported.*field = m_context.Text(
                    ownPath, key, StringMember(m_context, ownPath, *own, key, false));
            }
            const ImportJson* params = FindMember(*own, "cue_point_params");
            for (std::size_t i = 0; params != nullptr && params->is_array() && i < params->size();
                 ++i) {
                const std::string paramPath = ItemPath(MemberPath(ownPath, "cue_point_params"), i);
                const ImportJson& param = (*params)[i];
                if (!param.is_object()) {
                    m_context.Fail(kXMPErr_BadParse, paramPath, "should be an object");
                }
                imported.params.emplace_back(
                    m_context
                        .Text(paramPath, "key",
                              StringMember(m_context, paramPath, param, "key", true))
                        .c_str(),
                    m_context
                        .Text(paramPath, "value",
                              StringMember(m_context, paramPath, param, "value", false))
                        .c_str());
            }
        }
        m_markers->push_back(std::move(imported));
    }

    ImportContext& m_context;
    std::vector<ImportedMarker>* m_markers;
    std::size_t m_hidden = 0;
};

} // namespace

XMPImportResult ImportOpenTimelineIO(std::string_view bytes, const XMPImportOptions& options) {
    ImportContext context(options, "Markers");
    const ImportJson timeline = ParseImportJson(context, bytes);
    std::vector<ImportedMarker> markers;
    Reader reader(context, &markers);
    reader.Timeline(timeline);
    if (reader.Hidden() > 0) {
        context.NoteOnce(std::to_string(reader.Hidden()) +
                         " OpenTimelineIO marker(s) lie in a trimmed part of their item, off "
                         "the timeline, and are not kept");
    }
    std::vector<XMPTrack> tracks;
    tracks.push_back(context.MakeTrack(context.TrackName(), "", markers));
    return context.Finish(std::move(tracks));
}

} // namespace orvtemporalxmp::detail
