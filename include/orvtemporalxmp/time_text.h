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

// "25", "29.97" is refused (not exact); "30000/1001", "30000s1001".
ORVTEMPORALXMP_API XMPFrameRate ParseRateText(const char* text);

// Seconds ("12.5"), timecode ("00:01:02.500"; "HH:MM:SS:FF" needs `rate`), frames at a rate
// ("90f24", "1001f30000s1001"), ticks ("123t") or "maximum" (TIME_UNSPECIFIED), in ticks.
ORVTEMPORALXMP_API std::int64_t ParseTimeText(const char* text, XMPFrameRate rate = XMPFrameRate{});

// Writing ticks for people and for caption and chapter formats. Negative ticks are written
// with a leading "-"; TIME_UNSPECIFIED is written "maximum" by FormatSecondsText.

// Ticks as decimal seconds: exact when the value has a short decimal form ("12.5"), else
// rounded to 9 fraction digits ("0.033366667").
ORVTEMPORALXMP_API std::string FormatSecondsText(std::int64_t ticks);
// Ticks to whole milliseconds, halves rounded away from zero (the rule every caption and
// chapter format here shares).
ORVTEMPORALXMP_API std::int64_t TicksToMilliseconds(std::int64_t ticks);
// "HH:MM:SS<separator>mmm" from TicksToMilliseconds: '.' for WebVTT, ',' for SRT; the hours
// take as many digits as they need.
ORVTEMPORALXMP_API std::string FormatClockText(std::int64_t ticks, char separator);
// "HH:MM:SS:FF" at `rate` (whole frames, rounded down, no drop-frame counting); a rate of 0/0
// writes the clock text with '.'.
ORVTEMPORALXMP_API std::string FormatTimecodeText(std::int64_t ticks, XMPFrameRate rate);

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_TIME_TEXT_H
