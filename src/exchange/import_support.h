// What every importer shares: errors that quote the place, exact times rounded to the tracks'
// frames, checked marker texts, and the tracks it gives back.
#ifndef ORVTEMPORALXMP_EXCHANGE_IMPORT_SUPPORT_H
#define ORVTEMPORALXMP_EXCHANGE_IMPORT_SUPPORT_H

#include <orvtemporalxmp/import_formats.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvtemporalxmp::detail {

// A span on whole frames of the import's rate, in ticks: start and duration as the document
// will store them, never negative.
struct ImportSpan {
    std::int64_t startTicks = 0;
    std::int64_t durationTicks = 0;
};

// The fields of one imported marker; a marker of an import has no rates of its own.
struct ImportedMarker {
    ImportSpan span;
    std::string name;
    std::string comment;
    std::string type;
    std::string location;
    std::string target;
    std::string cuePointType;
    std::string speaker;
    std::string probability;
    std::vector<XMPCuePointParam> params;
};

class ImportContext {
public:
    // Checks the options' rate (kXMPErr_BadParam) and fixes the track name.
    ImportContext(const XMPImportOptions& options, const char* defaultTrackName);

    const std::string& TrackName() const { return m_trackName; }

    // Throws XMP_Error `id` with "source:place: reason" ("source: reason" without a place).
    [[noreturn]] void Fail(int id, const std::string& place, const std::string& reason) const;

    // Exact ticks of decimal seconds ("12.345", "1e-05"), rounded to the nearest tick past
    // six fraction digits; fails quoting the text when it is not one or is out of range.
    std::int64_t SecondsToTicks(const std::string& place, std::string_view text) const;

    // `count` units of numerator/denominator seconds, exactly, rounded to the nearest tick
    // (an exact half away from zero); fails when past the tick range. denominator > 0.
    std::int64_t FractionToTicks(const std::string& place, std::int64_t count,
                                 std::int64_t numerator, std::int64_t denominator) const;

    // [startTicks, endTicks) on whole frames: each end rounded on its own (counted in the
    // rounding note). A negative start or an end before the start fails.
    ImportSpan Span(const std::string& place, std::int64_t startTicks, std::int64_t endTicks);

    // `text` as a marker field can hold it: at most kMaxImportedTextBytes, UTF-8 of characters
    // XML can carry; fails naming the field (`what`) otherwise.
    std::string Text(const std::string& place, const char* what, std::string text) const;

    // Adds `note` once, however often it is asked for.
    void NoteOnce(const std::string& note);

    // A track named `name` of type `type` at the import's rate, holding `markers`.
    XMPTrack MakeTrack(const std::string& name, const char* type,
                       const std::vector<ImportedMarker>& markers) const;

    // Refuses chapters of which one starts before the one before it (in time order) ends.
    void CheckChaptersDoNotOverlap(const std::vector<ImportedMarker>& chapters,
                                   const std::vector<std::string>& places) const;

    // The result: the tracks, and the notes with the rounding one.
    XMPImportResult Finish(std::vector<XMPTrack> tracks);

private:
    std::string m_source;
    std::string m_trackName;
    XMPFrameRate m_rate;
    std::size_t m_roundedTimes = 0;
    std::vector<std::string> m_notes;
    std::set<std::string> m_noted;
};

// The lines of a text file with their numbers from 1: LF, CR LF and a lone CR end a line; a
// leading UTF-8 byte order mark is skipped.
struct TextLine {
    std::size_t number = 0;
    std::string_view text;
};
std::vector<TextLine> SplitLines(std::string_view bytes);

// `text` without leading and trailing spaces and tabs (and, for trimming recogniser words,
// line breaks).
std::string_view Trimmed(std::string_view text);

// "12" for a place given by its line number.
std::string LinePlace(std::size_t number);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_IMPORT_SUPPORT_H
