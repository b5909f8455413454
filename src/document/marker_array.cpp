#include "document/marker_array.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_types.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace orvtemporalxmp::detail {

namespace {

constexpr const char* kNullRecordsMessage = "Null output DMO_MarkerInfo pointer";
constexpr const char* kNullMetaMessage = "Null output SXMPMeta pointer";
constexpr const char* kCountTooLargeMessage = "Count exceeds libMarkers size";
constexpr const char* kNullReadMetaMessage = "ReadMarkerArray: null SXMPMeta pointer";
constexpr const char* kNullPathMessage = "Marker array: null namespace or array path";
constexpr const char* kNullTimeTextsMessage = "RecordFromMarker: null time-text holder";

// Error number of the two null-pointer refusals and of the count check, as callers and stored
// logs already know them.
constexpr int kNullPointerError = 4;
constexpr int kCountError = 9;

bool IsPresent(const char* ptr, std::size_t len) {
    return ptr != nullptr && len != 0;
}

std::string TextOf(const char* ptr, std::size_t len) {
    return IsPresent(ptr, len) ? std::string(ptr, len) : std::string();
}

// Cue-point texts are NUL-terminated by the layer; reading stops at the first NUL but never
// goes past the length the layer reported, so a missing terminator cannot run off the end.
std::string EntryTextOf(const char* ptr, std::size_t len) {
    if (!IsPresent(ptr, len)) {
        return std::string();
    }
    const void* nul = std::memchr(ptr, '\0', len);
    const std::size_t used =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - ptr) : len;
    return std::string(ptr, used);
}

void PointAt(const std::string& text, const char** ptr, std::size_t* len) {
    *ptr = text.c_str();
    *len = text.size();
}

// Marker texts are built from NUL-terminated arguments, so strlen gives their full length.
void PointAtField(const XMPTemporalMetadataInfo& marker,
                  XMPTemporalMetadataInfo::_infoFieldEnum field, const char** ptr,
                  std::size_t* len) {
    const char* text = marker.GetMarkerFieldPtr(field);
    *ptr = text;
    *len = text != nullptr ? std::strlen(text) : 0;
}

// A time is written with its own rate only when it has one (both parts non-zero) and that
// rate is not the track's; otherwise it is counted in the track's rate with no rate in the
// text, so the common case stays short.
void WriteTimeText(std::string* text, std::int64_t ticks, std::int64_t ownNumerator,
                   std::int64_t ownDenominator, std::int64_t trackNumerator,
                   std::int64_t trackDenominator) {
    const bool hasOwnRate = ownNumerator != 0 && ownDenominator != 0;
    const bool differs = ownNumerator != trackNumerator || ownDenominator != trackDenominator;
    if (hasOwnRate && differs) {
        XMPDocOpsTemporal::ConvertTicksToExternalTimeString(text, ticks, ownNumerator,
                                                            ownDenominator, kTicksPerSecond, true);
    } else {
        XMPDocOpsTemporal::ConvertTicksToExternalTimeString(
            text, ticks, trackNumerator, trackDenominator, kTicksPerSecond, false);
    }
}

} // namespace

bool ReadMarkerArray(const SXMPMeta* meta, const char* ns, const char* arrayPath,
                     std::vector<DMO_MarkerInfo>* records) {
    if (records == nullptr) {
        throw XMP_Error(kNullPointerError, kNullRecordsMessage);
    }
    records->clear();
    if (meta == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullReadMetaMessage);
    }
    if (ns == nullptr || arrayPath == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullPathMessage);
    }
    if (!meta->PropertyExists(ns, arrayPath)) {
        return false;
    }

    // Counting refuses a markers property that is not an array, so a malformed one is
    // reported rather than read as empty. An empty array needs no bulk read.
    const int itemCount = meta->CountArrayItems(ns, arrayPath);
    if (itemCount <= 0) {
        return true;
    }
    const auto room = static_cast<std::size_t>(itemCount);

    std::vector<DMO_MarkerInfo> working(room);
    std::size_t filled = room;
    const bool found =
        BulkReadMarkers(*meta, ns, arrayPath, &filled, working.data(), AppendCuePointEntries);
    if (!found) {
        return false;
    }
    if (filled > room) {
        throw XMP_Error(kCountError, kCountTooLargeMessage);
    }
    // Every record goes out, filled or not: records past the reported count stay blank.
    *records = std::move(working);
    ReleaseBulkOutput(0);
    return true;
}

