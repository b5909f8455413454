// FFmpeg's metadata file: ";FFMETADATA1", global "key=value" lines, then sections. Each
// [CHAPTER] section gives a chapter from TIMEBASE (num/den seconds; nanoseconds when absent,
// as FFmpeg reads it), START and END, named by its title; its other keys become cue-point
// parameters. Global metadata and [STREAM] sections are not chapters and are not kept (noted).
//
// As FFmpeg reads the file: a line starting with ';' or '#' is a comment, and "\" takes the
// next character as it is ("=", ";", "#", "\" and a line break, which continues the value on
// the next line).
#include "exchange/import_support.h"
#include "exchange/importers.h"

#include <orvtemporalxmp/xmp_types.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

// One line of the file with its escapes resolved: the key before the first "=" that is not
// escaped, and the value after it.
struct Entry {
    // The line on which the entry starts; a value continued over several lines keeps the first
    // number.
    std::size_t lineNumber = 0;
    // Decided from the first byte before escapes are resolved, so a line starting with "\#" is not
    // a comment.
    bool comment = false;
    // Tells "key=" with an empty value from a line that has no "=" at all.
    bool hasValue = false;
    std::string key;
    std::string value;
    std::string raw; // the whole line, unescaped, for section headers
};

// Makes one entry per logical line, in file order, blank lines and comments included. Only the
// first unescaped "=" splits: "a\=b=c=d" gives the key "a=b" and the value "c=d", while raw holds
// "a=b=c=d".
std::vector<Entry> ReadEntries(std::string_view bytes) {
    std::vector<Entry> entries;
    std::size_t line = 1;
    std::size_t at = 0;
    while (at < bytes.size()) {
        Entry entry;
        entry.lineNumber = line;
        entry.comment = bytes[at] == ';' || bytes[at] == '#';
        while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r') {
            char c = bytes[at++];
            bool escaped = false;
            // A backslash that is the very last byte has nothing to take, so it is kept as an
            // ordinary character.
            if (c == '\\' && at < bytes.size()) {
                c = bytes[at++];
                escaped = true;
                if (c == '\r' || c == '\n') {
                    // An escaped CR LF is a single break and becomes one '\n' in the text. The
                    // line count still goes up, so that later entries report their real place in
                    // the file.
                    if (c == '\r' && at < bytes.size() && bytes[at] == '\n') {
                        ++at;
                    }
                    c = '\n';
                    ++line;
                }
            }
            entry.raw += c;
            if (c == '=' && !escaped && !entry.hasValue) {
                entry.hasValue = true;
            } else if (entry.hasValue) {
                entry.value += c;
            } else {
                entry.key += c;
            }
        }
        if (at < bytes.size()) {
            // CR LF is stepped over as one line end; a lone CR or a lone LF also ends a line.
            if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
                ++at;
            }
            ++at;
            ++line;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// One [CHAPTER] section as it is being read. START and END stay in timebase units here, because
// TIMEBASE may come after them in the section; they become ticks once all lines are read.
struct Chapter {
    std::size_t lineNumber = 0;
    std::int64_t timebaseNumerator = 1;
    std::int64_t timebaseDenominator = 1000000000;
    // These flags tell a missing START or END from one that is given as 0.
    bool hasStart = false;
    bool hasEnd = false;
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::string title;
    std::vector<XMPCuePointParam> params;
};

// Accepts only an optional '-' and decimal digits over the whole text. The checks come before
// strtoll because strtoll alone would also take leading white space and a '+'.
bool ReadInteger(const std::string& text, std::int64_t* value) {
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) {
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long read = std::strtoll(text.c_str(), &end, 10);
    // The end pointer catches a lone "-", which passes the character checks but converts nothing.
    if (errno == ERANGE || end != text.c_str() + text.size()) {
        return false;
    }
    *value = read;
    return true;
}

// "num/den", each term positive and within FFmpeg's 32-bit rationals.
bool ReadTimebase(const std::string& text, std::int64_t* numerator, std::int64_t* denominator) {
    // The first slash splits the text, so "1/2/3" leaves "2/3" as the denominator, which
    // ReadInteger refuses.
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        return false;
    }
    // Reading into locals leaves the caller's timebase as it was when either term is refused.
    std::int64_t n = 0;
    std::int64_t d = 0;
    if (!ReadInteger(text.substr(0, slash), &n) || !ReadInteger(text.substr(slash + 1), &d)) {
        return false;
    }
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    if (n <= 0 || d <= 0 || n > limit || d > limit) {
        return false;
    }
    *numerator = n;
    *denominator = d;
    return true;
}

} // namespace

