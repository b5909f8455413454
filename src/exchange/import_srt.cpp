// SubRip subtitles: blocks separated by empty lines, each a subtitle number, the timing line
// "00:00:01,000 --> 00:00:02,500" (a '.' before the milliseconds is read too, as many writers
// put it; position settings after the end are not kept) and the text lines.
//
// SubRip has no escapes and no speaker field, so the text is kept as written, line breaks
// included: "<i>" and "Ann: " are text. A block may leave out its number; any other line
// where a number or timing line should be fails.
#include "exchange/import_cue_timing.h"
#include "exchange/importers.h"

#include <orvtemporalxmp/xmp_types.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

bool IsNumber(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

XMPImportResult ImportSrt(std::string_view bytes, const XMPImportOptions& options) {
    ImportContext context(options, "Captions");
    const std::vector<TextLine> lines = SplitLines(bytes);
    std::vector<ImportedMarker> markers;
    std::size_t at = 0;
    while (at < lines.size()) {
        if (Trimmed(lines[at].text).empty()) {
            ++at;
            continue;
        }
        if (IsNumber(Trimmed(lines[at].text))) {
            ++at;
            if (at >= lines.size() || Trimmed(lines[at].text).empty()) {
                context.Fail(kXMPErr_BadParse, LinePlace(lines[at - 1].number),
                             "subtitle " + std::string(Trimmed(lines[at - 1].text)) +
                                 " has no timing line");
            }
        }
        const TextLine& timingLine = lines[at];
        if (timingLine.text.find("-->") == std::string_view::npos) {
            context.Fail(kXMPErr_BadParse, LinePlace(timingLine.number),
                         "expected a subtitle number or timing line, not \"" +
                             std::string(timingLine.text) + "\"");
        }
        const std::string place = LinePlace(timingLine.number);
        const CueTiming timing =
            ReadCueTiming(context, timingLine.number, Trimmed(timingLine.text), CueClock::SubRip);
        if (!timing.settings.empty()) {
            context.NoteOnce("SubRip position settings are not kept");
        }
        ImportedMarker marker;
        marker.span = context.Span(place, timing.startTicks, timing.endTicks);
        marker.type = "Speech";
        ++at;
        bool first = true;
        while (at < lines.size() && !Trimmed(lines[at].text).empty()) {
            marker.name += first ? "" : "\n";
            marker.name += lines[at].text;
            first = false;
            if (marker.name.size() > kMaxImportedTextBytes) {
                context.Text(LinePlace(lines[at].number), "subtitle text", marker.name);
            }
            ++at;
        }
        marker.name = context.Text(place, "subtitle text", std::move(marker.name));
        markers.push_back(std::move(marker));
    }
    std::vector<XMPTrack> tracks;
    tracks.push_back(context.MakeTrack(context.TrackName(), "Speech", markers));
    return context.Finish(std::move(tracks));
}

} // namespace orvtemporalxmp::detail
