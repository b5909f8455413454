/*
 * Checks that collecting with provenance gives what the plain collector gives. ExpectAgreement
 * makes the records for the same arguments and pairs them with the collector's reports by
 * position, so order counts. A pair goes through ReportDifference and, if the reports match,
 * through OriginDifference; both return the first difference as text, or "" for none.
 * ExpectSameError runs the two ways one after the other and compares what they throw. Differences
 * become test failures, so both functions belong inside a running test.
 */
#include "exchange/provenance_agreement.h"

#include <orvtemporalxmp/provenance.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace orvtemporalxmp::provenance_agreement {

namespace {

using Info = XMPTemporalMetadataInfo;

// Makes a string so that == compares the text and not the pointers.
std::string Field(const Info& info, Info::_infoFieldEnum field) {
    return info.GetMarkerFieldPtr(field);
}

// The first difference between two reports, "" when they are the same. Checked without an
// assertion per field: the hostile compositions give a million reports.
std::string ReportDifference(const Info& a, const Info& b) {
    if (a.GetInfoForm() != b.GetInfoForm()) {
        return "form";
    }
    // The loop walks the enum by number, so it covers the fields between these two; one added
    // outside them would go uncompared. strcmp needs no copies, and strings are built only once a
    // difference is found.
    for (int field = Info::kInfoField_Name; field <= Info::kInfoField_ComponentMetadataInstanceId;
         ++field) {
        const auto f = static_cast<Info::_infoFieldEnum>(field);
        if (std::strcmp(a.GetMarkerFieldPtr(f), b.GetMarkerFieldPtr(f)) != 0) {
            return "field " + std::to_string(field) + ": \"" + Field(a, f) + "\" against \"" +
                   Field(b, f) + "\"";
        }
    }
    if (a.GetStartTime() != b.GetStartTime() || a.GetDuration() != b.GetDuration() ||
        a.GetReportedClippedStartTime() != b.GetReportedClippedStartTime() ||
        a.GetReportedClippedDuration() != b.GetReportedClippedDuration()) {
        return "times";
    }
    // The parts of a rate are compared as they stand: 30/1 and 60/2 count as different.
    if (a.GetStartTimeFrameRateNumerator() != b.GetStartTimeFrameRateNumerator() ||
        a.GetStartTimeFrameRateDenominator() != b.GetStartTimeFrameRateDenominator() ||
        a.GetDurationFrameRateNumerator() != b.GetDurationFrameRateNumerator() ||
        a.GetDurationFrameRateDenominator() != b.GetDurationFrameRateDenominator()) {
        return "rates";
    }
    const auto& pa = a.GetCuePointParamList();
    const auto& pb = b.GetCuePointParamList();
    if (pa.size() != pb.size()) {
        return "cue point parameter count";
    }
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (std::strcmp(pa[i].GetKeyPtr(), pb[i].GetKeyPtr()) != 0 ||
            std::strcmp(pa[i].GetValuePtr(), pb[i].GetValuePtr()) != 0) {
            return "cue point parameter " + std::to_string(i);
        }
    }
    return "";
}

// The first way in which the record's origin contradicts its report, "" when none.
std::string OriginDifference(const XMPProvenanceRecord& record, std::int64_t clippedStart,
                             const Info& info) {
    // The start comes from the collection's key, the duration from the report.
    if (record.clippedStart != clippedStart ||
        record.clippedDuration != info.GetReportedClippedDuration()) {
        return "clipped span";
    }
    if (record.sourceInstanceID != Field(info, Info::kInfoField_ReportedContainingInstanceID)) {
        return "source instance ID " + record.sourceInstanceID;
    }
    if (record.isComponent() !=
        (info.GetInfoForm() == Info::kInfoForm_ComponentMetadataReportback)) {
        return "kind";
    }
    // Reports say "linear-reversed" only where they were turned round.
    if (Field(info, Info::kInfoField_ReportedPartMapping) == "linear-reversed" &&
        !record.reversed) {
        return "not reversed";
    }
    // The last step of a path must be the document the report came from. A report of the root
    // document has an empty path and skips this.
    if (!record.nestingPath.empty() &&
        (record.nestingPath.back().instanceID != record.sourceInstanceID ||
         record.nestingPath.back().filePath != record.sourceFilePath)) {
        return "last step of the path";
    }
    // A component report must have no track name or type and stops here, so its mapped span is not
    // compared with the report's times.
    if (record.isComponent()) {
        return record.trackName.empty() && record.effectiveType.empty() ? ""
                                                                        : "track of a document";
    }
    if (record.trackName != Field(info, Info::kInfoField_ReportedTrackName) ||
        record.trackType != Field(info, Info::kInfoField_ReportedTrackType)) {
        return "track";
    }
    const std::string ownType = Field(info, Info::kInfoField_MarkerType);
    // A marker's own type wins over its track's: an empty type on a Chapter track gives Chapter,
    // while a Comment there stays Comment.
    if (record.effectiveType != (ownType.empty() ? record.trackType : ownType)) {
        return "effective type " + record.effectiveType;
    }
    if (record.mappedStart != info.GetStartTime() || record.mappedDuration != info.GetDuration()) {
        return "mapped span";
    }
    return "";
}

} // namespace

void ExpectAgreement(const SXMPMeta& meta, std::uint8_t flags, std::int64_t startTime,
                     std::int64_t duration, const XMPTemporalMetadataInfoCollection& collection) {
    const XMPProvenanceCollection records = CollectWithProvenance(flags, meta, startTime, duration);
    // Returns on a mismatch, which keeps the index into `records` below within bounds.
    ASSERT_EQ(records.size(), collection.size()) << "with provenance";
    std::size_t i = 0;
    int failures = 0;
    for (const auto& [clippedStart, info] : collection) {
        const XMPProvenanceRecord& record = records[i++];
        std::string difference = ReportDifference(record.report, info);
        if (difference.empty()) {
            difference = OriginDifference(record, clippedStart, info);
        }
        if (!difference.empty()) {
            ADD_FAILURE() << "with provenance, report " << i << " ("
                          << Field(info, Info::kInfoField_Name) << "): " << difference;
            // Stops at the tenth difference, since one fault can repeat through a very large
            // collection.
            if (++failures == 10) {
                return;
            }
        }
    }
}

void ExpectSameError(const SXMPMeta& meta, std::uint8_t flags, std::int64_t startTime,
                     std::int64_t duration) {
    SCOPED_TRACE("with provenance");
    try {
        // The collector's error is the one to match. If it does not throw, there is nothing to
        // compare with and the test fails here.
        const XMPTemporalMetadataCollector collector(flags, meta, startTime, duration);
        ADD_FAILURE() << "the collector was expected to fail";
        return;
    } catch (const XMP_Error& expected) {
        // Nested in the handler so that `expected` is still alive when the second error is
        // compared with it.
        try {
            CollectWithProvenance(flags, meta, startTime, duration);
            ADD_FAILURE() << "collecting with provenance did not fail";
        } catch (const XMP_Error& error) {
            EXPECT_EQ(error.GetID(), expected.GetID());
            EXPECT_STREQ(error.GetErrMsg(), expected.GetErrMsg());
        }
    }
}

} // namespace orvtemporalxmp::provenance_agreement
