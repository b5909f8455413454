// The strict time readers for hosts: faults become XMP_Errors that quote the text.
#include "time/number_text.h"
#include "time/strict_time_text.h"

#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/xmp_types.h>

#include <string>

namespace orvtemporalxmp {

namespace {

// A null text is quoted as an empty one, since building a std::string from a null pointer is
// undefined.
std::string Quoted(const char* text) {
    return "\"" + std::string(text != nullptr ? text : "") + "\"";
}

// Picks the message by fault and throws it as kXMPErr_BadValue, so control does not come back to
// ParseTimeText.
[[noreturn]] void ThrowTimeFault(detail::TimeTextFault fault, const char* text) {
    std::string message;
    switch (fault) {
    case detail::TimeTextFault::OutOfRange:
        message = "time " + Quoted(text) + " is past the 64-bit tick range";
        break;
    case detail::TimeTextFault::NeedsRate:
        message = "timecode " + Quoted(text) + " counts frames and needs a frame rate";
        break;
    case detail::TimeTextFault::BadFrame:
        message = "timecode " + Quoted(text) + " has a frame number past the frames of a second";
        break;
    case detail::TimeTextFault::BadRate:
        message = "frame rate in " + Quoted(text) +
                  " is not a positive whole number or ratio (\"24\", \"30000/1001\")";
        break;
    // Faults without a case of their own end here, with a message that lists the accepted forms.
    default:
        message = "not a time: " + Quoted(text) +
                  " (seconds \"12.5\", timecode \"00:01:02.500\" or \"00:01:02:12\" with a "
                  "rate, frames \"90f24\", ticks \"123t\", or \"maximum\")";
        break;
    }
    throw XMP_Error(kXMPErr_BadValue, message);
}

} // namespace

// Whatever the fault, the caller gets the same message, which shows both accepted forms; the rate
// is returned as the reader gave it, numerator and denominator apart.
XMPFrameRate ParseRateText(const char* text) {
    detail::StrictRate rate;
    if (detail::ReadStrictRateText(detail::ViewOf(text), &rate) != detail::TimeTextFault::None) {
        throw XMP_Error(kXMPErr_BadValue,
                        "not a frame rate: " + Quoted(text) +
                            " (a positive whole number or ratio: \"25\", \"30000/1001\")");
    }
    return XMPFrameRate{rate.numerator, rate.denominator};
}

// The rate is handed to the reader as it comes, without a check here. The ticks are returned only
// when the reader reports no fault, so the initial 0 cannot pass for a time that failed to read.
std::int64_t ParseTimeText(const char* text, XMPFrameRate rate) {
    std::int64_t ticks = 0;
    const detail::TimeTextFault fault = detail::ReadStrictTimeText(
        detail::ViewOf(text), detail::StrictRate{rate.numerator, rate.denominator}, &ticks);
    if (fault != detail::TimeTextFault::None) {
        ThrowTimeFault(fault, text);
    }
    return ticks;
}

} // namespace orvtemporalxmp
