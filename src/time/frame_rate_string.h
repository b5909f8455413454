// Frame-rate strings: "f24" is 24/1 frames per second, "f30000s1001" is 30000/1001.
#ifndef ORVTEMPORALXMP_TIME_FRAME_RATE_STRING_H
#define ORVTEMPORALXMP_TIME_FRAME_RATE_STRING_H

#include <cstdint>
#include <string>
#include <string_view>

namespace orvtemporalxmp::detail {

// Reads the rate part of a time or frame-rate string (what follows the "f"): "N" or "NsD".
// Without exactly one "s" the whole text is the numerator and the denominator is 1.
void ReadRatePart(std::string_view ratePart, std::int64_t* numerator, std::int64_t* denominator);

// With exactly one "f", the rate part after it gives the rate and what comes before is ignored
// ("xf25" is 25/1); otherwise the whole text is read as the numerator over 1 ("24" is 24/1,
// "" is 0/1). Null outputs are skipped.
void ReadFrameRateString(std::string_view text, std::int64_t* numerator, std::int64_t* denominator);

// Appends "f" and the numerator, then "s" and the denominator when it is not 1: the form that
// ReadFrameRateString reads back unchanged.
void AppendFrameRateString(std::string* out, std::int64_t numerator, std::int64_t denominator);

// Replaces *out with the frame-rate string; a null `out` is skipped.
void WriteFrameRateString(std::string* out, std::int64_t numerator, std::int64_t denominator);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_TIME_FRAME_RATE_STRING_H
