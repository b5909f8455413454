/*
 * Tests the conversion between temporal markers and the marker array stored in XMP metadata, in
 * both directions. On the way out, RecordFromMarker turns a marker into a flat record of pointers
 * and lengths, and WriteMarkerArray stores the records as array items. On the way back,
 * ReadMarkerArray or ReadMarkerArrayWindows yields records, which MarkerFieldsFromRecord turns
 * into typed values using the track's frame rate. Records borrow their text, so a marker and its
 * RecordTimeTexts have to outlive the record made from them. The remaining tests cover error
 * reporting, cleared outputs and the cue point helpers.
 */
#include "document/document_fixture.h"
#include "document/marker_array.h"
#include "support/expect_xmp_error.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {
namespace {

using test::ExpectXmpError;

// Builds the string from an explicit length because record texts need not end in a NUL. A null
// pointer gives an empty string, so absent and empty fields look alike here; tests that must tell
// them apart check the pointer or length directly.
std::string Text(const char* ptr, std::size_t len) {
    return ptr != nullptr ? std::string(ptr, len) : std::string();
}

// Length of one frame in ticks. The integer division has to come out even, otherwise multiples
// such as 90 * kFrame24 would drift from the time that 90 frames really stand for.
constexpr std::int64_t kFrame24 = kTicksPerSecond / 24;
constexpr std::int64_t kFrame25 = kTicksPerSecond / 25;
const std::vector<XMPCuePointParam> kNoParams;

// Fills in the times, the rates and optionally the type, and leaves the other texts empty, so a
// test using it varies nothing but what it checks.
XMPTemporalMetadataInfo PlainMarker(std::int64_t start, std::int64_t startNumerator,
                                    std::int64_t startDenominator, std::int64_t duration,
                                    std::int64_t durationNumerator,
                                    std::int64_t durationDenominator, const char* type = "") {
    return XMPTemporalMetadataInfo("m", "", start, startNumerator, startDenominator, duration,
                                   durationNumerator, durationDenominator, type, "", "", "",
                                   kNoParams, "", "");
}

// A records array with a sentinel record, to show that a call empties it.
std::vector<DMO_MarkerInfo> NonEmptyRecords() {
    return std::vector<DMO_MarkerInfo>(2);
}

// ---- Errors --------------------------------------------------------------------------------

TEST(MarkerArray, RefusesNullOutputsWithTheirNumbersAndMessages) {
    SXMPMeta meta;
    // The error number is written as a literal, so the test pins the value itself and would notice
    // if a constant were renumbered.
    ExpectXmpError([&] { ReadMarkerArray(&meta, kXMP_NS_DM, "markers", nullptr); }, 4,
                   "Null output DMO_MarkerInfo pointer");
    // One record gives the call something to write, so the refusal cannot be confused with the
    // case of an empty list, which writes nothing.
    const std::vector<DMO_MarkerInfo> records(1);
    ExpectXmpError([&] { WriteMarkerArray(nullptr, kXMP_NS_DM, "markers", records); }, 4,
                   "Null output SXMPMeta pointer");
    // A read with no metadata object to read from is refused too, and leaves the output empty.
    std::vector<DMO_MarkerInfo> output = NonEmptyRecords();
    // The call throws, yet the two old records must be gone afterwards. A caller that catches the
    // error therefore never sees stale markers from an earlier read.
    ExpectXmpError([&] { ReadMarkerArray(nullptr, kXMP_NS_DM, "markers", &output); },
                   kXMPErr_BadParam, "ReadMarkerArray: null SXMPMeta pointer");
    EXPECT_TRUE(output.empty());
}

// ---- Reading and writing through the XMP layer ---------------------------------------------

TEST(MarkerArray, MissingArrayAnswersFalseAndEmptiesTheOutput) {
    SXMPMeta meta;
    std::vector<DMO_MarkerInfo> records = NonEmptyRecords();
    // The false answer tells the caller that the property is missing, as opposed to present but
    // unreadable, which throws.
    EXPECT_FALSE(ReadMarkerArray(&meta, kXMP_NS_DM, "markers", &records));
    EXPECT_TRUE(records.empty());
}

TEST(MarkerArray, EmptyArrayGivesNoRecords) {
    SXMPMeta meta;
    // A null value together with the array options creates an array node with no items, which
    // differs from a missing property.
    meta.SetProperty(kXMP_NS_DM, "markers", nullptr,
                     kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered);
    std::vector<DMO_MarkerInfo> records = NonEmptyRecords();
    ReadMarkerArray(&meta, kXMP_NS_DM, "markers", &records);
    EXPECT_TRUE(records.empty());
}

TEST(MarkerArray, WritingNoRecordsCreatesNoArray) {
    SXMPMeta meta;
    // Since no empty array is left behind, reading back after this call answers false, just as for
    // metadata that never had markers.
    WriteMarkerArray(&meta, kXMP_NS_DM, "markers", {});
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_DM, "markers"));
}

