// The library's side of the bulk marker read and write: whole xmpDM:markers arrays move
// between the XMP and the tracks as DMO_MarkerInfo records, and these functions convert
// between records and markers.
#ifndef ORVTEMPORALXMP_DOCUMENT_MARKER_ARRAY_H
#define ORVTEMPORALXMP_DOCUMENT_MARKER_ARRAY_H

#include "xmp/marker_records.h"

#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// Reads the markers array at ns/arrayPath into `records` (emptied first), one record per item.
// Answers false when the array does not exist. The texts of the records point into `meta` and
// must be copied out before `meta` is next used. Throws XMP_Error 4 "Null output
// DMO_MarkerInfo pointer" when records is null and XMP_Error 9 "Count exceeds libMarkers size"
// when the layer reports more records than it had room for; after such a throw `records` is
// empty.
bool ReadMarkerArray(const SXMPMeta* meta, const char* ns, const char* arrayPath,
                     std::vector<DMO_MarkerInfo>* records);

// Reads the same array as ReadMarkerArray, with the same refusals, but hands the records to
// `take` in array order a window at a time instead of gathering them all first: a track of
// half a million markers would hold some 90 MB of records only to turn them into markers one
// by one, where a window stays in the cache while it is used (3% fewer instructions for a
// track's load). The texts of a record stay valid only during its call. Answers false when the
// array does not exist.
bool ReadMarkerArrayWindows(const SXMPMeta& meta, const char* ns, const char* arrayPath,
                            const std::function<void(const DMO_MarkerInfo&)>& take);

// Writes one markers array item per record; no records writes nothing. Throws XMP_Error 4
// "Null output SXMPMeta pointer" when meta is null.
void WriteMarkerArray(SXMPMeta* meta, const char* ns, const char* arrayPath,
                      const std::vector<DMO_MarkerInfo>& records);

// The two callbacks through which the XMP layer reaches a record's cue-point entries.
DMO_CuePointEntry* AppendCuePointEntries(DMO_MarkerInfo* record, std::size_t count);
void GetCuePointEntries(const DMO_MarkerInfo* record, const DMO_CuePointEntry** first,
                        std::size_t* count);

// A marker's content as read from a record, before it becomes a track marker or a report.
struct MarkerFields {
    std::string name;
    std::string comment;
    std::string markerType;
    std::string location;
    std::string target;
    std::string cuePointType;
    std::string speaker;
    std::string probability;
    std::vector<XMPCuePointParam> cuePointParams;
    std::int64_t startTime = 0;
    std::int64_t startTimeFrameRateNumerator = 0;
    std::int64_t startTimeFrameRateDenominator = 0;
    std::int64_t duration = 0;
    std::int64_t durationFrameRateNumerator = 0;
    std::int64_t durationFrameRateDenominator = 0;
};

// Record to marker, with the track's rate as the default rate of both times. An empty duration
// text reads as 0; a rate written into a time text replaces the track's.
MarkerFields MarkerFieldsFromRecord(const DMO_MarkerInfo& record, std::int64_t trackRateNumerator,
                                    std::int64_t trackRateDenominator);

// The two time texts a written record points at; they must stay where they are (neither
// moved nor changed) until the record has been written.
struct RecordTimeTexts {
    std::string startTime;
    std::string duration;
};

// Marker to record, for a track with the given rate and type. The record points into `marker`
// and `timeTexts`. A marker type equal to the track's type is left out, a duration of 0 is
// not written, and times are written in the track's rate unless the marker has a rate of its
// own that differs.
DMO_MarkerInfo RecordFromMarker(const XMPTemporalMetadataInfo& marker,
                                std::int64_t trackRateNumerator, std::int64_t trackRateDenominator,
                                const std::string& trackType, RecordTimeTexts* timeTexts);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_DOCUMENT_MARKER_ARRAY_H
