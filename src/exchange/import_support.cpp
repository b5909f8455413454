/*
 * Turns the decimal seconds, unit counts and texts that importers read into checked marker fields
 * on whole frames, and those into tracks. An importer makes one ImportContext, gets ticks from
 * SecondsToTicks or FractionToTicks, passes both ends of a marker to Span and its strings through
 * Text, then calls MakeTrack and last Finish. Span counts the ends that rounding moved and
 * NoteOnce gathers notes; Finish hands both over with the tracks. Bad input ends in Fail, which
 * throws with the source and place in front. SplitLines, Trimmed and LinePlace serve the
 * line-based formats.
 */
#include "exchange/import_support.h"

#include "time/time_string.h"
#include "xmp/xml_text.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace orvtemporalxmp::detail {

namespace {

// Wider than 64 bits for the products in FractionToTicks; __extension__ keeps pedantic builds from
// warning about the non-standard type.
__extension__ typedef __int128 Wide;

// ASCII digits only, whatever the locale, and defined for negative char values too, which
// std::isdigit is not.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "1.5e-3" as the plain decimal "0.0015", "-2e2" as "-200"; "" when `text` is not a decimal
// number (sign, digits, an optional fraction, an optional exponent). The exponent is bounded
// so that the plain text stays short: past it the value is out of any tick range or below
// half a tick, and the text given back says so by being too long or all zeros.
std::string PlainDecimal(std::string_view text) {
    std::size_t at = 0;
    std::string sign;
    if (at < text.size() && text[at] == '-') {
        sign = "-";
        ++at;
    }
    std::string digits;
    while (at < text.size() && IsDigit(text[at])) {
        digits += text[at++];
    }
    // At least one digit must stand before the point, so ".5" and "+5" are refused.
    if (digits.empty()) {
        return "";
    }
    // `digits` runs whole and fraction digits together and pointAt says where the point falls
    // among them. "1.5e-3" gives digits "15" and pointAt 1, which the exponent moves to -2.
    long pointAt = static_cast<long>(digits.size());
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t before = digits.size();
        while (at < text.size() && IsDigit(text[at])) {
            digits += text[at++];
        }
        if (digits.size() == before) {
            return "";
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            ++at;
        }
        long exponent = 0;
        const std::size_t first = at;
        while (at < text.size() && IsDigit(text[at])) {
            // Capping at every step keeps a very long exponent from overflowing the long, while
            // its digits are still consumed.
            exponent = std::min(exponent * 10 + (text[at++] - '0'), 100000L);
        }
        if (at == first) {
            return "";
        }
        // Past 40 places either way the value is beyond the tick range or far below a tick.
        exponent = std::min(exponent, 40L);
        pointAt += negative ? -exponent : exponent;
    }
    // Anything left over, such as the "s" of "1.5s", makes the whole text no number.
    if (at != text.size()) {
        return "";
    }
    // The point falls before the first digit: "15" with pointAt -2 becomes "0." + "00" + "15".
    if (pointAt <= 0) {
        return sign + "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    }
    // The point falls at or past the last digit: "2e2" has digits "2" and pointAt 3, so two zeros
    // are added.
    if (static_cast<std::size_t>(pointAt) >= digits.size()) {
        return sign + digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    }
    return sign + digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
           digits.substr(static_cast<std::size_t>(pointAt));
}

std::string RateText(XMPFrameRate rate) {
    return std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
}

} // namespace

ImportContext::ImportContext(const XMPImportOptions& options, const char* defaultTrackName)
    : m_source(options.sourceName.empty() ? "input" : options.sourceName),
      m_trackName(options.trackName.empty() ? defaultTrackName : options.trackName),
      m_rate(options.rate) {
    // A rate of 0/0 counts as not given and becomes 1000 frames a second, where 12.345 s is frame
    // 12345. With just one part zero, or a negative one, the rate is refused.
    if (m_rate.numerator == 0 && m_rate.denominator == 0) {
        m_rate = XMPFrameRate{1000, 1};
    } else if (m_rate.numerator <= 0 || m_rate.denominator <= 0) {
        throw XMP_Error(kXMPErr_BadParam, "import rate " + RateText(m_rate) + " is not a rate");
    }
}

void ImportContext::Fail(int id, const std::string& place, const std::string& reason) const {
    throw XMP_Error(id, m_source + (place.empty() ? "" : ":" + place) + ": " + reason);
}

