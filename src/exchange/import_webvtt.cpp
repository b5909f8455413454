// WebVTT captions and chapters files.
//
// The file starts with "WEBVTT"; its header runs to the first empty line. Then come blocks
// separated by empty lines: NOTE comments, STYLE and REGION definitions (not kept, noted) and
// cues: an optional identifier line, the timing line, and the text lines up to an empty line
// or a line holding "-->", which starts the next cue as WebVTT readers take it.
//
// Cue text: tags are dropped (<b>, <i>, <c.class>, <lang>, <ruby>, inner timestamps) except
// voice spans, <v Ann> ... </v> (or up to the end of the cue), which give the speaker; the
// character references &amp; &lt; &gt; &nbsp; &lrm; &rlm; and numeric ones are decoded, any
// other "&" is text.
#include "exchange/import_cue_timing.h"
#include "exchange/importers.h"

#include <orvtemporalxmp/xmp_types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

struct VttCue {
    std::size_t lineNumber = 0; // of the timing line
    CueTiming timing;
    std::vector<TextLine> lines;
};

bool StartsBlock(std::string_view line, std::string_view keyword) {
    return line.substr(0, keyword.size()) == keyword &&
           (line.size() == keyword.size() || line[keyword.size()] == ' ' ||
            line[keyword.size()] == '\t');
}

std::vector<VttCue> ReadCues(ImportContext& context, std::string_view bytes) {
    const std::vector<TextLine> lines = SplitLines(bytes);
    if (lines.empty() || !StartsBlock(lines[0].text, "WEBVTT")) {
        context.Fail(kXMPErr_BadParse, LinePlace(1),
                     "not a WebVTT file: the first line is not \"WEBVTT\"");
    }
    std::size_t at = 1;
    const auto skipBlock = [&] {
        while (at < lines.size() && !lines[at].text.empty()) {
            ++at;
        }
    };
    skipBlock(); // the header
    std::vector<VttCue> cues;
    while (at < lines.size()) {
        const TextLine& line = lines[at];
        if (line.text.empty()) {
            ++at;
            continue;
        }
        if (StartsBlock(line.text, "NOTE")) {
            skipBlock();
            continue;
        }
        if (Trimmed(line.text) == "STYLE" || Trimmed(line.text) == "REGION") {
            context.NoteOnce("WebVTT styles and regions are not kept");
            skipBlock();
            continue;
        }
        VttCue cue;
        if (line.text.find("-->") == std::string_view::npos) {
            // An identifier; the timing line must follow it.
            const std::size_t identifier = at++;
            if (at >= lines.size() || lines[at].text.find("-->") == std::string_view::npos) {
                context.Fail(kXMPErr_BadParse, LinePlace(lines[identifier].number),
                             "cue \"" + std::string(lines[identifier].text) +
                                 "\" has no timing line after it");
            }
            if (lines[identifier].text != std::to_string(cues.size() + 1)) {
                context.NoteOnce("WebVTT cue identifiers are not kept");
            }
        }
        cue.lineNumber = lines[at].number;
        cue.timing = ReadCueTiming(context, cue.lineNumber, lines[at].text, CueClock::WebVTT);
        if (!cue.timing.settings.empty()) {
            context.NoteOnce("WebVTT cue settings are not kept");
        }
        ++at;
        while (at < lines.size() && !lines[at].text.empty() &&
               lines[at].text.find("-->") == std::string_view::npos) {
            cue.lines.push_back(lines[at++]);
        }
        cues.push_back(std::move(cue));
    }
    return cues;
}

void AppendUtf8(std::string* out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        *out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out += static_cast<char>(0xC0 | (codePoint >> 6));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out += static_cast<char>(0xE0 | (codePoint >> 12));
        *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (codePoint >> 18));
        *out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The character a reference "&...;" at the start of `text` stands for, appended to *out; the
// length of the reference, or 0 when it is none that WebVTT knows (the "&" is then text).
std::size_t DecodeReference(std::string_view text, std::string* out) {
    const std::size_t end = text.find(';');
    if (end == std::string_view::npos || end > 12) {
        return 0;
    }
    const std::string_view name = text.substr(1, end - 1);
    struct Named {
        std::string_view name;
        std::uint32_t codePoint;
    };
    static constexpr Named kNamed[] = {{"amp", '&'},     {"lt", '<'},     {"gt", '>'},
                                       {"nbsp", 0x00A0}, {"lrm", 0x200E}, {"rlm", 0x200F},
                                       {"quot", '"'},    {"apos", '\''}};
    for (const Named& named : kNamed) {
        if (name == named.name) {
            AppendUtf8(out, named.codePoint);
            return end + 1;
        }
    }
    if (name.size() < 2 || name[0] != '#') {
        return 0;
    }
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) {
        return 0;
    }
    std::uint32_t codePoint = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return 0;
        }
        codePoint = codePoint * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        if (codePoint > 0x10FFFF) {
            return 0;
        }
    }
    if (codePoint == 0 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    AppendUtf8(out, codePoint);
    return end + 1;
}