bool ReadMarkerArrayWindows(const SXMPMeta& meta, const char* ns, const char* arrayPath,
                            const std::function<void(const DMO_MarkerInfo&)>& take) {
    if (ns == nullptr || arrayPath == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullPathMessage);
    }
    if (!meta.PropertyExists(ns, arrayPath)) {
        return false;
    }
    // Counting refuses a markers property that is not an array, as ReadMarkerArray does.
    const int itemCount = meta.CountArrayItems(ns, arrayPath);
    const std::size_t items = itemCount > 0 ? static_cast<std::size_t>(itemCount) : 0;
    // A window's records stay in the cache while they are turned into markers.
    constexpr std::size_t kWindow = 512;
    std::vector<DMO_MarkerInfo> window;
    for (std::size_t start = 0; start < items; start += kWindow) {
        // Made anew rather than assigned a blank record: copying one into each place costs
        // twice the instructions of building it there.
        window.clear();
        window.resize(std::min(kWindow, items - start));
        std::size_t filled = window.size();
        if (!BulkReadMarkers(meta, ns, arrayPath, start, &filled, window.data(),
                             AppendCuePointEntries)) {
            return false;
        }
        for (std::size_t i = 0; i < filled; ++i) {
            take(window[i]);
        }
    }
    ReleaseBulkOutput(0);
    return true;
}

void WriteMarkerArray(SXMPMeta* meta, const char* ns, const char* arrayPath,
                      const std::vector<DMO_MarkerInfo>& records) {
    if (meta == nullptr) {
        throw XMP_Error(kNullPointerError, kNullMetaMessage);
    }
    if (ns == nullptr || arrayPath == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullPathMessage);
    }
    if (records.empty()) {
        return;
    }
    BulkWriteMarkers(*meta, ns, arrayPath, records.size(), records.data(), GetCuePointEntries);
}

DMO_CuePointEntry* AppendCuePointEntries(DMO_MarkerInfo* record, std::size_t count) {
    if (record == nullptr) {
        return nullptr;
    }
    record->cuePointEntries.resize(record->cuePointEntries.size() + count);
    return record->cuePointEntries.empty() ? nullptr : record->cuePointEntries.data();
}

void GetCuePointEntries(const DMO_MarkerInfo* record, const DMO_CuePointEntry** first,
                        std::size_t* count) {
    const std::size_t entryCount = record != nullptr ? record->cuePointEntries.size() : 0;
    if (count != nullptr) {
        *count = entryCount;
    }
    if (entryCount != 0 && first != nullptr) {
        *first = record->cuePointEntries.data();
    }
}

