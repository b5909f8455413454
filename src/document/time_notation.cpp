// The time-notation members of the document class. They only forward: the notation itself
// lives in time/, free of the document and of XMP, where it is tested on its own.
#include "time/frame_rate_string.h"
#include "time/number_text.h"
#include "time/part_string.h"
#include "time/time_string.h"

#include <orvtemporalxmp/doc_ops_temporal.h>

#include <cstdint>
#include <string>

namespace orvtemporalxmp {

// Takes no rate or tick scale, unlike the time-string conversions below, so the scale is fixed
// inside detail::TicksToSeconds and a caller working in other ticks has to rescale first.
double XMPDocOpsTemporal::ConvertTicksToSeconds(std::int64_t ticks) {
    return detail::TicksToSeconds(ticks);
}

// The frame rate comes in by value here, so the caller must already know it; the overload below
// takes pointers instead. Overload choice rests on those two arguments alone: a plain literal 0
// for both converts equally well to a number or a null pointer, and such a call does not compile.
std::int64_t XMPDocOpsTemporal::ConvertExternalTimeStringToTicks(const char* timeString,
                                                                 std::int64_t frameRateNumerator,
                                                                 std::int64_t frameRateDenominator,
                                                                 std::int64_t ticksPerSecond) {
    return detail::ExternalTimeStringToTicks(detail::ViewOf(timeString), frameRateNumerator,
                                             frameRateDenominator, ticksPerSecond);
}

// The ticks come back as the return value and the rate through the two pointers, which are handed
// on unchecked.
std::int64_t XMPDocOpsTemporal::ConvertExternalTimeStringToTicks(const char* timeString,
                                                                 std::int64_t* frameRateNumerator,
                                                                 std::int64_t* frameRateDenominator,
                                                                 std::int64_t ticksPerSecond) {
    return detail::ExternalTimeStringToTicksAndRate(detail::ViewOf(timeString), frameRateNumerator,
                                                    frameRateDenominator, ticksPerSecond);
}

// The four int64_t arguments convert silently into one another, so a swapped pair still compiles;
// keep the order ticks, numerator, denominator, ticks per second.
void XMPDocOpsTemporal::ConvertTicksToExternalTimeString(
    std::string* timeString, std::int64_t ticks, std::int64_t frameRateNumerator,
    std::int64_t frameRateDenominator, std::int64_t ticksPerSecond, bool appendRate) {
    detail::WriteExternalTimeString(timeString, ticks, frameRateNumerator, frameRateDenominator,
                                    ticksPerSecond, appendRate);
}

// Track loading depends on this for the stored xmpDM:frameRate: "f30000s1001" gives numerator
// 30000 and denominator 1001. For an empty text the loader skips the call and keeps its own 1/1.
void XMPDocOpsTemporal::ParseExternalFrameRateString(const char* frameRateString,
                                                     std::int64_t* frameRateNumerator,
                                                     std::int64_t* frameRateDenominator) {
    detail::ReadFrameRateString(detail::ViewOf(frameRateString), frameRateNumerator,
                                frameRateDenominator);
}

// Track saving stores this text as xmpDM:frameRate and loading reads it back through
// ParseExternalFrameRateString, so a change of notation must be made in both or saved tracks lose
// their rate.
void XMPDocOpsTemporal::CreateExternalFrameRateString(std::string* frameRateString,
                                                      std::int64_t frameRateNumerator,
                                                      std::int64_t frameRateDenominator) {
    detail::WriteFrameRateString(frameRateString, frameRateNumerator, frameRateDenominator);
}

// Results leave only through the pointers, in two triples of time, numerator and denominator,
// start before duration. durationForStartOnly is the one number passed in, by value.
void XMPDocOpsTemporal::ParsePart(const char* partString, std::int64_t* startTime,
                                  std::int64_t* startTimeFrameRateNumerator,
                                  std::int64_t* startTimeFrameRateDenominator,
                                  std::int64_t* duration, std::int64_t* durationFrameRateNumerator,
                                  std::int64_t* durationFrameRateDenominator,
                                  std::int64_t durationForStartOnly, std::string* path) {
    detail::ReadPartString(detail::ViewOf(partString), startTime, startTimeFrameRateNumerator,
                           startTimeFrameRateDenominator, duration, durationFrameRateNumerator,
                           durationFrameRateDenominator, durationForStartOnly, path);
}

// Takes its values in the order ParsePart gives them, with noDurationValue in the place of
// durationForStartOnly. The path is a C string here, not a std::string, and so goes through
// detail::ViewOf like the text arguments above.
void XMPDocOpsTemporal::CreatePartString(std::string* partString, std::int64_t startTime,
                                         std::int64_t startTimeFrameRateNumerator,
                                         std::int64_t startTimeFrameRateDenominator,
                                         std::int64_t duration,
                                         std::int64_t durationFrameRateNumerator,
                                         std::int64_t durationFrameRateDenominator,
                                         std::int64_t noDurationValue, const char* path) {
    detail::WritePartString(partString, startTime, startTimeFrameRateNumerator,
                            startTimeFrameRateDenominator, duration, durationFrameRateNumerator,
                            durationFrameRateDenominator, noDurationValue, detail::ViewOf(path));
}

} // namespace orvtemporalxmp
