/*
 * Checks the bulk conversion between flat marker records and the markers array of an XMP object,
 * in both directions. A record refers to its texts by pointer and length and owns none of them:
 * when writing they lie in a test's own strings, when reading in the object's nodes, so the owner
 * must outlive the use of the record. Cue-point entries pass through two callbacks, Append for
 * reading and Entries for writing. Each test starts from an object with one track and checks the
 * outcome through path calls or directly in the node tree, where sharing and failed writes can be
 * seen.
 */
#include "support/expect_xmp_error.h"
#include "xmp/marker_records.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using detail::BulkReadMarkers;
using detail::BulkWriteMarkers;
using detail::DMO_CuePointEntry;
using detail::DMO_MarkerInfo;
using test::ExpectXmpError;

// The array itself does not exist in a fresh track; the first append or bulk write to this path
// creates it.
constexpr const char* kMarkers = "Tracks[1]/xmpDM:markers";

// Callback for reading: makes room for `count` more entries and returns the start of the record's
// whole list. That is also the first new entry when the record had none before, as holds for the
// records read into here. Growing the list can move it, so earlier pointers into it must not be
// kept.
DMO_CuePointEntry* Append(DMO_MarkerInfo* record, std::size_t count) {
    record->cuePointEntries.resize(record->cuePointEntries.size() + count);
    return record->cuePointEntries.data();
}

// Callback for writing: `count` is set in each case, but `first` is left alone when there are no
// entries, so a caller has to look at the count before using the pointer.
void Entries(const DMO_MarkerInfo* record, const DMO_CuePointEntry** first, std::size_t* count) {
    *count = record->cuePointEntries.size();
    if (*count != 0) {
        *first = record->cuePointEntries.data();
    }
}

// A null pointer stands for an absent field and gets a text of its own, so that a comparison can
// tell it from a field that is present and empty.
std::string Text(const char* pointer, std::size_t length) {
    return pointer == nullptr ? "<null>" : std::string(pointer, length);
}

// Stores the address of the characters and makes no copy. The string must stay alive, unmoved and
// unchanged for as long as the record is used.
void Point(const std::string& text, const char** pointer, std::size_t* length) {
    *pointer = text.data();
    *length = text.size();
}

// Appending to a path that does not exist yet creates Tracks as an unordered array, and its one
// item is an empty struct. Without that item the later "Tracks[1]" paths would lead nowhere.
SXMPMeta WithTrack() {
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    return meta;
}

// A track whose markers are named "a", "b" and "c", with no other field.
SXMPMeta WithMarkersABC() {
    // The first append creates the ordered array and the later ones extend it. Each name goes to
    // last(), the item just added, which gives the markers the order a, b, c.
    SXMPMeta meta = WithTrack();
    for (const char* name : {"a", "b", "c"}) {
        meta.AppendArrayItem(kXMP_NS_DM, kMarkers, kXMP_PropArrayIsOrdered, nullptr,
                             kXMP_PropValueIsStruct);
        meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[last()]", kXMP_NS_DM, "name",
                            name);
    }
    return meta;
}