XMPImportResult ImportFFMetadata(std::string_view bytes, const XMPImportOptions& options) {
    ImportContext context(options, "Chapters");
    // The byte order mark has to go first, or the signature test below would not match.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    // The signature line itself starts with ';', so ReadEntries marks it as a comment and the loop
    // below passes over it.
    if (bytes.substr(0, 11) != ";FFMETADATA") {
        context.Fail(kXMPErr_BadParse, LinePlace(1),
                     "not an FFmpeg metadata file: it does not start with \";FFMETADATA1\"");
    }
    std::vector<Chapter> chapters;
    bool inChapter = false;
    for (const Entry& entry : ReadEntries(bytes)) {
        const std::string place = LinePlace(entry.lineNumber);
        if (entry.comment || entry.raw.empty()) {
            continue;
        }
        // raw is not empty here, so front() and back() are valid. A bracketed line with an
        // unescaped "=" in it, such as "[a=b]", is read as a key line instead.
        if (entry.raw.front() == '[' && entry.raw.back() == ']' && !entry.hasValue) {
            inChapter = entry.raw == "[CHAPTER]";
            if (inChapter) {
                chapters.emplace_back();
                chapters.back().lineNumber = entry.lineNumber;
            } else {
                context.NoteOnce("FFmpeg metadata sections other than [CHAPTER] are not kept");
            }
            continue;
        }
        if (!entry.hasValue) {
            context.Fail(kXMPErr_BadParse, place,
                         "expected \"key=value\" or a section, not \"" + entry.raw + "\"");
        }
        // Keys outside a chapter are dropped. Once a chapter has been read, such keys can only
        // belong to another section, which got its own note at its header.
        if (!inChapter) {
            if (chapters.empty()) {
                context.NoteOnce("FFmpeg global metadata is not kept");
            }
            continue;
        }
        // inChapter is set only together with a new element, so back() exists.
        Chapter& chapter = chapters.back();
        // Keys match by exact case, so "Title" becomes a parameter. A repeated TIMEBASE, START,
        // END or title replaces the earlier one, while any other repeated key adds another
        // parameter.
        if (entry.key == "TIMEBASE") {
            if (!ReadTimebase(entry.value, &chapter.timebaseNumerator,
                              &chapter.timebaseDenominator)) {
                context.Fail(kXMPErr_BadParse, place,
                             "unknown TIMEBASE \"" + entry.value + "\" (num/den expected)");
            }
        } else if (entry.key == "START" || entry.key == "END") {
            std::int64_t value = 0;
            if (!ReadInteger(entry.value, &value)) {
                context.Fail(kXMPErr_BadParse, place,
                             entry.key + " \"" + entry.value + "\" is not a whole number");
            }
            (entry.key == "START" ? chapter.start : chapter.end) = value;
            (entry.key == "START" ? chapter.hasStart : chapter.hasEnd) = true;
        } else if (entry.key == "title") {
            chapter.title = context.Text(place, "chapter title", entry.value);
        } else {
            chapter.params.emplace_back(context.Text(place, "key", entry.key).c_str(),
                                        context.Text(place, "value", entry.value).c_str());
        }
    }
    std::vector<ImportedMarker> markers;
    std::vector<std::string> places;
    // The second pass, when each chapter's timebase is final. With TIMEBASE 1/1000, a START of
    // 5000 is converted as 5000 * 1 / 1000, or 5 seconds.
    for (const Chapter& chapter : chapters) {
        const std::string place = LinePlace(chapter.lineNumber);
        // When both are missing, the message names the start.
        if (!chapter.hasStart || !chapter.hasEnd) {
            context.Fail(kXMPErr_BadParse, place,
                         std::string("chapter without ") +
                             (chapter.hasStart ? "an end (END)" : "a start (START)"));
        }
        ImportedMarker marker;
        marker.span =
            context.Span(place,
                         context.FractionToTicks(place, chapter.start, chapter.timebaseNumerator,
                                                 chapter.timebaseDenominator),
                         context.FractionToTicks(place, chapter.end, chapter.timebaseNumerator,
                                                 chapter.timebaseDenominator));
        marker.name = chapter.title;
        marker.type = "Chapter";
        marker.params = chapter.params;
        markers.push_back(std::move(marker));
        // Kept in step with markers, so places[i] is the line of the chapter header behind
        // markers[i].
        places.push_back(place);
    }
    context.CheckChaptersDoNotOverlap(markers, places);
    std::vector<XMPTrack> tracks;
    tracks.push_back(context.MakeTrack(context.TrackName(), "Chapter", markers));
    return context.Finish(std::move(tracks));
}

} // namespace orvtemporalxmp::detail
