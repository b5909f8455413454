/*
 * Pins down how one marker or report record stores its texts, times, frame rates and cue points.
 * Records come either from the two public constructors, which build plain markers and turn a
 * negative duration round, or from detail::TemporalMetadataInfoAccess, whose reports keep a
 * negative duration as given. Texts are read back by field number, 1 to 13, as a copy or as a
 * pointer. The later tests copy, assign, move and refill records to show that a record depends on
 * no other object for its texts.
 */
#include "model/report_back.h"

#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvtemporalxmp {
namespace {

using Info = XMPTemporalMetadataInfo;

constexpr std::int64_t kSecond = kTicksPerSecond;

// Builds through the constructor that takes no frame rates. The texts all differ, so two arguments
// swapped inside the record would show up in a field-by-field comparison.
Info ShortMarker(std::int64_t start, std::int64_t duration,
                 const std::vector<XMPCuePointParam>& params = {}) {
    return Info("name", "comment", start, duration, "Cue", "loc", "target", "event", params,
                "speaker", "0.9");
}

// Builds through the constructor that takes frame rates. The start's rate is fixed at 24/1 while
// the caller picks the duration's, so mixing up the two pairs would be noticed.
Info LongMarker(std::int64_t start, std::int64_t duration, std::int64_t rateNumerator,
                std::int64_t rateDenominator) {
    return Info("name", "comment", start, 24, 1, duration, rateNumerator, rateDenominator, "Cue",
                "loc", "target", "event", {}, "speaker", "0.9");
}

// Reads a field by plain number, which lets tests loop over the table and step outside it. The
// preset "stale" tells a getter that wrote an empty text from one that wrote nothing.
std::string Field(const Info& info, int field) {
    std::string value = "stale";
    info.GetMarkerField(&value, static_cast<Info::_infoFieldEnum>(field));
    return value;
}

TEST(CuePointParam, KeepsBothTexts) {
    const XMPCuePointParam param("key", "value");
    std::string text;
    param.GetKey(&text);
    EXPECT_EQ(text, "key");
    param.GetValue(&text);
    EXPECT_EQ(text, "value");
    EXPECT_STREQ(param.GetKeyPtr(), "key");
    EXPECT_STREQ(param.GetValuePtr(), "value");

    const XMPCuePointParam empty("", "");
    // Reset before both reads: an empty text has to overwrite what the string held.
    text = "stale";
    empty.GetKey(&text);
    EXPECT_EQ(text, "");
    text = "stale";
    empty.GetValue(&text);
    EXPECT_EQ(text, "");
    EXPECT_STREQ(empty.GetKeyPtr(), "");
    EXPECT_STREQ(empty.GetValuePtr(), "");

    // Null texts are taken as empty ones, so the pointer getters still return a string that can be
    // read.
    const XMPCuePointParam nulls(nullptr, nullptr);
    EXPECT_STREQ(nulls.GetKeyPtr(), "");
    EXPECT_STREQ(nulls.GetValuePtr(), "");
    // A null destination must be tolerated; the call passes by returning.
    nulls.GetKey(nullptr);
}

TEST(TemporalMetadataInfo, PublicConstructorsBuildPlainMarkers) {
    const Info info = ShortMarker(10, 5);
    EXPECT_EQ(info.GetInfoForm(), Info::kInfoForm_Marker);
    EXPECT_EQ(info.GetStartTime(), 10);
    EXPECT_EQ(info.GetDuration(), 5);
    // Without rates given, both pairs read 0/0, and a plain marker has no clipped times to report.
    EXPECT_EQ(info.GetStartTimeFrameRateNumerator(), 0);
    EXPECT_EQ(info.GetStartTimeFrameRateDenominator(), 0);
    EXPECT_EQ(info.GetDurationFrameRateNumerator(), 0);
    EXPECT_EQ(info.GetDurationFrameRateDenominator(), 0);
    EXPECT_EQ(info.GetReportedClippedStartTime(), 0);
    EXPECT_EQ(info.GetReportedClippedDuration(), 0);
    // Entry n - 1 belongs to field n. Fields 3 to 6 and 13 (part mapping, instance ID, track name,
    // track type and component ID) have no argument in the public constructors and stay empty.
    const char* expected[] = {"name", "comment", "",      "",        "",    "", "Cue",
                              "loc",  "target",  "event", "speaker", "0.9", ""};
    for (int field = 1; field <= 13; ++field) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Field(info, field), expected[field - 1]);
    }

    // An unspecified duration is kept as it is, and the two rates must come back from their own
    // getters.
    const Info withRates = LongMarker(0, TIME_UNSPECIFIED, 30000, 1001);
    EXPECT_EQ(withRates.GetInfoForm(), Info::kInfoForm_Marker);
    EXPECT_EQ(withRates.GetStartTime(), 0);
    EXPECT_EQ(withRates.GetDuration(), TIME_UNSPECIFIED);
    EXPECT_EQ(withRates.GetStartTimeFrameRateNumerator(), 24);
    EXPECT_EQ(withRates.GetStartTimeFrameRateDenominator(), 1);
    EXPECT_EQ(withRates.GetDurationFrameRateNumerator(), 30000);
    EXPECT_EQ(withRates.GetDurationFrameRateDenominator(), 1001);
    EXPECT_EQ(Field(withRates, Info::kInfoField_ReportedPartMapping), "");
}

