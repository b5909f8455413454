// Dates of history events, written as XMP writes dates (ISO 8601):
//   2026-12-31T06:19:39Z, 2026-12-31T08:19:39.5+02:00, 2026-12-31T06:19:39, 2026-12, 2026
#ifndef ORVTEMPORALXMP_XMP_DOC_OPS_DATE_H
#define ORVTEMPORALXMP_XMP_DOC_OPS_DATE_H

#include <orvtemporalxmp/xmp_types.h>

#include <string>

namespace orvtemporalxmp::detail {

// The text of a date. A part of the record is present when its flag is set or any of its
// fields is not 0: the date (year, month, day), the time (hour, minute, second, nanoSecond)
// and the zone (tzSign, tzHour, tzMinute). A month or day of 0 leaves out that field and
// those after it; a time needs a whole date; a zone is written only with a time ("Z" for an
// offset of 0). Throws XMP_Error kXMPErr_BadParam when there is no date, or when a field is
// out of range (year 0 to 9999, a day that the month does not have, and so on).
std::string FormatEventDate(const XMP_DateTime& date);

// The current time in UTC, to the second.
std::string CurrentEventDate();

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_DOC_OPS_DATE_H
