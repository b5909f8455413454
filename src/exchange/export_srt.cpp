// SubRip subtitles.
//
// Every marker is a subtitle, numbered from 1, in time order, with the times of the caption
// rules (caption_text.h): placed by marker_placement.h and counted from 0, a marker without
// duration shown for 1 s. A speech marker reads "speaker: words" (the bare words without a
// speaker); any other marker its name, its comment on further lines. SubRip has no field for a
// reversed marker: it is written forwards, noted, and nothing in the file marks it.
//
// Documents met by the collector are not subtitles and are not written. An empty line ends a
// subtitle, so empty lines are dropped, and an arrow "-->" inside the text, which a reader could
// take for a timing line, is written "- ->".
#include "exchange/caption_text.h"
#include "exchange/exporters.h"

#include <orvtemporalxmp/time_text.h>

namespace orvtemporalxmp::detail {

namespace {

std::string WithoutArrows(std::string text) {
    for (std::size_t at = text.find("-->"); at != std::string::npos; at = text.find("-->", at)) {
        text.replace(at, 3, "- ->");
    }
    return text;
}

} // namespace

XMPExportResult ExportSrt(const XMPProvenanceCollection& collection, const XMPExportOptions&) {
    XMPExportResult result;
    std::size_t number = 0;
    for (const CaptionCue& cue : CaptionCues(collection, &result.notes)) {
        const CueContent content = ContentOf(*cue.record, &result.notes);
        if (number > 0) {
            result.text += '\n';
        }
        result.text += std::to_string(++number) + '\n';
        result.text += FormatClockText(cue.startTicks, ',') + " --> " +
                       FormatClockText(cue.endTicks, ',') + '\n';
        for (std::size_t i = 0; i < content.lines.size(); ++i) {
            if (i == 0 && content.speech && !content.speaker.empty()) {
                result.text += WithoutArrows(content.speaker) + ": ";
            }
            result.text += WithoutArrows(content.lines[i]) + '\n';
        }
    }
    return result;
}

} // namespace orvtemporalxmp::detail