// A marker with a negative duration is stored from its earlier end: start plus duration becomes
// the start, and the sign of the duration flips. Start 10 lasting -5 becomes start 5 lasting 5,
// and the part mapping text records the change. Zero and TIME_UNSPECIFIED are not negative and
// pass through without that text.
TEST(TemporalMetadataInfo, ReversesNegativeDuration) {
    struct Case {
        std::int64_t start;
        std::int64_t duration;
        std::int64_t storedStart;
        std::int64_t storedDuration;
        const char* mapping;
    };
    // In the rows at the edge of the range the sums wrap modulo 2^64: INT64_MIN - 1 gives
    // INT64_MAX, and so does -1 + INT64_MIN.
    const Case cases[] = {
        {10, -5, 5, 5, "(debug:reversed)"},
        {10, 0, 10, 0, ""},
        {10, TIME_UNSPECIFIED, 10, TIME_UNSPECIFIED, ""},
        {0, -kSecond, -kSecond, kSecond, "(debug:reversed)"},
        {INT64_MIN, -1, INT64_MAX, 1, "(debug:reversed)"}, // the start wraps
        // The magnitude of INT64_MIN does not fit: the negation wraps back to INT64_MIN.
        {0, INT64_MIN, INT64_MIN, INT64_MIN, "(debug:reversed)"},
        {-1, INT64_MIN, INT64_MAX, INT64_MIN, "(debug:reversed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " lasting " << c.duration);
        // Both constructors have to apply the same reversal.
        for (const Info& info :
             {ShortMarker(c.start, c.duration), LongMarker(c.start, c.duration, 25, 1)}) {
            EXPECT_EQ(info.GetStartTime(), c.storedStart);
            EXPECT_EQ(info.GetDuration(), c.storedDuration);
            EXPECT_EQ(Field(info, Info::kInfoField_ReportedPartMapping), c.mapping);
        }
    }
    // The rates stay as given.
    const Info reversed = LongMarker(0, -kSecond, 25, 1);
    // Reversal touches the times alone; neither rate changes sign or place.
    EXPECT_EQ(reversed.GetStartTimeFrameRateNumerator(), 24);
    EXPECT_EQ(reversed.GetDurationFrameRateNumerator(), 25);
    EXPECT_EQ(reversed.GetDurationFrameRateDenominator(), 1);
}

// Field numbers run from 1 to 13. Outside them the copying getter clears the string, while the
// pointer getter returns null, which sets an unknown field apart from a known but empty one.
TEST(TemporalMetadataInfo, FieldsOutsideTheTableNameNothing) {
    const Info info = ShortMarker(0, 0);
    for (int field : {0, 14, -1, 1000}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Field(info, field), "");
        EXPECT_EQ(info.GetMarkerFieldPtr(static_cast<Info::_infoFieldEnum>(field)), nullptr);
    }
    EXPECT_STREQ(info.GetMarkerFieldPtr(Info::kInfoField_Name), "name");
    // A null destination is accepted for a valid field too.
    info.GetMarkerField(nullptr, Info::kInfoField_Name);
}

TEST(TemporalMetadataInfo, OwnsItsCuePointList) {
    std::vector<XMPCuePointParam> params{{"a", "1"}, {"b", "2"}};
    const Info info = ShortMarker(0, 0, params);
    // The caller's vector is changed and grown after construction; the record must go on showing
    // the two entries it was given.
    params[0] = XMPCuePointParam("changed", "x");
    params.emplace_back("c", "3");
    ASSERT_EQ(info.GetCuePointParamList().size(), 2u);
    EXPECT_STREQ(info.GetCuePointParamList()[0].GetKeyPtr(), "a");
    EXPECT_STREQ(info.GetCuePointParamList()[1].GetValuePtr(), "2");

    // Assigning a new record to the copy must replace its start and its list without reaching the
    // record it was copied from.
    Info copy = info;
    copy = ShortMarker(7, 1);
    EXPECT_EQ(info.GetCuePointParamList().size(), 2u);
    EXPECT_EQ(copy.GetStartTime(), 7);
    EXPECT_TRUE(copy.GetCuePointParamList().empty());
}

