// Word-level speech-recognition JSON: the shape common recognisers print.
//
//   {"segments": [{"start": 0.0, "end": 2.5, "text": " Hello there", "speaker": "A",
//                  "words": [{"start": 0.0, "end": 0.4, "word": " Hello",
//                             "probability": 0.98}, ...]}, ...]}
//
// Other members (ids, tokens, temperatures, the language) are the recogniser's own and are not
// kept. A segment needs start, end and text; a word start, end and "word" (or "text"). The
// probability is kept as the number was written, and must lie between 0 and 1.
#include "exchange/import_json.h"
#include "exchange/importers.h"

#include <orvtemporalxmp/xmp_types.h>

namespace orvtemporalxmp::detail {

namespace {

constexpr const char* kSpeech = "Speech";

// Gives the probability as text for the marker, with "" for a missing or null member, so a word
// without one is accepted.
std::string Probability(ImportContext& context, const std::string& path, const ImportJson& word) {
    const ImportJson* member = FindMember(word, "probability");
    if (member == nullptr || member->is_null()) {
        return "";
    }
    const std::string where = MemberPath(path, "probability");
    if (!member->is_number()) {
        context.Fail(kXMPErr_BadParse, where, "should be a number");
    }
    const double value = member->get<double>();
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too; 0 and 1 themselves pass.
    if (!(value >= 0 && value <= 1)) {
        context.Fail(kXMPErr_BadValue, where,
                     "probability " + NumberText(*member) + " is not between 0 and 1");
    }
    // The double served only for the range check; returning the number's own text avoids a change
    // of digits.
    return NumberText(*member);
}

// Fills only the span and type, for segments and words alike; the caller adds the text, speaker
// and probability.
ImportedMarker Timed(ImportContext& context, const std::string& path, const ImportJson& item) {
    ImportedMarker marker;
    const std::int64_t start = SecondsMember(context, path, item, "start", true);
    const std::int64_t end = SecondsMember(context, path, item, "end", true);
    marker.span = context.Span(path, start, end);
    marker.type = kSpeech;
    return marker;
}

} // namespace

// Walks the segments once and collects two lists, one marker per segment and one per word, which
// become separate tracks. Both go through one context, so the rounding note counts the times of
// both. A failure throws, so no partial result is returned.
XMPImportResult ImportTranscript(std::string_view bytes, const XMPImportOptions& options) {
    ImportContext context(options, "Transcript");
    const ImportJson document = ParseImportJson(context, bytes);
    if (!document.is_object()) {
        context.Fail(kXMPErr_BadParse, "", "a transcript is a JSON object with \"segments\"");
    }
    const ImportJson& segments = RequiredArray(context, "", document, "segments");
    std::vector<ImportedMarker> segmentMarkers;
    std::vector<ImportedMarker> wordMarkers;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string path = ItemPath("segments", i);
        const ImportJson& segment = segments[i];
        if (!segment.is_object()) {
            context.Fail(kXMPErr_BadParse, path, "a segment should be an object");
        }
        ImportedMarker marker = Timed(context, path, segment);
        // Recognisers often put a space before the text, so " Hello there" is stored as "Hello
        // there". Trimmed gives only a view, hence the copy into a string within the same
        // expression.
        marker.name =
            context.Text(path, "segment text",
                         std::string(Trimmed(StringMember(context, path, segment, "text", true))));
        // Read before the words, which fall back on it.
        marker.speaker =
            context.Text(path, "speaker", StringMember(context, path, segment, "speaker", false));
        // Words are optional: a segment with none, or with null, still gives its own marker.
        const ImportJson* words = FindMember(segment, "words");
        if (words != nullptr && !words->is_null()) {
            if (!words->is_array()) {
                context.Fail(kXMPErr_BadParse, MemberPath(path, "words"), "should be an array");
            }
            for (std::size_t j = 0; j < words->size(); ++j) {
                const std::string wordPath = ItemPath(MemberPath(path, "words"), j);
                const ImportJson& word = (*words)[j];
                if (!word.is_object()) {
                    context.Fail(kXMPErr_BadParse, wordPath, "a word should be an object");
                }
                ImportedMarker wordMarker = Timed(context, wordPath, word);
                // "word" wins when both are there, even if it is null, since only its presence is
                // tested. With neither, "text" is the member asked for.
                const char* textKey = FindMember(word, "word") != nullptr ? "word" : "text";
                wordMarker.name = context.Text(
                    wordPath, "word",
                    std::string(Trimmed(StringMember(context, wordPath, word, textKey, true))));
                const std::string speaker = StringMember(context, wordPath, word, "speaker", false);
                // An empty speaker counts as none, and the word takes its segment's, which has
                // already been through Text.
                wordMarker.speaker =
                    speaker.empty() ? marker.speaker : context.Text(wordPath, "speaker", speaker);
                wordMarker.probability = Probability(context, wordPath, word);
                wordMarkers.push_back(std::move(wordMarker));
            }
        }
        // Moved only after the word loop, which still reads marker.speaker.
        segmentMarkers.push_back(std::move(marker));
    }
    std::vector<XMPTrack> tracks;
    tracks.push_back(context.MakeTrack(context.TrackName(), kSpeech, segmentMarkers));
    // The second track exists only if some segment had words; under the default name it is
    // "Transcript words".
    if (!wordMarkers.empty()) {
        tracks.push_back(context.MakeTrack(context.TrackName() + " words", kSpeech, wordMarkers));
    }
    return context.Finish(std::move(tracks));
}

} // namespace orvtemporalxmp::detail
