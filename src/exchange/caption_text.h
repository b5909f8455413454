// Marker texts as caption lines: what WebVTT and SubRip share.
#ifndef ORVTEMPORALXMP_EXCHANGE_CAPTION_TEXT_H
#define ORVTEMPORALXMP_EXCHANGE_CAPTION_TEXT_H

#include <orvtemporalxmp/provenance.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// A cue without duration would never be shown, so a point marker is shown this long.
constexpr std::int64_t kPointCueTicks = 254016000000; // one second

// The lines of `text` without the empty ones: both formats end a cue at an empty line. CR LF
// and lone CR count as line breaks.
std::vector<std::string> CaptionLines(const std::string& text);

// `text` on one line: each line break becomes a space.
std::string OneLine(const std::string& text);

// What a marker's cue says. A speech marker: its speaker (may be "") and its words (the name,
// else the comment). Any other marker: its name, and its comment as further lines.
struct CueContent {
    bool speech = false;
    std::string speaker;
    std::vector<std::string> lines;
};
CueContent ContentOf(const XMPProvenanceRecord& record, std::vector<std::string>* notes);

// The placed markers that caption formats write as cues, in time order: every marker report
// through the placement rules (start at 0 included), a point given kPointCueTicks (noted).
struct CaptionCue {
    const XMPProvenanceRecord* record = nullptr;
    std::int64_t startTicks = 0;
    std::int64_t endTicks = 0;
    bool reversed = false;
};
std::vector<CaptionCue> CaptionCues(const XMPProvenanceCollection& collection,
                                    std::vector<std::string>* notes);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_CAPTION_TEXT_H