// Each of the thirteen fields must give a readable empty string here, since a null pointer is the
// answer for numbers outside the table.
TEST(TemporalMetadataInfo, NullTextsReadAsEmpty) {
    const Info info(nullptr, nullptr, 1, 2, nullptr, nullptr, nullptr, nullptr, {}, nullptr,
                    nullptr);
    for (int field = 1; field <= 13; ++field) {
        SCOPED_TRACE(field);
        EXPECT_STREQ(info.GetMarkerFieldPtr(static_cast<Info::_infoFieldEnum>(field)), "");
    }
}

// A report takes what the public constructors have no arguments for: instance ID, track name and
// type, clipped times and part mapping. The numbers differ from one another wherever a mix-up
// could hide, such as start 100 against clipped start 90.
TEST(TemporalMetadataInfo, MarkerReportKeepsEveryArgument) {
    const std::vector<XMPCuePointParam> params{{"k", "v"}};
    const Info report = detail::TemporalMetadataInfoAccess::MakeMarkerReport(
        "name", "comment", "xmp.iid:1", "track", "Chapter", 100, 24, 1, -20, 25, 1, 90, -10,
        "linear", "Cue", "loc", "target", "event", params, "speaker", "0.5");
    EXPECT_EQ(report.GetInfoForm(), Info::kInfoForm_MarkerReportback);
    EXPECT_EQ(report.GetStartTime(), 100);
    EXPECT_EQ(report.GetDuration(), -20); // not reversed
    EXPECT_EQ(report.GetStartTimeFrameRateNumerator(), 24);
    EXPECT_EQ(report.GetStartTimeFrameRateDenominator(), 1);
    EXPECT_EQ(report.GetDurationFrameRateNumerator(), 25);
    EXPECT_EQ(report.GetDurationFrameRateDenominator(), 1);
    EXPECT_EQ(report.GetReportedClippedStartTime(), 90);
    EXPECT_EQ(report.GetReportedClippedDuration(), -10);
    // Field order is not argument order: "linear" is passed after the clipped times but read as
    // field 3.
    const char* expected[] = {"name", "comment", "linear", "xmp.iid:1", "track", "Chapter", "Cue",
                              "loc",  "target",  "event",  "speaker",   "0.5",   ""};
    for (int field = 1; field <= 13; ++field) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Field(report, field), expected[field - 1]);
    }
    ASSERT_EQ(report.GetCuePointParamList().size(), 1u);
    EXPECT_STREQ(report.GetCuePointParamList()[0].GetKeyPtr(), "k");
}

// A component report fills four texts, fields 1, 3, 4 and 13. The others must read as empty, and
// there are no cue points.
TEST(TemporalMetadataInfo, ComponentReportLeavesMarkerTextsEmpty) {
    const Info report = detail::TemporalMetadataInfoAccess::MakeComponentReport(
        "ComponentMetadata", "xmp.iid:2", 140, 1, 1, -40, 0, 0, 140, -40, "linear-reversed",
        "xmp.iid:component");
    EXPECT_EQ(report.GetInfoForm(), Info::kInfoForm_ComponentMetadataReportback);
    EXPECT_EQ(report.GetStartTime(), 140);
    EXPECT_EQ(report.GetDuration(), -40);
    EXPECT_EQ(report.GetStartTimeFrameRateNumerator(), 1);
    EXPECT_EQ(report.GetReportedClippedStartTime(), 140);
    EXPECT_EQ(report.GetReportedClippedDuration(), -40);
    // The first argument is read back as the name, field 1, and the last as the component's
    // instance ID, field 13.
    const char* expected[] = {
        "ComponentMetadata", "", "linear-reversed", "xmp.iid:2", "", "", "", "", "", "", "", "",
        "xmp.iid:component"};
    for (int field = 1; field <= 13; ++field) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Field(report, field), expected[field - 1]);
    }
    EXPECT_TRUE(report.GetCuePointParamList().empty());
}