MarkerFields MarkerFieldsFromRecord(const DMO_MarkerInfo& record, std::int64_t trackRateNumerator,
                                    std::int64_t trackRateDenominator) {
    MarkerFields fields;
    const std::string startText = TextOf(record.startTimePtr, record.startTimeLen);
    std::string durationText = TextOf(record.durationPtr, record.durationLen);
    if (durationText.empty()) {
        durationText = "0";
    }
    fields.comment = TextOf(record.commentPtr, record.commentLen);
    fields.name = TextOf(record.namePtr, record.nameLen);
    fields.location = TextOf(record.locationPtr, record.locationLen);
    fields.target = TextOf(record.targetPtr, record.targetLen);
    fields.markerType = TextOf(record.typePtr, record.typeLen);
    fields.cuePointType = TextOf(record.cuePointTypePtr, record.cuePointTypeLen);
    fields.speaker = TextOf(record.speakerPtr, record.speakerLen);
    fields.probability = TextOf(record.probabilityPtr, record.probabilityLen);

    fields.cuePointParams.reserve(record.cuePointEntries.size());
    for (const DMO_CuePointEntry& entry : record.cuePointEntries) {
        const std::string key = EntryTextOf(entry.keyPtr, entry.keyLen);
        const std::string value = EntryTextOf(entry.valuePtr, entry.valueLen);
        fields.cuePointParams.emplace_back(key.c_str(), value.c_str());
    }

    // Each time starts from the track's rate; a rate written in its text replaces it.
    fields.startTimeFrameRateNumerator = trackRateNumerator;
    fields.startTimeFrameRateDenominator = trackRateDenominator;
    fields.startTime = XMPDocOpsTemporal::ConvertExternalTimeStringToTicks(
        startText.c_str(), &fields.startTimeFrameRateNumerator,
        &fields.startTimeFrameRateDenominator, kTicksPerSecond);
    fields.durationFrameRateNumerator = trackRateNumerator;
    fields.durationFrameRateDenominator = trackRateDenominator;
    fields.duration = XMPDocOpsTemporal::ConvertExternalTimeStringToTicks(
        durationText.c_str(), &fields.durationFrameRateNumerator,
        &fields.durationFrameRateDenominator, kTicksPerSecond);
    return fields;
}

DMO_MarkerInfo RecordFromMarker(const XMPTemporalMetadataInfo& marker,
                                std::int64_t trackRateNumerator, std::int64_t trackRateDenominator,
                                const std::string& trackType, RecordTimeTexts* timeTexts) {
    if (timeTexts == nullptr) {
        throw XMP_Error(kXMPErr_BadParam, kNullTimeTextsMessage);
    }
    using Info = XMPTemporalMetadataInfo;
    DMO_MarkerInfo record;

    WriteTimeText(
        &timeTexts->startTime, marker.GetStartTime(), marker.GetStartTimeFrameRateNumerator(),
        marker.GetStartTimeFrameRateDenominator(), trackRateNumerator, trackRateDenominator);
    PointAt(timeTexts->startTime, &record.startTimePtr, &record.startTimeLen);

    // A zero duration is a point marker: nothing is stored for it.
    timeTexts->duration.clear();
    if (marker.GetDuration() != 0) {
        WriteTimeText(
            &timeTexts->duration, marker.GetDuration(), marker.GetDurationFrameRateNumerator(),
            marker.GetDurationFrameRateDenominator(), trackRateNumerator, trackRateDenominator);
        PointAt(timeTexts->duration, &record.durationPtr, &record.durationLen);
    }

    PointAtField(marker, Info::kInfoField_Comment, &record.commentPtr, &record.commentLen);
    PointAtField(marker, Info::kInfoField_Name, &record.namePtr, &record.nameLen);
    PointAtField(marker, Info::kInfoField_Location, &record.locationPtr, &record.locationLen);
    PointAtField(marker, Info::kInfoField_Target, &record.targetPtr, &record.targetLen);
    // The track's type is implied for its markers, so only a different type is stored.
    const char* markerType = marker.GetMarkerFieldPtr(Info::kInfoField_MarkerType);
    if (markerType != nullptr && trackType != markerType) {
        PointAtField(marker, Info::kInfoField_MarkerType, &record.typePtr, &record.typeLen);
    }
    PointAtField(marker, Info::kInfoField_CuePointType, &record.cuePointTypePtr,
                 &record.cuePointTypeLen);
    PointAtField(marker, Info::kInfoField_Speaker, &record.speakerPtr, &record.speakerLen);
    PointAtField(marker, Info::kInfoField_Probability, &record.probabilityPtr,
                 &record.probabilityLen);

    const std::vector<XMPCuePointParam>& params = marker.GetCuePointParamList();
    record.cuePointEntries.reserve(params.size());
    for (const XMPCuePointParam& param : params) {
        DMO_CuePointEntry entry;
        entry.keyPtr = param.GetKeyPtr();
        entry.keyLen = std::strlen(entry.keyPtr);
        entry.valuePtr = param.GetValuePtr();
        entry.valueLen = std::strlen(entry.valuePtr);
        record.cuePointEntries.push_back(entry);
    }
    return record;
}

} // namespace orvtemporalxmp::detail