TEST(MarkerRecords, WriteThenReadRoundTripsEveryField) {
    // Ten different texts, one per text field, so that a mix-up between two fields cannot go
    // unnoticed.
    const std::string texts[] = {"10",     "5",       "comment", "name",    "loc",
                                 "target", "Chapter", "Event",   "speaker", "0.5"};
    DMO_MarkerInfo full;
    Point(texts[0], &full.startTimePtr, &full.startTimeLen);
    Point(texts[1], &full.durationPtr, &full.durationLen);
    Point(texts[2], &full.commentPtr, &full.commentLen);
    Point(texts[3], &full.namePtr, &full.nameLen);
    Point(texts[4], &full.locationPtr, &full.locationLen);
    Point(texts[5], &full.targetPtr, &full.targetLen);
    Point(texts[6], &full.typePtr, &full.typeLen);
    Point(texts[7], &full.cuePointTypePtr, &full.cuePointTypeLen);
    Point(texts[8], &full.speakerPtr, &full.speakerLen);
    Point(texts[9], &full.probabilityPtr, &full.probabilityLen);
    const std::string key = "k";
    const std::string value = "v";
    // The three entries cover the combinations: the first has key and value, the second neither,
    // the third just a value.
    full.cuePointEntries.resize(3);
    Point(key, &full.cuePointEntries[0].keyPtr, &full.cuePointEntries[0].keyLen);
    Point(value, &full.cuePointEntries[0].valuePtr, &full.cuePointEntries[0].valueLen);
    Point(value, &full.cuePointEntries[2].valuePtr, &full.cuePointEntries[2].valueLen);
    DMO_MarkerInfo sparse; // only a start, and a name of length 0 that must not be written
    Point(texts[0], &sparse.startTimePtr, &sparse.startTimeLen);
    sparse.namePtr = "ignored";
    // Copying the records copies their pointers, so both still refer to the strings in `texts`,
    // `key` and `value`.
    const DMO_MarkerInfo records[] = {full, sparse};

    SXMPMeta meta = WithTrack();
    BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, 2, records, Entries);

    // What the XMP holds: an ordered array of structs of named xmpDM fields.
    XMP_OptionBits options = 0;
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DM, kMarkers, nullptr, &options));
    EXPECT_EQ(options, kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered);
    std::string text;
    EXPECT_TRUE(meta.GetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]/xmpDM:cuePointType", &text,
                                 nullptr));
    EXPECT_EQ(text, "Event");
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]/xmpDM:cuePointParams"),
              3);
    EXPECT_TRUE(meta.GetProperty(kXMP_NS_DM,
                                 "Tracks[1]/xmpDM:markers[1]/xmpDM:cuePointParams[1]/xmpDM:key",
                                 &text, nullptr));
    EXPECT_EQ(text, "k");
    // An entry with neither key nor value still takes its place, as an empty struct.
    EXPECT_TRUE(meta.GetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]/xmpDM:cuePointParams[2]",
                                 nullptr, &options));
    EXPECT_EQ(options, kXMP_PropValueIsStruct);
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[2]/xmpDM:name"));
    EXPECT_FALSE(
        meta.PropertyExists(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[2]/xmpDM:cuePointParams"));

    std::vector<DMO_MarkerInfo> read(2);
    // The count goes both ways: the caller puts in the room it has, and the call puts back the
    // number of records filled.
    std::size_t count = read.size();
    ASSERT_TRUE(BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, &count, read.data(), Append));
    ASSERT_EQ(count, 2u);
    const DMO_MarkerInfo& back = read[0];
    EXPECT_EQ(Text(back.startTimePtr, back.startTimeLen), "10");
    EXPECT_EQ(Text(back.durationPtr, back.durationLen), "5");
    EXPECT_EQ(Text(back.commentPtr, back.commentLen), "comment");
    EXPECT_EQ(Text(back.namePtr, back.nameLen), "name");
    EXPECT_EQ(Text(back.locationPtr, back.locationLen), "loc");
    EXPECT_EQ(Text(back.targetPtr, back.targetLen), "target");
    EXPECT_EQ(Text(back.typePtr, back.typeLen), "Chapter");
    EXPECT_EQ(Text(back.cuePointTypePtr, back.cuePointTypeLen), "Event");
    EXPECT_EQ(Text(back.speakerPtr, back.speakerLen), "speaker");
    EXPECT_EQ(Text(back.probabilityPtr, back.probabilityLen), "0.5");
    ASSERT_EQ(back.cuePointEntries.size(), 3u);
    EXPECT_STREQ(back.cuePointEntries[0].keyPtr, "k"); // NUL-terminated
    EXPECT_STREQ(back.cuePointEntries[0].valuePtr, "v");
    // The missing halves come back as null with length 0, and the empty second entry keeps the
    // third at its own index.
    EXPECT_EQ(back.cuePointEntries[1].keyPtr, nullptr);
    EXPECT_EQ(back.cuePointEntries[1].valueLen, 0u);
    EXPECT_EQ(back.cuePointEntries[2].keyPtr, nullptr);
    EXPECT_STREQ(back.cuePointEntries[2].valuePtr, "v");

    const DMO_MarkerInfo& second = read[1];
    EXPECT_EQ(Text(second.startTimePtr, second.startTimeLen), "10");
    // The name had a pointer but length 0 when written, so no field was made, and reading yields
    // null and not the old pointer.
    EXPECT_EQ(second.namePtr, nullptr);
    EXPECT_EQ(second.durationPtr, nullptr);
    EXPECT_TRUE(second.cuePointEntries.empty());

    // The texts are the object's own strings, not copies.
    const detail::XmpNode& marker =
        *detail::MetaAccess::Object(meta).root->children[0]->children[0]->children[0]->children[0];
    // The chain above goes from the root through Tracks, its item and the markers array to the
    // first marker, whose first child is the start time. Comparing addresses proves that no copy
    // was made, so a record is good only while that node lives unchanged.
    EXPECT_EQ(back.startTimePtr, marker.children[0]->value.data());
    detail::ReleaseBulkOutput(0);
}