// One text line of a cue without its markup, and the voice it is said in: the voice open where
// its first visible character stands (or, for a line without any, at its end). *voice carries
// the open voice from line to line.
struct CueLine {
    std::string text;
    std::string voice;
};

CueLine ReadCueLine(std::string_view line, std::string* voice) {
    CueLine out;
    bool placed = false;
    for (std::size_t at = 0; at < line.size();) {
        const char c = line[at];
        if (c == '<') {
            const std::size_t close = line.find('>', at);
            const std::string_view tag = line.substr(
                at + 1, close == std::string_view::npos ? std::string_view::npos : close - at - 1);
            at = close == std::string_view::npos ? line.size() : close + 1;
            if (!tag.empty() && tag[0] == 'v' &&
                (tag.size() == 1 || tag[1] == ' ' || tag[1] == '\t' || tag[1] == '.')) {
                const std::size_t space = tag.find_first_of(" \t");
                *voice = space == std::string_view::npos
                             ? std::string()
                             : std::string(Trimmed(tag.substr(space + 1)));
            } else if (tag == "/v") {
                voice->clear();
            }
            continue;
        }
        if (!placed && c != ' ' && c != '\t') {
            out.voice = *voice;
            placed = true;
        }
        if (c == '&') {
            const std::size_t length = DecodeReference(line.substr(at), &out.text);
            if (length > 0) {
                at += length;
                continue;
            }
        }
        out.text += c;
        ++at;
    }
    if (!placed) {
        out.voice = *voice;
    }
    return out;
}

} // namespace

XMPImportResult ImportWebVTT(std::string_view bytes, const XMPImportOptions& options) {
    ImportContext context(options, "Captions");
    std::vector<ImportedMarker> markers;
    for (const VttCue& cue : ReadCues(context, bytes)) {
        const std::string place = LinePlace(cue.lineNumber);
        const ImportSpan span = context.Span(place, cue.timing.startTicks, cue.timing.endTicks);
        // Consecutive lines in one voice are one marker; a cue with no text is one empty marker.
        std::vector<ImportedMarker> said;
        std::string voice;
        for (const TextLine& line : cue.lines) {
            CueLine read = ReadCueLine(line.text, &voice);
            if (Trimmed(read.text).empty()) {
                continue;
            }
            if (said.empty() || said.back().speaker != read.voice) {
                ImportedMarker marker;
                marker.span = span;
                marker.type = "Speech";
                marker.speaker = context.Text(LinePlace(line.number), "speaker", read.voice);
                said.push_back(std::move(marker));
            } else {
                said.back().name += '\n';
            }
            said.back().name += read.text;
            // Checked as it grows, so that a cue far too long fails at its line, and without
            // rereading what was checked before.
            if (said.back().name.size() > kMaxImportedTextBytes) {
                context.Text(LinePlace(line.number), "cue text", said.back().name);
            }
        }
        for (ImportedMarker& marker : said) {
            marker.name = context.Text(place, "cue text", std::move(marker.name));
        }
        if (said.empty()) {
            ImportedMarker marker;
            marker.span = span;
            marker.type = "Speech";
            said.push_back(std::move(marker));
        }
        for (ImportedMarker& marker : said) {
            markers.push_back(std::move(marker));
        }
    }
    std::vector<XMPTrack> tracks;
    tracks.push_back(context.MakeTrack(context.TrackName(), "Speech", markers));
    return context.Finish(std::move(tracks));
}

XMPImportResult ImportWebVTTChapters(std::string_view bytes, const XMPImportOptions& options) {
    ImportContext context(options, "Chapters");
    std::vector<ImportedMarker> chapters;
    std::vector<std::string> places;
    for (const VttCue& cue : ReadCues(context, bytes)) {
        const std::string place = LinePlace(cue.lineNumber);
        ImportedMarker chapter;
        chapter.span = context.Span(place, cue.timing.startTicks, cue.timing.endTicks);
        chapter.type = "Chapter";
        std::string voice;
        for (const TextLine& line : cue.lines) {
            const std::string text(Trimmed(ReadCueLine(line.text, &voice).text));
            if (!text.empty()) {
                chapter.name += chapter.name.empty() ? text : " " + text;
            }
        }
        chapter.name = context.Text(place, "chapter title", chapter.name);
        chapters.push_back(std::move(chapter));
        places.push_back(place);
    }
    context.CheckChaptersDoNotOverlap(chapters, places);
    std::vector<XMPTrack> tracks;
    tracks.push_back(context.MakeTrack(context.TrackName(), "Chapter", chapters));
    return context.Finish(std::move(tracks));
}

} // namespace orvtemporalxmp::detail
