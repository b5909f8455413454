// FFmpeg's metadata file: ";FFMETADATA1" and one [CHAPTER] block per chapter.
//
// The chapters are those of chapter_list.h; each block counts in milliseconds (TIMEBASE=1/1000)
// and gives START, END and title. A chapter one of whose markers runs backwards in its source
// carries "reversed=1", which FFmpeg keeps as a chapter tag. No global metadata is written, so
// muxing the file into a media file adds chapters and changes nothing else.
//
// Documents met by the collector are not chapters. In a value, "=", ";", "#", "\" and a line
// break are preceded by "\", as FFmpeg reads them.
#include "exchange/chapter_list.h"
#include "exchange/exporters.h"

#include <orvtemporalxmp/time_text.h>

namespace orvtemporalxmp::detail {

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // CR LF and a lone CR are line breaks too: one escaped LF each.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                continue;
            }
            c = '\n';
        }
        if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

} // namespace

XMPExportResult ExportFFMetadata(const XMPProvenanceCollection& collection,
                                 const XMPExportOptions&) {
    XMPExportResult result;
    result.text = ";FFMETADATA1\n";
    for (const Chapter& chapter : BuildChapters(collection, &result.notes)) {
        result.text += "\n[CHAPTER]\nTIMEBASE=1/1000\n";
        result.text += "START=" + std::to_string(TicksToMilliseconds(chapter.startTicks)) + '\n';
        result.text += "END=" + std::to_string(TicksToMilliseconds(chapter.endTicks)) + '\n';
        result.text += "title=" + Escaped(chapter.title) + '\n';
        if (chapter.reversed) {
            result.text += "reversed=1\n";
        }
    }
    return result;
}

} // namespace orvtemporalxmp::detail