TEST(MarkerArray, MarkersPropertyThatIsNotAnArrayIsRefusedAndLeavesNoRecords) {
    SXMPMeta meta;
    // A plain text value under the array's name gives the read a property that exists but has the
    // wrong form.
    meta.SetProperty(kXMP_NS_DM, "markers", "not an array");
    std::vector<DMO_MarkerInfo> records = NonEmptyRecords();
    EXPECT_THROW(ReadMarkerArray(&meta, kXMP_NS_DM, "markers", &records), XMP_Error);
    EXPECT_TRUE(records.empty());
}

TEST(MarkerArray, RecordsWrittenAreReadBackInOrderWithTheirCuePoints) {
    // The second parameter has an empty value, to show that such an entry survives the round trip
    // instead of being dropped.
    const std::vector<XMPCuePointParam> params{{"aKey", "aValue"}, {"bKey", ""}};
    const XMPTemporalMetadataInfo first("first", "c1", 0, 0, 0, 2 * kTicksPerSecond, 0, 0,
                                        "Chapter", "loc", "tgt", "Event", params, "John", "90");
    const XMPTemporalMetadataInfo second("second", "", kTicksPerSecond, 0, 0, 0, 0, 0, "", "", "",
                                         "", kNoParams, "", "");
    // The records point into these holders for their time texts, so the holders must stay alive
    // and in place until the write is done.
    RecordTimeTexts texts[2];
    // At a track rate of 1/1 one frame lasts one second, so the first marker's duration of 2 *
    // kTicksPerSecond is stored as a count of 2 and the second marker's start as 1.
    const std::vector<DMO_MarkerInfo> written{RecordFromMarker(first, 1, 1, "", &texts[0]),
                                              RecordFromMarker(second, 1, 1, "", &texts[1])};
    SXMPMeta meta;
    WriteMarkerArray(&meta, kXMP_NS_DM, "markers", written);
    ASSERT_EQ(meta.CountArrayItems(kXMP_NS_DM, "markers"), 2);

    std::vector<DMO_MarkerInfo> read;
    ASSERT_TRUE(ReadMarkerArray(&meta, kXMP_NS_DM, "markers", &read));
    ASSERT_EQ(read.size(), 2u);
    // The rate must match the one used for writing. The stored times carry no rate of their own,
    // so a count of 1 read at 24/1 would mean a 24th of a second instead of a whole one.
    const MarkerFields a = MarkerFieldsFromRecord(read[0], 1, 1);
    const MarkerFields b = MarkerFieldsFromRecord(read[1], 1, 1);
    EXPECT_EQ(a.name, "first");
    EXPECT_EQ(a.comment, "c1");
    EXPECT_EQ(a.markerType, "Chapter");
    EXPECT_EQ(a.location, "loc");
    EXPECT_EQ(a.target, "tgt");
    EXPECT_EQ(a.cuePointType, "Event");
    EXPECT_EQ(a.speaker, "John");
    EXPECT_EQ(a.probability, "90");
    EXPECT_EQ(a.startTime, 0);
    EXPECT_EQ(a.duration, 2 * kTicksPerSecond);
    ASSERT_EQ(a.cuePointParams.size(), 2u);
    EXPECT_STREQ(a.cuePointParams[0].GetKeyPtr(), "aKey");
    EXPECT_STREQ(a.cuePointParams[0].GetValuePtr(), "aValue");
    EXPECT_STREQ(a.cuePointParams[1].GetKeyPtr(), "bKey");
    EXPECT_STREQ(a.cuePointParams[1].GetValuePtr(), "");
    // Absent fields stay absent: no duration is stored for a point marker.
    EXPECT_EQ(b.name, "second");
    EXPECT_EQ(b.startTime, kTicksPerSecond);
    EXPECT_EQ(b.duration, 0);
    // Checked on the record because the converted duration is 0 both for an absent field and for a
    // stored zero.
    EXPECT_EQ(read[1].durationLen, 0u);
    EXPECT_TRUE(b.comment.empty());
    EXPECT_TRUE(b.cuePointParams.empty());
}

