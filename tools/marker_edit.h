// What add-marker and remove-marker share: reading their times strictly, and finding a track.
#ifndef TEMPORAL_XMP_MARKER_EDIT_H
#define TEMPORAL_XMP_MARKER_EDIT_H

#include <orvtemporalxmp/doc_ops_temporal.h>

#include <cstdint>
#include <string>

namespace temporal_xmp {

// A time given to `option` ("--start"), read strictly; refusals are a bad command line.
std::int64_t ReadTimeOption(const char* option, const std::string& text);

// The track named `name`, or the list's end.
orvtemporalxmp::XMPTrackList::iterator FindTrack(orvtemporalxmp::XMPDocOpsTemporal& document,
                                                 const std::string& name);

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_MARKER_EDIT_H
