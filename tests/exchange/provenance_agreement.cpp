#include "exchange/provenance_agreement.h"

#include <orvtemporalxmp/provenance.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace orvtemporalxmp::provenance_agreement {

namespace {

using Info = XMPTemporalMetadataInfo;

std::string Field(const Info& info, Info::_infoFieldEnum field) {
    return info.GetMarkerFieldPtr(field);
}

void ExpectSameReport(const Info& a, const Info& b) {
    EXPECT_EQ(a.GetInfoForm(), b.GetInfoForm());
    for (int field = Info::kInfoField_Name; field <= Info::kInfoField_ComponentMetadataInstanceId;
         ++field) {
        const auto f = static_cast<Info::_infoFieldEnum>(field);
        EXPECT_EQ(Field(a, f), Field(b, f)) << "field " << field;
    }
    EXPECT_EQ(a.GetStartTime(), b.GetStartTime());
    EXPECT_EQ(a.GetStartTimeFrameRateNumerator(), b.GetStartTimeFrameRateNumerator());
    EXPECT_EQ(a.GetStartTimeFrameRateDenominator(), b.GetStartTimeFrameRateDenominator());
    EXPECT_EQ(a.GetDuration(), b.GetDuration());
    EXPECT_EQ(a.GetDurationFrameRateNumerator(), b.GetDurationFrameRateNumerator());
    EXPECT_EQ(a.GetDurationFrameRateDenominator(), b.GetDurationFrameRateDenominator());
    EXPECT_EQ(a.GetReportedClippedStartTime(), b.GetReportedClippedStartTime());
    EXPECT_EQ(a.GetReportedClippedDuration(), b.GetReportedClippedDuration());
    ASSERT_EQ(a.GetCuePointParamList().size(), b.GetCuePointParamList().size());
    for (std::size_t i = 0; i < a.GetCuePointParamList().size(); ++i) {
        EXPECT_STREQ(a.GetCuePointParamList()[i].GetKeyPtr(),
                     b.GetCuePointParamList()[i].GetKeyPtr());
        EXPECT_STREQ(a.GetCuePointParamList()[i].GetValuePtr(),
                     b.GetCuePointParamList()[i].GetValuePtr());
    }
}

} // namespace

void ExpectAgreement(const SXMPMeta& meta, std::uint8_t flags, std::int64_t startTime,
                     std::int64_t duration, const XMPTemporalMetadataInfoCollection& collection) {
    SCOPED_TRACE("with provenance");
    const XMPProvenanceCollection records = CollectWithProvenance(flags, meta, startTime, duration);
    ASSERT_EQ(records.size(), collection.size());
    std::size_t i = 0;
    for (const auto& [clippedStart, info] : collection) {
        const XMPProvenanceRecord& record = records[i++];
        SCOPED_TRACE(testing::Message()
                     << "report " << i << " " << Field(info, Info::kInfoField_Name));
        ExpectSameReport(record.report, info);
        EXPECT_EQ(record.clippedStart, clippedStart);
        EXPECT_EQ(record.clippedDuration, info.GetReportedClippedDuration());
        EXPECT_EQ(record.sourceInstanceID,
                  Field(info, Info::kInfoField_ReportedContainingInstanceID));
        EXPECT_EQ(record.isComponent(),
                  info.GetInfoForm() == Info::kInfoForm_ComponentMetadataReportback);
        // Reports say "linear-reversed" only where they were turned round.
        if (Field(info, Info::kInfoField_ReportedPartMapping) == "linear-reversed") {
            EXPECT_TRUE(record.reversed);
        }
        if (!record.nestingPath.empty()) {
            EXPECT_EQ(record.nestingPath.back().instanceID, record.sourceInstanceID);
            EXPECT_EQ(record.sourceFilePath, record.nestingPath.back().filePath);
        }
        if (record.isComponent()) {
            EXPECT_EQ(record.trackName, "");
            EXPECT_EQ(record.effectiveType, "");
            continue;
        }
        EXPECT_EQ(record.trackName, Field(info, Info::kInfoField_ReportedTrackName));
        EXPECT_EQ(record.trackType, Field(info, Info::kInfoField_ReportedTrackType));
        const std::string ownType = Field(info, Info::kInfoField_MarkerType);
        EXPECT_EQ(record.effectiveType, ownType.empty() ? record.trackType : ownType);
        EXPECT_EQ(record.mappedStart, info.GetStartTime());
        EXPECT_EQ(record.mappedDuration, info.GetDuration());
    }
}

void ExpectSameError(const SXMPMeta& meta, std::uint8_t flags, std::int64_t startTime,
                     std::int64_t duration) {
    SCOPED_TRACE("with provenance");
    try {
        const XMPTemporalMetadataCollector collector(flags, meta, startTime, duration);
        ADD_FAILURE() << "the collector was expected to fail";
        return;
    } catch (const XMP_Error& expected) {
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