// ---- Callbacks -----------------------------------------------------------------------------

TEST(MarkerArray, AppendCuePointEntriesAddsBlankEntriesAndAnswersTheFirst) {
    DMO_MarkerInfo record;
    // The returned address is that of the record's first entry, not of the first one added. With
    // an empty record the two coincide; the second call below tells them apart.
    DMO_CuePointEntry* first = AppendCuePointEntries(&record, 2);
    ASSERT_EQ(record.cuePointEntries.size(), 2u);
    EXPECT_EQ(first, record.cuePointEntries.data());
    EXPECT_EQ(first[1].keyPtr, nullptr);
    EXPECT_EQ(first[1].valueLen, 0u);
    // Marks entry 0, so that the check after the next call can prove that existing entries keep
    // their content.
    first[0].keyLen = 7;
    // A second call appends behind the entries already there.
    first = AppendCuePointEntries(&record, 1);
    // Growing the vector may move its storage, so a pointer from an earlier call must be replaced
    // by the new result. Here the added entry is at index 2, while the returned pointer leads to
    // index 0, still holding length 7.
    ASSERT_EQ(record.cuePointEntries.size(), 3u);
    EXPECT_EQ(first, record.cuePointEntries.data());
    EXPECT_EQ(first[0].keyLen, 7u);
    EXPECT_EQ(AppendCuePointEntries(nullptr, 1), nullptr);
}