std::int64_t ImportContext::SecondsToTicks(const std::string& place, std::string_view text) const {
    // The text is brought to plain form first, so ParseTimeText sees no exponent and a malformed
    // text gets its own error.
    const std::string plain = PlainDecimal(text);
    if (plain.empty()) {
        Fail(kXMPErr_BadParse, place, "\"" + std::string(text) + "\" is not a time in seconds");
    }
    // The shape was checked above, so a failure here is reported as one of range, quoting the text
    // as the input wrote it rather than the plain form.
    try {
        return ParseTimeText(plain.c_str());
    } catch (const XMP_Error&) {
        Fail(kXMPErr_BadValue, place,
             "time \"" + std::string(text) + "\" is past the range of ticks");
    }
}

std::int64_t ImportContext::FractionToTicks(const std::string& place, std::int64_t count,
                                            std::int64_t numerator,
                                            std::int64_t denominator) const {
    // count * numerator / denominator seconds. The product of two 64-bit values fits in 128
    // bits; dividing before scaling by the tick rate keeps the rest small enough to scale
    // (the remainder is below the denominator, itself below 2^63, times 2^38 ticks).
    const Wide product = static_cast<Wide>(count) * numerator;
    // Division truncates toward zero, so a negative product leaves a negative rest. The step below
    // moves to the floor: -1 unit of 1/4 s goes from whole 0, rest -1 to whole -1, rest 3, and
    // rest then lies in [0, denominator).
    Wide whole = product / denominator;
    Wide rest = product % denominator;
    if (rest < 0) {
        whole -= 1;
        rest += denominator;
    }
    // Checked before scaling, because a whole near 2^126 times the tick rate would overflow even
    // 128 bits. The lower bound is one further out since the floor of a negative time can lie a
    // second below it.
    const Wide limit = std::numeric_limits<std::int64_t>::max() / kTicksPerSecond;
    if (whole > limit || whole < -limit - 1) {
        Fail(kXMPErr_BadValue, place,
             "time " + std::to_string(count) + " at " + std::to_string(numerator) + "/" +
                 std::to_string(denominator) + " s is past the range of ticks");
    }
    // As rest is below the denominator, the fraction comes to at most one full second of ticks,
    // and the sum below carries that case.
    const Wide scaled = rest * kTicksPerSecond;
    Wide fraction = scaled / denominator;
    if ((scaled % denominator) * 2 >= denominator) {
        fraction += 1;
    }
    const Wide ticks = whole * kTicksPerSecond + fraction;
    // The largest 64-bit value is refused as well, since Span takes it for an open-ended time.
    if (ticks > std::numeric_limits<std::int64_t>::max() - 1 ||
        ticks < std::numeric_limits<std::int64_t>::min()) {
        Fail(kXMPErr_BadValue, place, "time is past the range of ticks");
    }
    return static_cast<std::int64_t>(ticks);
}

ImportSpan ImportContext::Span(const std::string& place, std::int64_t startTicks,
                               std::int64_t endTicks) {
    if (startTicks < 0) {
        Fail(kXMPErr_BadValue, place, "negative time " + FormatSecondsText(startTicks) + " s");
    }
    if (endTicks < startTicks) {
        Fail(kXMPErr_BadValue, place,
             "ends at " + FormatSecondsText(endTicks) + " s, before it starts at " +
                 FormatSecondsText(startTicks) + " s");
    }
    // Rounding each end on its own makes two spans that share a time share a frame too, so
    // rounding opens no gap between them. A span shorter than a frame may end up with duration
    // zero: at 1000/1, 1.0001 s to 1.0004 s is frame 1000 at both ends.
    const std::int64_t startFrames =
        TicksToFrameCount(startTicks, m_rate.numerator, m_rate.denominator, kTicksPerSecond);
    const std::int64_t endFrames =
        TicksToFrameCount(endTicks, m_rate.numerator, m_rate.denominator, kTicksPerSecond);
    ImportSpan span;
    span.startTicks =
        FrameCountToTicks(startFrames, m_rate.numerator, m_rate.denominator, kTicksPerSecond);
    // Taken from the difference in frames, not in the given ticks, so the duration is a whole
    // number of frames.
    span.durationTicks = FrameCountToTicks(endFrames - startFrames, m_rate.numerator,
                                           m_rate.denominator, kTicksPerSecond);
    // The end is not stored; it is converted back for the range check and to see whether rounding
    // moved it.
    const std::int64_t endBack =
        FrameCountToTicks(endFrames, m_rate.numerator, m_rate.denominator, kTicksPerSecond);
    // Rounding up to a whole frame may step past the last tick, which the conversion holds at
    // the end of the range, where it would read as an open-ended time.
    if (endBack == std::numeric_limits<std::int64_t>::max() ||
        span.durationTicks == std::numeric_limits<std::int64_t>::max()) {
        Fail(kXMPErr_BadValue, place,
             "time " + FormatSecondsText(endTicks) + " s is past the range of ticks");
    }
    // Adds 0 to 2 per span, and only once the span has passed its checks. At 1000/1, 1.0004 s to 2
    // s adds one, for the start.
    m_roundedTimes += (span.startTicks != startTicks ? 1 : 0) + (endBack != endTicks ? 1 : 0);
    return span;
}

