// Reading markers from the files that speech recognisers, subtitle editors and chapter tools
// write, as tracks ready for XMPDocOpsTemporal::AddTrack.
//
// Formats and what each gives:
//   "transcript"        word-level speech-recognition JSON: {"segments": [{"start", "end",
//                       "text", "speaker"?, "words": [{"start", "end", "word" or "text",
//                       "probability"?, "speaker"?}]}]}. Two tracks of type "Speech": the
//                       segments (one marker per segment), then the words (one marker per
//                       word, its speaker its own else its segment's, its probability as the
//                       number was written); the word track is left out when no segment has
//                       words. Texts are trimmed of the spaces recognisers put around them.
//   "webvtt"            WebVTT captions: one "Speech" marker per cue, its text the cue's lines
//                       without markup, its speaker the voice span's (<v Ann>). A cue that gives
//                       its lines to several voices is one marker per voice, all at its times.
//   "webvtt-chapters"   a WebVTT chapters file: one "Chapter" marker per cue, its text the
//                       title.
//   "srt"               SubRip: one "Speech" marker per subtitle, its lines as written (SubRip
//                       has no speaker field and no escapes, so "Ann: hi" and tags stay text).
//   "ffmetadata"        FFmpeg's metadata file: one "Chapter" marker per [CHAPTER], named by
//                       its title; its other keys become cue-point parameters.
//   "podcast-chapters"  the podcast JSON chapters format: one "Chapter" marker per chapter,
//                       named by its title, its "url" as the marker's location, its other
//                       plain fields as cue-point parameters; a chapter without "endTime" is a
//                       point (it ends where the next begins, as chapter readers take it).
//   "otio"              an OpenTimelineIO JSON timeline: one marker per Marker of any item, at
//                       its time on the timeline (through every clip, gap, track and stack it
//                       sits in), with the type, speaker and other fields that the "otio"
//                       export keeps under "temporal_xmp" in its metadata; a marker without
//                       them has no type.
// Cue identifiers, cue settings, styles and regions, and the global metadata of an ffmetadata
// file are not markers and are not kept (noted once each).
//
// Times. Every time is read exactly (decimal seconds in full: a JSON number as the shortest
// decimal that gives it back, a count at a time base as that fraction of a second) and then
// rounded to the nearest whole frame at the track's rate, an exact half frame away from zero,
// so that the document stores exactly what was imported. The rate is the one given, else
// 1000/1 (whole milliseconds, the unit every caption and chapter format here counts in). A
// marker's start and end are rounded each on its own and its duration is their difference, so
// that adjacent cues stay adjacent. When rounding moves any time, one note says how many.
//
// Strict: the whole input is checked before anything is given back, and any fault throws
// XMP_Error quoting the place ("name:12: ..." with the line for text formats, the JSON path
// such as "name: segments[3].words[2]: ..." for JSON, with line and column for malformed
// JSON). Refused:
//   - malformed JSON, a missing or mistyped member, a cue timing line that is not one or has
//     no end, a chapter without START or END, an unknown TIMEBASE (kXMPErr_BadParse);
//   - a negative time, an end before its start, a time past the 64-bit tick range, a rate in
//     the input that is not positive and finite (kXMPErr_BadValue);
//   - chapters that overlap (one starts before the one before it ends): chapter lists are a
//     sequence, and overlapping ones come from a broken file (kXMPErr_BadValue);
//   - a text longer than kMaxImportedTextBytes, or one that is not UTF-8 or holds a control
//     character XML cannot carry, which the document could not store (kXMPErr_BadValue or
//     kXMPErr_BadUnicode).
// Kept: overlapping captions, segments and words (two people speak at once), cues and
// chapters out of time order (tracks order their markers), an end equal to its start (a point
// marker), empty cue text.
#ifndef ORVTEMPORALXMP_IMPORT_FORMATS_H
#define ORVTEMPORALXMP_IMPORT_FORMATS_H

#include <orvtemporalxmp/export.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/track.h>

#include <cstddef>
#include <string>
#include <vector>

namespace orvtemporalxmp {

enum class XMPImportFormat {
    Transcript,      // word-level speech-recognition JSON
    WebVTT,          // WebVTT captions
    WebVTTChapters,  // a WebVTT chapters file
    Srt,             // SubRip
    FFMetadata,      // FFmpeg's metadata file
    PodcastChapters, // the podcast JSON chapters format
    OpenTimelineIO,  // an OpenTimelineIO JSON timeline
};

// The longest text, in bytes, that an import puts into one marker field (name, comment,
// speaker ...): far past any caption, title or transcript segment, so that longer text is a
// file read as the wrong format rather than a marker.
constexpr std::size_t kMaxImportedTextBytes = 65536;

// Reads a format name: "transcript", "webvtt", "webvtt-chapters", "srt", "ffmetadata",
// "podcast-chapters", "otio"; throws XMP_Error kXMPErr_BadParam quoting the name otherwise.
ORVTEMPORALXMP_API XMPImportFormat ParseImportFormat(const char* name);

struct XMPImportOptions {
    // The track's name; "" gives the format's own: "Transcript" (and "Transcript words"),
    // "Captions", "Chapters" or "Markers". A transcript's word track is this name + " words".
    std::string trackName;
    // The rate of the tracks, to whose whole frames times are rounded; 0/0 gives 1000/1. A
    // rate with a term of 0 or below (other than 0/0) throws XMP_Error kXMPErr_BadParam.
    XMPFrameRate rate;
    // Names the input in error messages; "" gives "input".
    std::string sourceName;
};

struct XMPImportResult {
    std::vector<XMPTrack> tracks;   // named, typed, at the rate, markers without rates of their own
    std::vector<std::string> notes; // one line per thing the import did not keep or changed
};

// Reads `length` bytes at `bytes` (which may hold NUL bytes only where the format allows; a
// leading UTF-8 byte order mark is skipped) as `format`. Throws as the file comment says.
ORVTEMPORALXMP_API XMPImportResult ImportTracks(const char* bytes, std::size_t length,
                                                XMPImportFormat format,
                                                const XMPImportOptions& options);

// The same, the format given by name as ParseImportFormat reads it: one call for a front end.
ORVTEMPORALXMP_API XMPImportResult ImportTracks(const char* bytes, std::size_t length,
                                                const char* formatName,
                                                const XMPImportOptions& options);

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_IMPORT_FORMATS_H
