// Strict reading of times and rates typed by people or written by other programs.
//
// Unlike the document's time notation, which reads anything, these readers accept only text
// that is a time, and say what is wrong otherwise. They report instead of throwing: the layers
// above turn a fault into their error.
#ifndef ORVTEMPORALXMP_TIME_STRICT_TIME_TEXT_H
#define ORVTEMPORALXMP_TIME_STRICT_TIME_TEXT_H

#include "time/exact_ratio.h"

#include <cstdint>
#include <string_view>

namespace orvtemporalxmp::detail {

enum class TimeTextFault {
    None,
    NotATime,   // the text has none of the accepted forms
    OutOfRange, // a time past the signed 64-bit tick range
    NeedsRate,  // "HH:MM:SS:FF" without a frame rate to count the frames at
    BadFrame,   // a frame field of a timecode at or past the frames of one second
    BadRate,    // a rate that is not a positive exact ratio
};

struct StrictRate {
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
};

// Rates: "25", "30000/1001", "30000s1001", also with the leading "f" of frame-rate strings.
// Both terms are positive decimal integers.
TimeTextFault ReadStrictRateText(std::string_view text, StrictRate* rate);

// Times, each with an optional leading sign, in ticks:
// - seconds "12.5": any number of fraction digits, rounded to the nearest tick, an exact half
//   away from zero (a microsecond is a whole number of ticks, so six digits are always exact);
// - timecode "H:MM:SS" with optional fraction digits ("00:01:02.500"); minutes and seconds
//   are two digits below 60, the hours as many digits as needed;
// - timecode "H:MM:SS:FF" at `rate` (0/0 for none): frames are counted at the nominal whole
//   rate (30 for 30000/1001), as non-drop timecode counts them, so that "01:00:00:00" at
//   30000/1001 is frame 108000;
// - frames at a rate "90f24", "1001f30000s1001", rounded to the nearest tick;
// - ticks "123t";
// - "maximum", the open end (TIME_UNSPECIFIED).
// No white space, exponent or other character is accepted.
TimeTextFault ReadStrictTimeText(std::string_view text, StrictRate rate, std::int64_t* ticks);

// Frame arithmetic shared with the timecode writer, for a positive rate. The magnitude of
// the first tick of frame `frames` (the nearest tick, an exact half away from zero); false
// when the product leaves 128 bits, which puts it far past any 64-bit time.
bool FrameStartMagnitude(ExactUint128 frames, StrictRate rate, ExactUint128* ticks);
// The nominal whole frames per second of a positive rate: its ratio rounded up.
std::int64_t NominalFramesPerSecond(StrictRate rate);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_STRICT_TIME_TEXT_H