std::string ImportContext::Text(const std::string& place, const char* what,
                                std::string text) const {
    // Size comes first, so an oversized text is refused without being scanned.
    if (text.size() > kMaxImportedTextBytes) {
        Fail(kXMPErr_BadValue, place,
             std::string(what) + " of " + std::to_string(text.size()) +
                 " bytes is longer than a marker field takes (" +
                 std::to_string(kMaxImportedTextBytes) + ")");
    }
    // The check knows the field but not the place, so its error is thrown again under the same id
    // with source and place added.
    try {
        CheckXmlText(text, what);
    } catch (const XMP_Error& error) {
        Fail(error.GetID(), place, error.GetErrMsg());
    }
    return text;
}

// The set tells whether a note was seen; the vector keeps the order in which notes were first
// asked for.
void ImportContext::NoteOnce(const std::string& note) {
    if (m_noted.insert(note).second) {
        m_notes.push_back(note);
    }
}

XMPTrack ImportContext::MakeTrack(const std::string& name, const char* type,
                                  const std::vector<ImportedMarker>& markers) const {
    // The track takes the same rate that Span rounded to, so the markers' spans fit its frames.
    XMPTrack track(name.c_str(), type, m_rate.numerator, m_rate.denominator);
    for (const ImportedMarker& marker : markers) {
        track.AddMarker(XMPTemporalMetadataInfo(
            marker.name.c_str(), marker.comment.c_str(), marker.span.startTicks,
            marker.span.durationTicks, marker.type.c_str(), marker.location.c_str(),
            marker.target.c_str(), marker.cuePointType.c_str(), marker.params,
            marker.speaker.c_str(), marker.probability.c_str()));
    }
    return track;
}

// `places` runs parallel to `chapters`: entry i names where chapter i was read, so both need the
// same length.
void ImportContext::CheckChaptersDoNotOverlap(const std::vector<ImportedMarker>& chapters,
                                              const std::vector<std::string>& places) const {
    // Indices are sorted instead of chapters, which leaves the caller's order alone and keeps each
    // chapter tied to its place.
    std::vector<std::size_t> order(chapters.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return chapters[a].span.startTicks < chapters[b].span.startTicks;
    });
    // Comparing neighbours is enough: durations are not negative, so while every pair passes, the
    // ends rise along with the starts. Chapters of 0-10 s and 10-20 s may touch; a second one
    // starting at 9.5 s fails.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const ImportSpan& before = chapters[order[i - 1]].span;
        const ImportSpan& next = chapters[order[i]].span;
        // Both spans lie on whole frames within the tick range, so the end cannot overflow.
        const std::int64_t beforeEnd = before.startTicks + before.durationTicks;
        if (next.startTicks < beforeEnd) {
            Fail(kXMPErr_BadValue, places[order[i]],
                 "chapter starts at " + FormatSecondsText(next.startTicks) +
                     " s, before the chapter of " + places[order[i - 1]] + " ends at " +
                     FormatSecondsText(beforeEnd) + " s");
        }
    }
}

// Call this last and once: it moves the gathered notes out of the context, and spans made
// afterwards would be missing from the rounding count.
XMPImportResult ImportContext::Finish(std::vector<XMPTrack> tracks) {
    XMPImportResult result;
    result.tracks = std::move(tracks);
    result.notes = std::move(m_notes);
    if (m_roundedTimes > 0) {
        result.notes.push_back(std::to_string(m_roundedTimes) + " time" +
                               (m_roundedTimes == 1 ? "" : "s") +
                               " rounded to the nearest frame at " + RateText(m_rate));
    }
    return result;
}

// The lines are views into `bytes`, which must outlive them.
std::vector<TextLine> SplitLines(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    std::vector<TextLine> lines;
    std::size_t number = 1;
    std::size_t start = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\n' || bytes[at] == '\r') {
            lines.push_back(TextLine{number++, bytes.substr(start, at - start)});
            // CR LF is consumed as one break; otherwise "a\r\nb" would gain an empty line in the
            // middle and shift the later numbers.
            if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
                ++at;
            }
            start = at + 1;
        }
    }
    // Keeps a last line that has no break. Text ending in a break gets no extra empty line, so
    // "a\n" is one line and empty input is none.
    if (start < bytes.size()) {
        lines.push_back(TextLine{number, bytes.substr(start)});
    }
    return lines;
}

// Gives a view into the caller's characters, not a copy; text of nothing but spaces comes back
// empty.
std::string_view Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string LinePlace(std::size_t number) {
    return std::to_string(number);
}

} // namespace orvtemporalxmp::detail
