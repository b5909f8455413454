// An OpenTimelineIO JSON timeline, in the schema versions and key order OpenTimelineIO 0.18
// writes and reads (Timeline.1, Stack.1, Track.1, Clip.2, Gap.1, Marker.2,
// ExternalReference.1, TimeRange.1, RationalTime.1).
//
// The timeline's stack is the top document: its markers sit on it, on the top timeline. Each
// ingredient of a document is a track of that document's stack, holding a gap up to where the
// ingredient lands and then the ingredient: a clip whose source range is the part it takes, or,
// when the nested document is itself composed of ingredients, a nested stack with that source
// range whose tracks are its own ingredients. A nested document's markers sit on its clip or
// stack, in the time of that item (see timeline_tree.h for the axis of a scaled or reversed
// placement). Every span is written forwards; what ran backwards carries "reversed": true in the
// metadata under "temporal_xmp", which also keeps each marker's type, track, speaker and its span
// in its own document in ticks.
//
// Times are RationalTime values at the rate of the marker (its start rate), or, for items, at the
// rate the ingredient's from-part is written in, else at the timeline rate: the first marker
// rate of the collection, else 1000 (milliseconds). A placement that would start before its
// parent's first instant is trimmed at the front (noted), because a track cannot start an item
// before 0.
#include "exchange/exporters.h"
#include "exchange/marker_placement.h"
#include "exchange/timeline_tree.h"

#include <orvtemporalxmp/temporal_types.h>

#include <nlohmann/json.hpp>

#include <string>

