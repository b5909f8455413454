/*
 * Turns the text of a time option into ticks that are zero or more, and looks a track up by
 * walking the document's list.
 */
#include "marker_edit.h"

#include "tool_errors.h"

#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/xmp_types.h>

namespace temporal_xmp {

std::int64_t ReadTimeOption(const char* option, const std::string& text) {
    std::int64_t ticks = 0;
    try {
        ticks = orvtemporalxmp::ParseTimeText(text.c_str());
    } catch (const orvtemporalxmp::XMP_Error& error) {
        // Rethrown as a UsageProblem, so that main exits with 2, a bad command line, and not with
        // 1 as for an XMP_Error.
        throw UsageProblem(std::string(option) + ": " + error.GetErrMsg());
    }
    if (ticks < 0) {
        throw UsageProblem(std::string(option) + ": '" + text + "' is negative");
    }
    return ticks;
}

orvtemporalxmp::XMPTrackList::iterator FindTrack(orvtemporalxmp::XMPDocOpsTemporal& document,
                                                 const std::string& name) {
    for (auto track = document.TrackListIteratorBegin(); track != document.TrackListIteratorEnd();
         ++track) {
        std::string trackName;
        track->GetTrackName(&trackName);
        // The match is exact, case included; of several tracks with one name, the first in the
        // list wins.
        if (trackName == name) {
            return track;
        }
    }
    return document.TrackListIteratorEnd();
}

} // namespace temporal_xmp
