// Search hits of an archive index, for a person and as JSON.
#include "exchange/text_columns.h"

#include <orvtemporalxmp/archive_index.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>

#include <nlohmann/json.hpp>

namespace orvtemporalxmp {

namespace {

// What was said or written: a speech marker's words are its name, a comment adds to it.
std::string HitText(const XMPIndexedMarker& marker) {
    if (marker.comment.empty()) {
        return marker.name;
    }
    return marker.name.empty() ? marker.comment : marker.name + " (" + marker.comment + ")";
}

nlohmann::json TicksJson(std::int64_t ticks) {
    return ticks == TIME_UNSPECIFIED ? nlohmann::json(nullptr) : nlohmann::json(ticks);
}

nlohmann::json SecondsJson(std::int64_t ticks) {
    return ticks == TIME_UNSPECIFIED ? nlohmann::json(nullptr)
                                     : nlohmann::json(FormatSecondsText(ticks));
}

} // namespace

std::string FormatArchiveHitsTable(const std::vector<XMPArchiveHit>& hits) {
    if (hits.empty()) {
        return "no markers found\n";
    }
    std::vector<detail::TextRow> rows;
    rows.push_back({"FILE", "START", "TIMECODE", "TRACK", "SPEAKER", "TEXT"});
    for (const XMPArchiveHit& hit : hits) {
        const XMPIndexedMarker& m = hit.marker;
        rows.push_back({hit.path, FormatSecondsText(m.start), FormatTimecodeText(m.start, m.rate),
                        m.trackName, m.speaker, HitText(m)});
    }
    return detail::AlignColumns(rows);
}

std::string FormatArchiveHitsJson(const std::vector<XMPArchiveHit>& hits) {
    nlohmann::json array = nlohmann::json::array();
    for (const XMPArchiveHit& hit : hits) {
        const XMPIndexedMarker& m = hit.marker;
        array.push_back({
            {"path", hit.path},
            {"startTicks", m.start},
            {"startSeconds", FormatSecondsText(m.start)},
            {"durationTicks", TicksJson(m.duration)},
            {"durationSeconds", SecondsJson(m.duration)},
            {"timecode", FormatTimecodeText(m.start, m.rate)},
            {"name", m.name},
            {"comment", m.comment},
            {"type", m.type},
            {"track", m.trackName},
            {"trackType", m.trackType},
            {"speaker", m.speaker},
            {"probability", m.probability},
            {"sourceInstanceID", m.sourceInstanceID},
            {"sourceFilePath", m.sourceFilePath},
            {"nestingPath", m.nestingPath},
            {"depth", m.depth},
        });
    }
    // Text from files may hold bytes that are not UTF-8; they are replaced rather than let the
    // whole answer fail.
    return array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace orvtemporalxmp