TEST(MarkerRecords, ReadFillsAtMostTheRoomGivenAndSkipsForeignFields) {
    SXMPMeta meta = WithMarkersABC();
    // A field of another namespace with a marker field's name, and a composite where a text
    // belongs, are not marker fields.
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]", kXMP_NS_DC, "comment", "dc");
    // Setting a field below target makes target a struct, which has no text for the record to
    // point to.
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]/xmpDM:target", kXMP_NS_DM, "x",
                        "y");

    // There are three markers but room for two: the read succeeds, fills two records and does not
    // report the third.
    std::vector<DMO_MarkerInfo> read(2);
    std::size_t count = read.size();
    ASSERT_TRUE(BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, &count, read.data(), Append));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(Text(read[1].namePtr, read[1].nameLen), "b");
    EXPECT_EQ(read[0].commentPtr, nullptr);
    EXPECT_EQ(read[0].targetPtr, nullptr);

    // A path that leads to no array returns false and sets the count to 0. The null list does not
    // matter here even though the count asks for four records.
    count = 4;
    EXPECT_FALSE(
        BulkReadMarkers(meta, kXMP_NS_DM, "Tracks[2]/xmpDM:markers", &count, nullptr, Append));
    EXPECT_EQ(count, 0u);
    // With room for 0 records a null list is allowed, and the result is true because the array
    // exists.
    count = 0;
    EXPECT_TRUE(BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, &count, nullptr, Append));
}

TEST(MarkerRecords, ReadFromAStartTakesTheItemsFromThereOn) {
    SXMPMeta meta = WithMarkersABC();
    // This makes a fourth item that is not a struct. The options can be 0 because the array exists
    // already.
    meta.AppendArrayItem(kXMP_NS_DM, kMarkers, 0, "a simple item");

    // A window that stops short of the bad fourth item reads, and one that reaches it names the
    // item by its place in the whole array.
    std::vector<DMO_MarkerInfo> read(2);
    std::size_t count = read.size();
    // The start counts from 0, so 1 with room for two takes the second and third items, b and c,
    // and does not touch the fourth.
    ASSERT_TRUE(BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, 1, &count, read.data(), Append));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(Text(read[0].namePtr, read[0].nameLen), "b");
    EXPECT_EQ(Text(read[1].namePtr, read[1].nameLen), "c");
    count = read.size();
    // Start 2 with room for two covers the items at 2 and 3. The message counts from 1 over the
    // whole array, so the item at 3 is named as marker 4.
    ExpectXmpError(
        [&] { BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, 2, &count, read.data(), Append); },
        kXMPErr_BadXMP, "Marker 4 is not a struct in path 'xmpDM:Tracks[1]/xmpDM:markers'");
    // At or past the end nothing is filled, and no record list is needed.
    for (const std::size_t start : {std::size_t{4}, std::size_t{9}}) {
        // The count is set again in each round because the call before it left 0 there. Start 4 is
        // exactly the length of the array, and 9 lies beyond it.
        count = read.size();
        EXPECT_TRUE(BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, start, &count, nullptr, Append));
        EXPECT_EQ(count, 0u);
    }
}