TEST(MarkerArray, GetCuePointEntriesLeavesTheAddressAloneWhenThereAreNone) {
    const DMO_CuePointEntry sentinel;
    const DMO_CuePointEntry* first = &sentinel;
    // Starts at a value that is neither expected result, so the zero below must have been written
    // by the call. Callers have to look at the count before using the address, which keeps its old
    // value when there are no entries.
    std::size_t count = 99;
    DMO_MarkerInfo record;
    GetCuePointEntries(&record, &first, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(first, &sentinel);

    record.cuePointEntries.resize(3);
    GetCuePointEntries(&record, &first, &count);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(first, record.cuePointEntries.data());
}

// ---- Record to marker ----------------------------------------------------------------------

// Enough markers to span several windows of the windowed read, the last one partly filled.
TEST(MarkerArray, WindowedReadHandsOverEveryRecordInOrder) {
    const std::vector<XMPCuePointParam> params{{"k", "v"}};
    constexpr int kCount = 1300;
    // Sized once up front, because each record keeps pointers into its own holder. Growing this
    // vector along the way could move the strings and leave earlier records pointing at freed
    // memory.
    std::vector<RecordTimeTexts> texts(kCount);
    std::vector<XMPTemporalMetadataInfo> markers;
    std::vector<DMO_MarkerInfo> written;
    // Reserving the full count keeps the markers from being moved while the records already made
    // from them still point into their text.
    markers.reserve(kCount);
    for (int k = 0; k < kCount; ++k) {
        const std::string name = "m" + std::to_string(k);
        // Even markers get one cue point and odd ones none, so entries carried over from a
        // neighbouring record would change a count: marker 0 must have 1, marker 1 must have 0.
        markers.emplace_back(name.c_str(), "", k * kTicksPerSecond, 0, 0, 0, 0, 0, "", "", "", "",
                             k % 2 == 0 ? params : kNoParams, "", "");
        written.push_back(RecordFromMarker(markers.back(), 1, 1, "", &texts[k]));
    }
    SXMPMeta meta;
    WriteMarkerArray(&meta, kXMP_NS_DM, "markers", written);

    std::vector<MarkerFields> read;
    ASSERT_TRUE(ReadMarkerArrayWindows(meta, kXMP_NS_DM, "markers", [&](const DMO_MarkerInfo& r) {
        // Converts the record inside the callback, so the test keeps no reference to a record
        // after the callback returns.
        read.push_back(MarkerFieldsFromRecord(r, 1, 1));
    }));
    ASSERT_EQ(read.size(), static_cast<std::size_t>(kCount));
    for (int k = 0; k < kCount; ++k) {
        EXPECT_EQ(read[k].name, "m" + std::to_string(k));
        EXPECT_EQ(read[k].startTime, k * kTicksPerSecond);
        EXPECT_EQ(read[k].cuePointParams.size(), k % 2 == 0 ? 1u : 0u);
    }
}

TEST(MarkerArray, WindowedReadRefusesWhatTheWholeReadRefuses) {
    const auto none = [](const DMO_MarkerInfo&) {};
    SXMPMeta meta;
    EXPECT_FALSE(ReadMarkerArrayWindows(meta, kXMP_NS_DM, "markers", none));
    meta.SetProperty(kXMP_NS_DM, "markers", "not an array");
    EXPECT_THROW(ReadMarkerArrayWindows(meta, kXMP_NS_DM, "markers", none), XMP_Error);
    // A bad item far into the array is still refused, and named by its place in the whole.
    SXMPMeta late;
    // Blank structs are valid markers, so these 600 items pass and the reader gets well into the
    // array before meeting the bad one. The array option matters for the first append, which
    // creates the array.
    for (int k = 0; k < 600; ++k) {
        late.AppendArrayItem(kXMP_NS_DM, "markers", kXMP_PropArrayIsOrdered, nullptr,
                             kXMP_PropValueIsStruct);
    }
    late.AppendArrayItem(kXMP_NS_DM, "markers", 0, "a simple item");
    // Items count from 1 across the whole array, so the one after 600 good items is reported as
    // 601, wherever the current window began.
    ExpectXmpError([&] { ReadMarkerArrayWindows(late, kXMP_NS_DM, "markers", none); },
                   kXMPErr_BadXMP, "Marker 601 is not a struct in path 'xmpDM:markers'");
}

TEST(MarkerArray, RecordTimesAreReadInTheTrackRateUnlessTheyStateTheirOwn) {
    struct Case {
        const char* note;
        // A text is a frame count, optionally followed by f and a rate numerator, then s and a
        // denominator. So "50f25" is 50 frames at 25/1, or two seconds, and "1001f30000s1001" is
        // 1001 * 1001 / 30000 seconds. "maximum" gives TIME_UNSPECIFIED and keeps the track's
        // rate, and "f30" gives time 0 with rate 30/1.
        const char* start; // null: field absent
        const char* duration;
        std::int64_t startTicks, startNumerator, startDenominator;
        std::int64_t durationTicks, durationNumerator, durationDenominator;
    };
    const Case cases[] = {
        {"blank record", nullptr, nullptr, 0, 24, 1, 0, 24, 1},
        {"frames at the track rate", "90", "48", 90 * kFrame24, 24, 1, 48 * kFrame24, 24, 1},
        {"absent duration reads 0", "90", nullptr, 90 * kFrame24, 24, 1, 0, 24, 1},
        {"own rates replace the track's", "50f25", "1001f30000s1001", 50 * kFrame25, 25, 1,
         8484142867200, 30000, 1001},
        {"open end", "maximum", "maximum", TIME_UNSPECIFIED, 24, 1, TIME_UNSPECIFIED, 24, 1},
        {"rate without a count", "f30", nullptr, 0, 30, 1, 0, 24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        DMO_MarkerInfo record;
        // A null text leaves the record's default pointer and length in place, which is how an
        // absent field looks to the converter.
        if (c.start != nullptr) {
            record.startTimePtr = c.start;
            record.startTimeLen = std::string(c.start).size();
        }
        if (c.duration != nullptr) {
            record.durationPtr = c.duration;
            record.durationLen = std::string(c.duration).size();
        }
        // Start and duration settle their rates separately: in the last case the start takes 30/1
        // from its text while the absent duration falls back to the track's 24/1.
        const MarkerFields f = MarkerFieldsFromRecord(record, 24, 1);
        EXPECT_EQ(f.startTime, c.startTicks);
        EXPECT_EQ(f.startTimeFrameRateNumerator, c.startNumerator);
        EXPECT_EQ(f.startTimeFrameRateDenominator, c.startDenominator);
        EXPECT_EQ(f.duration, c.durationTicks);
        EXPECT_EQ(f.durationFrameRateNumerator, c.durationNumerator);
        EXPECT_EQ(f.durationFrameRateDenominator, c.durationDenominator);
    }
}

TEST(MarkerArray, RecordTextsAreTakenByLengthAndEntryTextsStopAtNul) {
    // Field texts are not NUL-terminated: only `len` bytes count.
    const char nameBytes[] = "NameAndMore";
    // Entry texts end at a NUL, but never beyond the stated length.
    const char keyWithNul[] = "ab\0cd";
    // No NUL anywhere in this array, so a search that ignored the stated length would run past its
    // end.
    const char unterminated[] = {'x', 'y', 'z', 'w'};
    DMO_MarkerInfo record;
    record.namePtr = nameBytes;
    record.nameLen = 4;
    record.commentPtr = nameBytes; // pointer without length: absent
    record.commentLen = 0;
    // The first key stops at its inner NUL, giving "ab" out of 5 bytes, and the first value stops
    // at its length, giving "xyz" without the "w". The second entry pairs a null pointer with a
    // length and a pointer with length 0; both read as empty, and the entry itself is kept.
    record.cuePointEntries = {{keyWithNul, 5, unterminated, 3}, {nullptr, 3, "v", 0}};
    const MarkerFields f = MarkerFieldsFromRecord(record, 1, 1);
    EXPECT_EQ(f.name, "Name");
    EXPECT_EQ(f.comment, "");
    ASSERT_EQ(f.cuePointParams.size(), 2u);
    EXPECT_STREQ(f.cuePointParams[0].GetKeyPtr(), "ab");
    EXPECT_STREQ(f.cuePointParams[0].GetValuePtr(), "xyz");
    EXPECT_STREQ(f.cuePointParams[1].GetKeyPtr(), "");
    EXPECT_STREQ(f.cuePointParams[1].GetValuePtr(), "");
}

// ---- Marker to record ----------------------------------------------------------------------

TEST(MarkerArray, MarkerTimesCarryARateOnlyWhenTheirOwnDiffersFromTheTrack) {
    struct Case {
        const char* note;
        std::int64_t start, startNumerator, startDenominator;
        std::int64_t duration, durationNumerator, durationDenominator;
        const char* startText;
        const char* durationText; // null: not stored
    };
    // The track runs at 24/1.
    const Case cases[] = {
        {"no rates of its own", 90 * kFrame24, 0, 0, 48 * kFrame24, 0, 0, "90", "48"},
        {"same rate as the track", 90 * kFrame24, 24, 1, 48 * kFrame24, 24, 1, "90", "48"},
        {"own rate", 50 * kFrame25, 25, 1, 8484142867200, 30000, 1001, "50f25", "1001f30000s1001"},
        {"half a rate is none", 90 * kFrame24, 25, 0, 48 * kFrame24, 0, 1, "90", "48"},
        {"zero duration is not stored", kTicksPerSecond, 0, 0, 0, 25, 1, "24", nullptr},
        {"open-ended duration", 0, 0, 0, TIME_UNSPECIFIED, 0, 0, "0", "maximum"},
    };
    // A rate counts when both its parts are set, so 25/0 and 0/1 fall back to the track's 24/1 and
    // 90 * kFrame24 is written as "90". A rate equal to the track's is left out as well. A zero
    // duration is not stored even when it comes with a rate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const XMPTemporalMetadataInfo marker =
            PlainMarker(c.start, c.startNumerator, c.startDenominator, c.duration,
                        c.durationNumerator, c.durationDenominator);
        RecordTimeTexts texts;
        const DMO_MarkerInfo record = RecordFromMarker(marker, 24, 1, "", &texts);
        EXPECT_EQ(Text(record.startTimePtr, record.startTimeLen), c.startText);
        if (c.durationText == nullptr) {
            // Both the pointer and the length are checked, since an absent field has neither.
            EXPECT_EQ(record.durationPtr, nullptr);
            EXPECT_EQ(record.durationLen, 0u);
        } else {
            EXPECT_EQ(Text(record.durationPtr, record.durationLen), c.durationText);
        }
        // The record points at the caller's texts, not at copies.
        EXPECT_EQ(record.startTimePtr, texts.startTime.c_str());
    }
}

TEST(MarkerArray, MarkerTypeEqualToTheTrackTypeIsLeftOut) {
    struct Case {
        const char* markerType;
        const char* trackType;
        const char* stored;
    };
    const Case cases[] = {
        {"Speech", "Speech", ""},         {"", "", ""},
        {"Chapter", "Speech", "Chapter"}, {"", "Speech", ""},
        {"speech", "Speech", "speech"}, // compared byte for byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.markerType) + " on " + c.trackType);
        const XMPTemporalMetadataInfo marker = PlainMarker(0, 0, 0, 0, 0, 0, c.markerType);
        RecordTimeTexts texts;
        const DMO_MarkerInfo record = RecordFromMarker(marker, 1, 1, c.trackType, &texts);
        // An empty result stands for a type left out. The differing case in "speech" makes it a
        // type of its own, so it is stored.
        EXPECT_EQ(Text(record.typePtr, record.typeLen), c.stored);
    }
}

TEST(MarkerArray, MarkerRecordPointsIntoTheMarker) {
    const std::vector<XMPCuePointParam> params{{"k1", "v1"}, {"key2", ""}};
    const XMPTemporalMetadataInfo marker("name", "comment", 0, 0, "type", "location", "target",
                                         "cue", params, "speaker", "0.5");
    RecordTimeTexts texts;
    const DMO_MarkerInfo record = RecordFromMarker(marker, 1, 1, "", &texts);
    // Compares addresses, not content: the record borrows the marker's text, so it is valid no
    // longer than the marker it came from.
    EXPECT_EQ(record.namePtr, marker.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name));
    EXPECT_EQ(Text(record.namePtr, record.nameLen), "name");
    EXPECT_EQ(Text(record.commentPtr, record.commentLen), "comment");
    EXPECT_EQ(Text(record.locationPtr, record.locationLen), "location");
    EXPECT_EQ(Text(record.targetPtr, record.targetLen), "target");
    EXPECT_EQ(Text(record.cuePointTypePtr, record.cuePointTypeLen), "cue");
    EXPECT_EQ(Text(record.speakerPtr, record.speakerLen), "speaker");
    EXPECT_EQ(Text(record.probabilityPtr, record.probabilityLen), "0.5");
    ASSERT_EQ(record.cuePointEntries.size(), 2u);
    // Cue point texts are borrowed from the marker's own parameter list too, not from the vector
    // that was passed to its constructor.
    EXPECT_EQ(record.cuePointEntries[0].keyPtr, marker.GetCuePointParamList()[0].GetKeyPtr());
    EXPECT_EQ(Text(record.cuePointEntries[1].keyPtr, record.cuePointEntries[1].keyLen), "key2");
    EXPECT_EQ(record.cuePointEntries[1].valueLen, 0u);

    // Time texts are generated rather than borrowed from the marker, so without a holder the
    // record would have nowhere to point for them, and the call refuses.
    ExpectXmpError([&] { RecordFromMarker(marker, 1, 1, "", nullptr); }, kXMPErr_BadParam,
                   "RecordFromMarker: null time-text holder");
}

} // namespace
} // namespace orvtemporalxmp::detail