// The texts live in one block per record: copies, assignments and moves must each leave
// records that read their own texts, also after the record they came from is gone.
TEST(TemporalMetadataInfo, CopiesAndMovesKeepTheirOwnTexts) {
    // Its texts are all empty, which makes it the counterpart for copying and assigning in both
    // directions.
    const Info blank("", "", 0, 0, "", "", "", "", {}, "", "");
    // Nothing is reserved, so growth also relocates the records already stored, and their texts
    // have to survive that as well.
    std::vector<Info> infos;
    {
        // Lives in an inner scope so that it is destroyed before the checks below. A record still
        // pointing into its texts would then read freed memory.
        Info original = ShortMarker(0, 10);
        infos.push_back(original); // copy of texts
        infos.push_back(blank);    // copy of no texts
        infos.push_back(blank);
        infos.back() = original; // assignment over no texts
        infos.push_back(original);
        infos.back() = blank; // assignment of no texts over texts
        Info& self = original;
        original = self; // self-assignment keeps them
        EXPECT_EQ(Field(original, Info::kInfoField_Speaker), "speaker");
        infos.push_back(LongMarker(0, 10, 25, 1));
        // The last record gives up its own content for that of `original`, which is not read again
        // afterwards.
        detail::TemporalMetadataInfoAccess::MoveReport(&infos.back(), &original);
    }
    // Even positions ended with the marker's texts: 0 by copy, 2 by assignment over a blank
    // record, 4 by move.
    for (std::size_t i : {0u, 2u, 4u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Field(infos[i], Info::kInfoField_Name), "name");
        EXPECT_EQ(Field(infos[i], Info::kInfoField_Probability), "0.9");
        EXPECT_EQ(Field(infos[i], Info::kInfoField_ComponentMetadataInstanceId), "");
    }
    // Odd positions ended blank: 1 by copy, 3 by assignment over a record that had texts.
    for (std::size_t i : {1u, 3u}) {
        for (int field = 1; field <= 13; ++field) {
            EXPECT_STREQ(infos[i].GetMarkerFieldPtr(static_cast<Info::_infoFieldEnum>(field)), "");
        }
    }
}

// A report filled from views takes each up to its first NUL, replaces every text the record
// held, and may hold texts of any length: the block's table is one byte a text up to 255
// bytes in all (the header's 14, a name of 225 and its NUL, the probability's 4, eleven more
// NULs), four beyond.
TEST(TemporalMetadataInfo, AssignedReportReplacesEveryText) {
    using Access = detail::TemporalMetadataInfoAccess;
    // With a name of 225 the block is 14 + 226 + 4 + 11 = 255 bytes, the last size for the narrow
    // table; 226 makes it 256. A length of 70000 would not fit in two bytes either.
    for (std::size_t length : {std::size_t{225}, std::size_t{226}, std::size_t{70000}}) {
        SCOPED_TRACE(length);
        // Starts out with texts in many fields, so anything the assignment failed to replace would
        // be seen.
        Info info = ShortMarker(0, 10);
        const std::string longName(length, 'n');
        Access::MarkerReportFields fields;
        fields.name = longName;
        // The length is passed explicitly because a view made from the bare literal would end
        // before the leading NUL. Taken up to that NUL, the comment is empty.
        fields.comment = std::string_view("\0after", 6);
        fields.probability = "0.1";
        Access::AssignMarkerReport(&info, fields);
        // The checks read a copy, so copying a block with either table width is covered too.
        const Info copy = info;
        EXPECT_EQ(Field(copy, Info::kInfoField_Name), longName);
        EXPECT_EQ(Field(copy, Info::kInfoField_Comment), "");
        EXPECT_EQ(Field(copy, Info::kInfoField_Probability), "0.1");
        // Fields 3 to 11 were left unset; 12 is the probability checked above, and 13 follows
        // below.
        for (int field = 3; field <= 11; ++field) {
            SCOPED_TRACE(field);
            EXPECT_EQ(Field(copy, field), "");
        }
        EXPECT_EQ(Field(copy, Info::kInfoField_ComponentMetadataInstanceId), "");
    }
    Info info = ShortMarker(0, 10);
    Access::MarkerReportFields fields;
    // Twelve bytes: six of "before", the NUL, and five that must be dropped.
    fields.comment = std::string_view("before\0after", 12);
    Access::AssignMarkerReport(&info, fields);
    EXPECT_EQ(Field(info, Info::kInfoField_Comment), "before");
    // With no field set, the texts must still read as empty strings, not as null pointers.
    Access::AssignMarkerReport(&info, Access::MarkerReportFields{});
    EXPECT_STREQ(info.GetMarkerFieldPtr(Info::kInfoField_Name), "");
}

// The form is kept as the number given, without a range check, so that code printing records can
// be shown forms that no constructor produces.
TEST(TemporalMetadataInfo, StoresAnyFormNumberForDumps) {
    Info info = ShortMarker(0, 0);
    for (int form : {0, 4, -1, 1000}) {
        detail::TemporalMetadataInfoAccess::SetInfoFormForTest(&info, form);
        EXPECT_EQ(static_cast<int>(info.GetInfoForm()), form);
    }
    // A null record is ignored.
    detail::TemporalMetadataInfoAccess::SetInfoFormForTest(nullptr, 1);
}

} // namespace
} // namespace orvtemporalxmp
