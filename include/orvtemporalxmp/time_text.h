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
ORVTEMPORALXMP_API std::int64_t ParseTimeText(const char* text,
                                              XMPFrameRate rate = XMPFrameRate{});

} // namespace orvtemporalxmp

#endif // ORVTEMPORALXMP_TIME_TEXT_H