namespace orvtemporalxmp::detail {

namespace {

using Json = nlohmann::ordered_json;
using Info = XMPTemporalMetadataInfo;

struct Rate {
    std::int64_t numerator = 1000;
    std::int64_t denominator = 1;
};

bool HasRate(std::int64_t numerator, std::int64_t denominator) {
    return numerator > 0 && denominator > 0;
}

// Ticks (held as long double so that sums of far-apart times cannot overflow) at `rate`.
Json RationalTime(long double ticks, Rate rate) {
    const long double value =
        ticks * static_cast<long double>(rate.numerator) /
        (static_cast<long double>(rate.denominator) * static_cast<long double>(kTicksPerSecond));
    Json time;
    time["OTIO_SCHEMA"] = "RationalTime.1";
    time["rate"] = static_cast<double>(rate.numerator) / static_cast<double>(rate.denominator);
    time["value"] = static_cast<double>(value);
    return time;
}

Json TimeRange(long double startTicks, long double durationTicks, Rate rate) {
    Json range;
    range["OTIO_SCHEMA"] = "TimeRange.1";
    range["duration"] = RationalTime(durationTicks, rate);
    range["start_time"] = RationalTime(startTicks, rate);
    return range;
}

// The keys every item schema starts with, in OpenTimelineIO's order.
Json Item(const char* schema, Json metadata, const std::string& name, Json sourceRange,
          Json markers) {
    Json item;
    item["OTIO_SCHEMA"] = schema;
    item["metadata"] = std::move(metadata);
    item["name"] = name;
    item["source_range"] = std::move(sourceRange);
    item["effects"] = Json::array();
    item["markers"] = std::move(markers);
    item["enabled"] = true;
    item["color"] = nullptr;
    return item;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

const char* ColorOf(const std::string& effectiveType) {
    const std::string type = Lower(effectiveType);
    if (type == "chapter") {
        return "PURPLE";
    }
    if (type == "speech") {
        return "GREEN";
    }
    if (type == "cue") {
        return "ORANGE";
    }
    return "RED";
}

// A file path as the URL an ExternalReference names: absolute paths become file:// URLs, and
// everything but unreserved characters and "/" is percent-encoded. A path that already is a URL
// is kept.
std::string TargetUrl(const std::string& filePath) {
    if (filePath.find("://") != std::string::npos) {
        return filePath;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = !filePath.empty() && filePath[0] == '/' ? "file://" : "";
    for (const char c : filePath) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

std::string NameOf(const XMPIngredientStep& step) {
    if (!step.filePath.empty()) {
        const std::size_t slash = step.filePath.find_last_of('/');
        const std::string base =
            slash == std::string::npos ? step.filePath : step.filePath.substr(slash + 1);
        if (!base.empty()) {
            return base;
        }
        return step.filePath;
    }
    return !step.instanceID.empty() ? step.instanceID : "ingredient";
}

class Writer {
public:
    Writer(Rate timelineRate, std::vector<std::string>* notes)
        : timelineRate_(timelineRate), notes_(notes) {}

    Json Markers(const TimelineNode& node, Rate itemRate) const {
        Json markers = Json::array();
        for (const PlacedMarker& placed : node.markers) {
            markers.push_back(MarkerOf(node, placed, itemRate));
        }
        return markers;
    }

    // The stack of a document: one track per ingredient.
    Json Tracks(const TimelineNode& node) const {
        Json tracks = Json::array();
        for (const auto& child : node.children) {
            tracks.push_back(TrackOf(node, *child));
        }
        return tracks;
    }

private:
    Rate RateOf(const TimelineNode& node) const {
        if (HasRate(node.rateNumerator, node.rateDenominator)) {
            return Rate{node.rateNumerator, node.rateDenominator};
        }
        return timelineRate_;
    }

    Json MarkerOf(const TimelineNode& node, const PlacedMarker& placed, Rate itemRate) const {
        const XMPProvenanceRecord& record = *placed.record;
        const Info& report = record.report;
        Rate rate = itemRate;
        if (HasRate(report.GetStartTimeFrameRateNumerator(),
                    report.GetStartTimeFrameRateDenominator())) {
            rate = Rate{report.GetStartTimeFrameRateNumerator(),
                        report.GetStartTimeFrameRateDenominator()};
        }
        Json own;
        own["type"] = record.effectiveType;
        own["track"] = record.trackName;
        own["track_type"] = record.trackType;
        own["source_instance_id"] = record.sourceInstanceID;
        own["start_ticks"] = record.originalStart;
        own["duration_ticks"] = record.originalDuration;
        own["reversed"] = placed.reversed;
        const std::pair<const char*, Info::_infoFieldEnum> optional[] = {
            {"speaker", Info::kInfoField_Speaker},
            {"probability", Info::kInfoField_Probability},
            {"location", Info::kInfoField_Location},
            {"target", Info::kInfoField_Target},
            {"cue_point_type", Info::kInfoField_CuePointType},
        };
        for (const auto& [key, field] : optional) {
            const std::string value = report.GetMarkerFieldPtr(field);
            if (!value.empty()) {
                own[key] = value;
            }
        }
        if (!report.GetCuePointParamList().empty()) {
            Json params = Json::array();
            for (const XMPCuePointParam& param : report.GetCuePointParamList()) {
                params.push_back(Json{{"key", param.GetKeyPtr()}, {"value", param.GetValuePtr()}});
            }
            own["cue_point_params"] = std::move(params);
        }

        // On the item's axis: ownStart where the item starts on the top timeline.
        const long double start =
            static_cast<long double>(node.ownStart) +
            (static_cast<long double>(placed.startTicks) - static_cast<long double>(node.topStart));
        const long double duration =
            static_cast<long double>(placed.endTicks) - static_cast<long double>(placed.startTicks);
        Json marker;
        marker["OTIO_SCHEMA"] = "Marker.2";
        marker["metadata"] = Json{{"temporal_xmp", std::move(own)}};
        marker["name"] = report.GetMarkerFieldPtr(Info::kInfoField_Name);
        marker["color"] = ColorOf(record.effectiveType);
        marker["marked_range"] = TimeRange(start, duration, rate);
        marker["comment"] = report.GetMarkerFieldPtr(Info::kInfoField_Comment);
        return marker;
    }

    Json TrackOf(const TimelineNode& parent, const TimelineNode& node) const {
        const XMPIngredientStep& step = *node.step;
        const Rate rate = RateOf(node);
        // Where the item lands on the parent's axis, and how much of its front a track that
        // starts at 0 cannot show.
        const long double position =
            static_cast<long double>(parent.ownStart) +
            (static_cast<long double>(node.topStart) - static_cast<long double>(parent.topStart));
        const long double trim = position < 0 ? -position : 0;
        const long double length =
            static_cast<long double>(node.topEnd) - static_cast<long double>(node.topStart);
        if (trim > 0) {
            notes_->push_back("ingredient \"" + NameOf(step) +
                              "\": lands before its document starts; its front is trimmed");
        }
        const long double sourceStart = static_cast<long double>(node.ownStart) + trim;
        const long double sourceLength = length > trim ? length - trim : 0;
        Json sourceRange = TimeRange(sourceStart, sourceLength, rate);

        Json own;
        own["instance_id"] = step.instanceID;
        own["file_path"] = step.filePath;
        own["from_part"] = step.fromPart;
        own["to_part"] = step.toPart;
        own["reversed"] = step.reversed;
        own["masked"] = step.masked;
        Json metadata{{"temporal_xmp", std::move(own)}};

        Json children = Json::array();
        if (position > 0) {
            children.push_back(
                Item("Gap.1", Json::object(), "", TimeRange(0, position, rate), Json::array()));
        }
        if (node.children.empty()) {
            Json clip =
                Item("Clip.2", std::move(metadata), NameOf(step), sourceRange, Markers(node, rate));
            Json reference;
            reference["OTIO_SCHEMA"] = "ExternalReference.1";
            reference["metadata"] = Json::object();
            reference["name"] = "";
            reference["available_range"] = sourceRange;
            reference["available_image_bounds"] = nullptr;
            reference["target_url"] = TargetUrl(step.filePath);
            clip["media_references"] = Json{{"DEFAULT_MEDIA", std::move(reference)}};
            clip["active_media_reference_key"] = "DEFAULT_MEDIA";
            children.push_back(std::move(clip));
        } else {
            Json stack = Item("Stack.1", std::move(metadata), NameOf(step), sourceRange,
                              Markers(node, rate));
            stack["children"] = Tracks(node);
            children.push_back(std::move(stack));
        }
        Json track = Item("Track.1", Json::object(), NameOf(step), nullptr, Json::array());
        track["children"] = std::move(children);
        track["kind"] = "Video";
        return track;
    }

    Rate timelineRate_;
    std::vector<std::string>* notes_;
};

Rate TimelineRate(const XMPProvenanceCollection& collection) {
    for (const XMPProvenanceRecord& record : collection) {
        const std::int64_t numerator = record.report.GetStartTimeFrameRateNumerator();
        const std::int64_t denominator = record.report.GetStartTimeFrameRateDenominator();
        if (!record.isComponent() && HasRate(numerator, denominator)) {
            return Rate{numerator, denominator};
        }
    }
    return Rate{};
}

} // namespace

XMPExportResult ExportOpenTimelineIO(const XMPProvenanceCollection& collection,
                                     const XMPExportOptions& options) {
    XMPExportResult result;
    const std::unique_ptr<TimelineNode> root = BuildTimelineTree(collection, &result.notes);
    const Rate rate = TimelineRate(collection);
    const Writer writer(rate, &result.notes);

    Json topMetadata = Json::object();
    for (const XMPProvenanceRecord& record : collection) {
        if (record.nestingPath.empty() && !record.sourceInstanceID.empty()) {
            topMetadata["temporal_xmp"] = Json{{"instance_id", record.sourceInstanceID}};
            break;
        }
    }
    Json stack = Item("Stack.1", Json::object(), "tracks", nullptr, writer.Markers(*root, rate));
    stack["children"] = writer.Tracks(*root);

    Json timeline;
    timeline["OTIO_SCHEMA"] = "Timeline.1";
    timeline["metadata"] = std::move(topMetadata);
    timeline["name"] = options.sourceName;
    timeline["global_start_time"] = nullptr;
    timeline["tracks"] = std::move(stack);
    // Marker texts come from outside: bytes that are not UTF-8 are replaced, not fatal.
    result.text = timeline.dump(4, ' ', false, Json::error_handler_t::replace) + '\n';
    return result;
}

} // namespace orvtemporalxmp::detail
