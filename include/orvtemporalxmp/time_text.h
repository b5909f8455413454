// Reading times and rates as people type them, strictly.
//
// The document's own time notation reads anything (text that is not a number reads as 0);
// these readers are for text from a person or another program, and refuse what is not a time
// with an XMP_Error kXMPErr_BadValue whose message quotes the text.
#ifndef ORVTEMPORALXMP_TIME_TEXT_H
#define ORVTEMPORALXMP_TIME_TEXT_H

#include <orvtemporalxmp/export.h>

#include <cstdint>
#include <string>

namespace orvtemporalxmp {

struct XMPFrameRate {
    std::int64_t numerator = 0; // 0/0: no rate
    std::int64_t denominator = 0;
};

// "25", "30000/1001", "30000s1001" (also "f25", "f30000s1001" as frame-rate strings write
// them); both terms positive. "29.97" is refused: it is not exact.
ORVTEMPORALXMP_API XMPFrameRate ParseRateText(const char* text);

// A time in ticks, each form with an optional leading sign:
// - seconds "12.5", with any number of fraction digits: six are always exact (a microsecond
//   is 254016 ticks); more are rounded to the nearest tick, an exact half away from zero;
// - timecode "HH:MM:SS" with optional fraction digits ("00:01:02.500"): minutes and seconds
//   two digits below 60, hours as many digits as needed;
// - timecode "HH:MM:SS:FF" at `rate`: frames counted at the nominal whole rate (30 for
//   30000/1001) as non-drop timecode counts them, the frame number below it;
// - frames at a rate "90f24", "1001f30000s1001", to the nearest tick;
// - ticks "123t";
// - "maximum": TIME_UNSPECIFIED.
// No white space, exponent or other character is accepted. Text that is not a time, a value
// past the 64-bit tick range, a frame timecode without a rate: XMP_Error kXMPErr_BadValue
// quoting the text.
ORVTEMPORALXMP_API std::int64_t ParseTimeText(const char* text, XMPFrameRate rate = XMPFrameRate{});

// Writing ticks for people and for caption and chapter formats. Negative ticks are written
// with a leading "-"; TIME_UNSPECIFIED is written "maximum" by FormatSecondsText.

// Ticks as decimal seconds, rounded to 9 fraction digits (an exact half away from zero) and
// without trailing zeros: "12.5", "0.033366667", "3".
ORVTEMPORALXMP_API std::string FormatSecondsText(std::int64_t ticks);
// Ticks to whole milliseconds, halves rounded away from zero (the rule every caption and
// chapter format here shares).
ORVTEMPORALXMP_API std::int64_t TicksToMilliseconds(std::int64_t ticks);
// "HH:MM:SS<separator>mmm" from TicksToMilliseconds: '.' for WebVTT, ',' for SRT; the hours
// take as many digits as they need.
ORVTEMPORALXMP_API std::string FormatClockText(std::int64_t ticks, char separator);
// "HH:MM:SS:FF" at `rate`: the frame that holds the time, counted as ParseTimeText counts
// timecode (non-drop, at the nominal whole rate), so that the two round-trip; a rate of 0/0
// writes the clock text with '.'.
ORVTEMPORALXMP_API std::string FormatTimecodeText(std::int64_t ticks, XMPFrameRate rate);

// Keeping stored times exact. A marker's start and duration are stored as whole frames of a
// rate: the marker's own rate for that time when it has one (both terms non-zero) that differs
// from its track's, otherwise the track's rate. A time that is not a whole number of frames
// there reopens as the nearest frame: 7 s on a 24000/1001 track reopens as 168 frames, 7.007 s.
// To keep a time exact, keep the track's rate when IsTimeExactAtRate says it holds the time,
// and otherwise give the marker SmallestExactRate of the time as its own rate for it.

// Whether `ticks` stored as frames at `rate` reads back as `ticks`. 0 and TIME_UNSPECIFIED
// are stored as themselves and hold at every rate; any other time needs a rate whose terms are
// both positive.
ORVTEMPORALXMP_API bool IsTimeExactAtRate(std::int64_t ticks, XMPFrameRate rate);

// The smallest whole rate N/1 at which `ticks` is a whole number of frames, so that it is
// stored and read back exactly: 1/1 for whole seconds (and for 0 and TIME_UNSPECIFIED), 2/1
// for 7.5 s, 24000/1 for one frame at 24000/1001, kTicksPerSecond/1 at most (one tick is a
// frame). Negative times take the rate of their magnitude.
ORVTEMPORALXMP_API XMPFrameRate SmallestExactRate(std::int64_t ticks);

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_TIME_TEXT_H