// Records made a window at a time give the same array as all of them at once, across windows
// of any size the source chooses to fill.
TEST(MarkerRecords, WindowedWriteMatchesTheWholeWrite) {
    constexpr std::size_t kCount = 1200;
    std::vector<std::string> names;
    std::vector<DMO_MarkerInfo> records(kCount);
    const std::string key = "k";
    for (std::size_t k = 0; k < kCount; ++k) {
        names.push_back("m" + std::to_string(k));
    }
    // This needs a loop of its own: while names are still being added, the vector can grow and
    // move its strings, which would leave pointers taken earlier dangling.
    for (std::size_t k = 0; k < kCount; ++k) {
        Point(names[k], &records[k].namePtr, &records[k].nameLen);
        // The comments cycle through seven texts, so values repeat across the array but not
        // between neighbours. Every third record also has one cue-point entry, beginning with
        // record 0.
        Point(names[k % 7], &records[k].commentPtr, &records[k].commentLen);
        if (k % 3 == 0) {
            records[k].cuePointEntries.resize(1);
            Point(key, &records[k].cuePointEntries[0].keyPtr,
                  &records[k].cuePointEntries[0].keyLen);
        }
    }
    SXMPMeta whole = WithTrack();
    BulkWriteMarkers(whole, kXMP_NS_DM, kMarkers, kCount, records.data(), Entries);

    // A source that hands over at most 100 records a call.
    std::size_t next = 0;
    // Copies from where the last call stopped, since `next` lives outside the lambda. It stops at
    // the room offered, at 100 records or at the end of the list, whichever comes first, so 1200
    // records take at least 12 calls.
    const detail::FillMarkerRecordsProc fill = [&](DMO_MarkerInfo* first, std::size_t room) {
        std::size_t filled = 0;
        for (; filled < room && filled < 100 && next < kCount; ++filled, ++next) {
            first[filled] = records[next];
        }
        return filled;
    };
    SXMPMeta windowed = WithTrack();
    BulkWriteMarkers(windowed, kXMP_NS_DM, kMarkers, kCount, fill, Entries);

    std::string wholeText;
    std::string windowedText;
    whole.SerializeToString(&wholeText, 0);
    windowed.SerializeToString(&windowedText, 0);
    // Comparing the serialized texts covers each field and the order of the markers in one step.
    EXPECT_EQ(windowedText, wholeText);
    EXPECT_EQ(windowed.CountArrayItems(kXMP_NS_DM, kMarkers), static_cast<int>(kCount));
}

TEST(MarkerRecords, WindowedWriteThatRunsShortLeavesTheObjectUnchanged) {
    SXMPMeta meta = WithTrack();
    meta.AppendArrayItem(kXMP_NS_DM, kMarkers, kXMP_PropArrayIsOrdered, "kept");
    const std::string start = "1";
    std::size_t calls = 0;
    const detail::FillMarkerRecordsProc fill = [&](DMO_MarkerInfo* first, std::size_t) {
        // The first call supplies one record and the next none, although three were announced.
        // Returning 0 before the announced number is reached is what makes the write give up.
        if (calls++ != 0) {
            return std::size_t{0};
        }
        Point(start, &first->startTimePtr, &first->startTimeLen);
        return std::size_t{1};
    };
    ExpectXmpError([&] { BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, 3, fill, Entries); },
                   kXMPErr_BadParam, "Fewer marker records than counted");
    // One record had already been handed over when the write failed, so this shows that the old
    // array is not replaced until the records are complete.
    std::string item;
    EXPECT_TRUE(meta.GetArrayItem(kXMP_NS_DM, kMarkers, 1, &item, nullptr));
    EXPECT_EQ(item, "kept");
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DM, kMarkers), 1);
}

