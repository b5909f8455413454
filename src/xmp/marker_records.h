// Bulk read and write of a whole xmpDM:markers array as DMO_MarkerInfo records.
//
// One record per array item, in array order. Texts travel as pointer and length (no NUL
// needed). A marker item is a struct of the Dynamic Media marker type:
//   xmpDM:startTime, xmpDM:duration, xmpDM:comment, xmpDM:name, xmpDM:location,
//   xmpDM:target, xmpDM:type, xmpDM:cuePointType, xmpDM:speaker, xmpDM:probability,
//   xmpDM:cuePointParams (ordered array of structs with xmpDM:key and xmpDM:value).
// The cue-point entries of a record are owned by the record's user and reached by this layer
// only through the two callbacks.
#ifndef ORVTEMPORALXMP_XMP_MARKER_RECORDS_H
#define ORVTEMPORALXMP_XMP_MARKER_RECORDS_H

#include <orvtemporalxmp/xmp_meta.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace orvtemporalxmp::detail {

struct DMO_CuePointEntry {
    const char* keyPtr = nullptr;
    std::size_t keyLen = 0;
    const char* valuePtr = nullptr;
    std::size_t valueLen = 0;
};

// A text field is present when its pointer is not null and its length is not 0.
struct DMO_MarkerInfo {
    const char* startTimePtr = nullptr;
    std::size_t startTimeLen = 0;
    const char* durationPtr = nullptr;
    std::size_t durationLen = 0;
    const char* commentPtr = nullptr;
    std::size_t commentLen = 0;
    const char* namePtr = nullptr;
    std::size_t nameLen = 0;
    const char* locationPtr = nullptr;
    std::size_t locationLen = 0;
    const char* targetPtr = nullptr;
    std::size_t targetLen = 0;
    const char* typePtr = nullptr;
    std::size_t typeLen = 0;
    const char* cuePointTypePtr = nullptr;
    std::size_t cuePointTypeLen = 0;
    const char* speakerPtr = nullptr;
    std::size_t speakerLen = 0;
    const char* probabilityPtr = nullptr;
    std::size_t probabilityLen = 0;
    std::vector<DMO_CuePointEntry> cuePointEntries;
};

// Called by the bulk read once per record that has cue-point parameters: appends `count`
// blank entries to the record and answers the address of its first entry.
using AppendCuePointEntriesProc = DMO_CuePointEntry* (*)(DMO_MarkerInfo* record, std::size_t count);
// Called by the bulk write for every record: stores the number of entries, and when it is at
// least 1 the address of the first.
using GetCuePointEntriesProc = void (*)(const DMO_MarkerInfo* record,
                                        const DMO_CuePointEntry** first, std::size_t* count);

// Fills up to *count blank records from the array at ns/arrayPath, in array order, and stores
// in *count how many it filled. Texts point into the metadata object (entry texts are followed
// by a NUL) and stay valid until the object is next changed or ReleaseBulkOutput is called.
// Answers false when the array does not exist. Throws XMP_Error for a path that names
// something other than an array of structs.
bool BulkReadMarkers(const SXMPMeta& meta, const char* ns, const char* arrayPath,
                     std::size_t* count, DMO_MarkerInfo* first,
                     AppendCuePointEntriesProc appendEntries);
// The same from the array's item `start` (0 for the first) on, so that a long array can be
// read a window at a time; a start at or past the end fills nothing.
bool BulkReadMarkers(const SXMPMeta& meta, const char* ns, const char* arrayPath, std::size_t start,
                     std::size_t* count, DMO_MarkerInfo* first,
                     AppendCuePointEntriesProc appendEntries);

// Writes one item per record at ns/arrayPath (an ordered array, created or replaced). Fields
// with length 0 are not written.
void BulkWriteMarkers(SXMPMeta& meta, const char* ns, const char* arrayPath, std::size_t count,
                      const DMO_MarkerInfo* first, GetCuePointEntriesProc getEntries);

// Fills up to `room` blank records at `first` with the next records of a windowed write and
// answers how many it filled. The texts they point to need only last until the next call.
using FillMarkerRecordsProc = std::function<std::size_t(DMO_MarkerInfo* first, std::size_t room)>;

// The same write with the `count` records made a window at a time by `fill`, so that a long
// array never needs all its records at once. Throws XMP_Error, leaving the object unchanged,
// when `fill` runs out before `count`.
void BulkWriteMarkers(SXMPMeta& meta, const char* ns, const char* arrayPath, std::size_t count,
                      const FillMarkerRecordsProc& fill, GetCuePointEntriesProc getEntries);

// Ends the validity of texts handed out by BulkReadMarkers (argument 0).
void ReleaseBulkOutput(int reserved);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_XMP_MARKER_RECORDS_H
