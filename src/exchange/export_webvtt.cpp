// WebVTT captions and WebVTT chapters.
//
// Captions: every marker is a cue, numbered from 1, in time order. A speech marker (effective
// type "Speech") becomes its words inside a voice span, <v speaker>words</v> (without a speaker,
// the bare words); any other marker its name, its comment on further lines. Times follow the
// placement rules of marker_placement.h, counted from 0, and a marker without duration is shown
// for 1 s (caption_text.h). A marker that runs backwards in its source is written forwards and
// preceded by a NOTE block that says so.
//
// Chapters: the chapter list of chapter_list.h, one cue per chapter whose text is its title.
//
// Documents met by the collector are not cues and are not written. Cue text cannot carry "&",
// "<" or the arrow "-->": they are written as the references &amp;, &lt; and &gt; (every ">",
// which takes the arrow apart too). Empty lines would end a cue, so they are dropped.
#include "exchange/caption_text.h"
#include "exchange/chapter_list.h"
#include "exchange/exporters.h"

#include <orvtemporalxmp/time_text.h>

namespace orvtemporalxmp::detail {

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void AppendTimings(std::string* out, std::int64_t startTicks, std::int64_t endTicks) {
    *out += FormatClockText(startTicks, '.');
    *out += " --> ";
    *out += FormatClockText(endTicks, '.');
    *out += '\n';
}

} // namespace

XMPExportResult ExportWebVTT(const XMPProvenanceCollection& collection, const XMPExportOptions&) {
    XMPExportResult result;
    result.text = "WEBVTT\n";
    std::size_t number = 0;
    for (const CaptionCue& cue : CaptionCues(collection, &result.notes)) {
        const CueContent content = ContentOf(*cue.record, &result.notes);
        result.text += '\n';
        if (cue.reversed) {
            result.text += "NOTE the next cue runs backwards in its source\n\n";
        }
        result.text += std::to_string(++number) + '\n';
        AppendTimings(&result.text, cue.startTicks, cue.endTicks);
        const bool voice = content.speech && !content.speaker.empty();
        for (std::size_t i = 0; i < content.lines.size(); ++i) {
            if (voice && i == 0) {
                result.text += "<v " + Escaped(content.speaker) + ">";
            }
            result.text += Escaped(content.lines[i]);
            if (voice && i + 1 == content.lines.size()) {
                result.text += "</v>";
            }
            result.text += '\n';
        }
    }
    return result;
}

XMPExportResult ExportWebVTTChapters(const XMPProvenanceCollection& collection,
                                     const XMPExportOptions&) {
    XMPExportResult result;
    result.text = "WEBVTT\n";
    std::size_t number = 0;
    for (const Chapter& chapter : BuildChapters(collection, &result.notes)) {
        result.text += '\n';
        result.text += std::to_string(++number) + '\n';
        AppendTimings(&result.text, chapter.startTicks, chapter.endTicks);
        result.text += Escaped(OneLine(chapter.title)) + '\n';
    }
    return result;
}

} // namespace orvtemporalxmp::detail