TEST(MarkerRecords, WriteReplacesTheArrayAndMayReadFromIt) {
    SXMPMeta meta = WithTrack();
    // The path first holds a simple text, and the bulk write must turn it into an array instead of
    // refusing it.
    meta.SetProperty(kXMP_NS_DM, kMarkers, "not an array yet");
    const std::string start = "1";
    DMO_MarkerInfo record;
    Point(start, &record.startTimePtr, &record.startTimeLen);
    BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, 1, &record, Entries);
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DM, kMarkers), 1);

    // Records read from the array are written back over it: the texts must survive.
    std::vector<DMO_MarkerInfo> read(1);
    std::size_t count = 1;
    BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, &count, read.data(), Append);
    // The copy has the same pointers, so both records now refer to one start time inside the array
    // that the next line replaces. The old nodes therefore have to last until the texts have been
    // taken over.
    read.push_back(read[0]);
    BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, read.size(), read.data(), Entries);
    std::string value;
    EXPECT_TRUE(meta.GetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[2]/xmpDM:startTime", &value,
                                 nullptr));
    EXPECT_EQ(value, "1");

    // A clone made before a write keeps the old array.
    SXMPMeta before = meta.Clone();
    // A count of 0 empties the array, and the record list may then be null.
    BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, 0, nullptr, Entries);
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DM, kMarkers), 0);
    EXPECT_EQ(before.CountArrayItems(kXMP_NS_DM, kMarkers), 2);

    // A text read from a marker can replace the very array it lives in.
    SXMPMeta alone = before.Clone();
    before.EraseAll(); // the markers now have one owner, and replacing them frees them
    // `read` has two elements by now, but the count limits the read to the first, whose pointers
    // are replaced by ones into `alone`.
    count = 1;
    ASSERT_TRUE(BulkReadMarkers(alone, kXMP_NS_DM, kMarkers, &count, read.data(), Append));
    // The argument points into a node that this very call frees, so the text has to be copied
    // before the old array is let go.
    alone.SetProperty(kXMP_NS_DM, kMarkers, read[0].startTimePtr);
    alone.GetProperty(kXMP_NS_DM, kMarkers, &value, nullptr);
    EXPECT_EQ(value, "1");
}

TEST(MarkerRecords, RepeatedValuesShareANodeThatWritesDoNotLeakThrough) {
    const std::string duration = "25";
    DMO_MarkerInfo records[2];
    for (DMO_MarkerInfo& record : records) {
        Point(duration, &record.durationPtr, &record.durationLen);
    }
    SXMPMeta meta = WithTrack();
    BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, 2, records, Entries);
    const auto& markers =
        detail::MetaAccess::Object(meta).root->children[0]->children[0]->children[0]->children;
    // Duration is the one field written, so it is child 0 of both markers. This compares the node
    // pointers and not the values: the two equal durations must be one node.
    EXPECT_EQ(markers[0]->children[0], markers[1]->children[0]);

    // Changing a shared node has to give the first marker a node of its own; otherwise the second
    // marker would read 50 as well.
    meta.SetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]/xmpDM:duration", "50");
    std::string value;
    meta.GetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[2]/xmpDM:duration", &value, nullptr);
    EXPECT_EQ(value, "25");
    meta.GetProperty(kXMP_NS_DM, "Tracks[1]/xmpDM:markers[1]/xmpDM:duration", &value, nullptr);
    EXPECT_EQ(value, "50");
}

// Parameters equal to the previous marker's are one shared array; anything that differs (a
// value, a missing key, a key that is the other's value, one entry more) is an array of its own
// and reads back as written.
TEST(MarkerRecords, EqualCuePointParamsShareOneArray) {
    // `second` holds the entries of the second marker, set against the fixed `first` list, and
    // `shared` tells whether both markers must end up with the same array node.
    struct Case {
        const char* name;
        std::vector<DMO_CuePointEntry> second;
        bool shared;
    };
    // The pointers go to string literals, which live for the whole program. An empty literal gives
    // a pointer that is not null with length 0, which a write treats as absent.
    const auto entry = [](const char* key, const char* value) {
        return DMO_CuePointEntry{key, std::strlen(key), value, std::strlen(value)};
    };
    const std::vector<DMO_CuePointEntry> first{entry("k", "v"), entry("a", "")};
    // The moved key keeps the same characters but puts "a" in the value, so a comparison that ran
    // keys and values together would wrongly find it equal. The cases with one entry more or less
    // catch a comparison that stops at the shorter list.
    const Case cases[] = {
        {"equal", {entry("k", "v"), entry("a", "")}, true},
        {"other value", {entry("k", "w"), entry("a", "")}, false},
        {"key moved to value", {entry("k", "v"), entry("", "a")}, false},
        {"one entry more", {entry("k", "v"), entry("a", ""), entry("k", "v")}, false},
        {"one entry less", {entry("k", "v")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DMO_MarkerInfo records[2];
        records[0].cuePointEntries = first;
        records[1].cuePointEntries = c.second;
        SXMPMeta meta = WithTrack();
        BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, 2, records, Entries);
        const auto& markers =
            detail::MetaAccess::Object(meta).root->children[0]->children[0]->children[0]->children;
        // The records set nothing but cue-point entries, so the last child of each marker is its
        // parameter array. The pointers are equal just when the array is shared.
        EXPECT_EQ(markers[0]->children.back() == markers[1]->children.back(), c.shared);

        std::vector<DMO_MarkerInfo> read(2);
        std::size_t count = 2;
        ASSERT_TRUE(BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, &count, read.data(), Append));
        ASSERT_EQ(read[1].cuePointEntries.size(), c.second.size());
        for (std::size_t i = 0; i < c.second.size(); ++i) {
            // Empty keys and values were not written and read back as null, so the expected side
            // turns length 0 into null as well before comparing.
            EXPECT_EQ(
                Text(read[1].cuePointEntries[i].keyPtr, read[1].cuePointEntries[i].keyLen),
                Text(c.second[i].keyLen != 0 ? c.second[i].keyPtr : nullptr, c.second[i].keyLen));
            EXPECT_EQ(
                Text(read[1].cuePointEntries[i].valuePtr, read[1].cuePointEntries[i].valueLen),
                Text(c.second[i].valueLen != 0 ? c.second[i].valuePtr : nullptr,
                     c.second[i].valueLen));
        }
    }
}

