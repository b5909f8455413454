/*
 * Turns marker texts and placed markers into the cues that caption formats print. CaptionLines
 * splits a text, and both OneLine and ContentOf build on it, so blank lines are dropped in one
 * place. CaptionCues works separately on timing: it places, shifts and sorts the markers, then
 * widens the points. Both append to the caller's notes.
 */
#include "exchange/caption_text.h"

#include "exchange/marker_placement.h"
#include "time/tick_arithmetic.h"

#include <orvtemporalxmp/time_text.h>

namespace orvtemporalxmp::detail {

std::vector<std::string> CaptionLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        // A line of just spaces or tabs is dropped too; a kept line retains its own leading and
        // trailing blanks.
        if (line.find_first_not_of(" \t") != std::string::npos) {
            lines.push_back(line);
        }
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            flush();
            // Skips the LF of a CR LF pair, so that the pair counts as one break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    // The last line may have no break after it, so it is flushed here.
    flush();
    return lines;
}

std::string OneLine(const std::string& text) {
    std::string joined;
    for (const std::string& line : CaptionLines(text)) {
        joined += joined.empty() ? "" : " ";
        joined += line;
    }
    return joined;
}

CueContent ContentOf(const XMPProvenanceRecord& record, std::vector<std::string>* notes) {
    using Info = XMPTemporalMetadataInfo;
    CueContent content;
    const std::string comment = record.report.GetMarkerFieldPtr(Info::kInfoField_Comment);
    if (record.effectiveType == "Speech") {
        content.speech = true;
        content.speaker = OneLine(record.report.GetMarkerFieldPtr(Info::kInfoField_Speaker));
        const std::string name = record.report.GetMarkerFieldPtr(Info::kInfoField_Name);
        // The comment stands in only for an empty name. A name of blanks still wins, yields no
        // lines and ends in the title fallback below.
        content.lines = CaptionLines(!name.empty() ? name : comment);
    } else {
        content.lines = CaptionLines(record.report.GetMarkerFieldPtr(Info::kInfoField_Name));
        for (std::string& line : CaptionLines(comment)) {
            content.lines.push_back(std::move(line));
        }
    }
    if (content.lines.empty()) {
        content.lines.push_back(OneLine(DisplayTitle(record, notes)));
    }
    return content;
}

std::vector<CaptionCue> CaptionCues(const XMPProvenanceCollection& collection,
                                    std::vector<std::string>* notes) {
    std::vector<PlacedMarker> markers = PlaceMarkers(collection, notes);
    StartAtZero(&markers, notes);
    SortByStart(&markers);
    std::vector<CaptionCue> cues;
    cues.reserve(markers.size());
    for (const PlacedMarker& marker : markers) {
        CaptionCue cue{marker.record, marker.startTicks, marker.endTicks, marker.reversed};
        // Compared in milliseconds, not ticks: a marker a few ticks long whose ends convert to the
        // same millisecond also gets the full second.
        if (TicksToMilliseconds(cue.endTicks) == TicksToMilliseconds(cue.startTicks)) {
            cue.endTicks = SaturatingAdd(cue.startTicks, kPointCueTicks);
            notes->push_back(DescribeMarker(*marker.record) + ": has no duration; shown for 1 s");
        }
        cues.push_back(cue);
    }
    return cues;
}

} // namespace orvtemporalxmp::detail