// Marker 1 is a struct and marker 2 a simple text, next to a simple trackName, which together give
// the refusals below something to meet.
TEST(MarkerRecords, RefusesWhatIsNotAnArrayOfStructs) {
    SXMPMeta meta = WithTrack();
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "T");
    meta.AppendArrayItem(kXMP_NS_DM, kMarkers, kXMP_PropArrayIsOrdered, nullptr,
                         kXMP_PropValueIsStruct);
    meta.AppendArrayItem(kXMP_NS_DM, kMarkers, 0, "a simple item");
    std::vector<DMO_MarkerInfo> read(2);
    std::size_t count = 2;
    DMO_MarkerInfo record;
    ExpectXmpError(
        [&] { BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, &count, read.data(), Append); },
        kXMPErr_BadXMP, "Marker 2 is not a struct in path 'xmpDM:Tracks[1]/xmpDM:markers'");
    EXPECT_TRUE(read[0].cuePointEntries.empty());
    // A refused read leaves the count as it was. The later calls in this test use the same
    // variable again as their room of two.
    EXPECT_EQ(count, 2u);
    ExpectXmpError(
        [&] {
            BulkReadMarkers(meta, kXMP_NS_DM, "Tracks[1]/xmpDM:trackName", &count, read.data(),
                            Append);
        },
        kXMPErr_BadXPath, "Markers are not an array in path 'xmpDM:Tracks[1]/xmpDM:trackName'");
    ExpectXmpError(
        [&] { BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, nullptr, read.data(), Append); },
        kXMPErr_BadParam, "Null marker record count");
    // The refusal depends on the count, which is still 2 here; with a count of 0 a null list would
    // be accepted.
    ExpectXmpError([&] { BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, &count, nullptr, Append); },
                   kXMPErr_BadParam, "Null marker record list");
    ExpectXmpError([&] { BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, 1, nullptr, Entries); },
                   kXMPErr_BadParam, "Null marker record list");
    // The record has no cue-point entries, yet a null callback is still refused.
    ExpectXmpError([&] { BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, 1, &record, nullptr); },
                   kXMPErr_BadParam, "Null cue-point entry callback");
    ExpectXmpError(
        [&] { BulkWriteMarkers(meta, kXMP_NS_DM, "Tracks[1]/?xmpDM:q", 1, &record, Entries); },
        kXMPErr_BadXPath, "Markers cannot be a qualifier in path 'xmpDM:Tracks[1]/?xmpDM:q'");
    // trackName is a simple value, so a field below it cannot be created, and the write must not
    // turn it into a struct to make room.
    ExpectXmpError(
        [&] {
            BulkWriteMarkers(meta, kXMP_NS_DM, "Tracks[1]/xmpDM:trackName/xmpDM:m", 1, &record,
                             Entries);
        },
        kXMPErr_BadXPath,
        "Field step on a node that is not a struct in path "
        "'xmpDM:Tracks[1]/xmpDM:trackName/xmpDM:m'");
    // After the refused writes the array still has its two items, the simple one included.
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DM, kMarkers), 2);
}

} // namespace
} // namespace orvtemporalxmp
