/*
 * Exercises the ingredient list of XMPDocOpsTemporal from adding records to reading them back.
 * Records go in either as part strings or as tick spans, and the iterators show what the document
 * holds in memory. PrepareForSave then writes that list into the bound metadata, so tests of the
 * stored Ingredients and Pantry arrays call it before looking there. Other tests load items
 * through OpenXMP, remove them by position or index, or expect an error. Each test builds its own
 * documents, so no records carry over between tests.
 */
#include "document/document_fixture.h"
#include "support/expect_xmp_error.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using document_fixture::BoundDoc;
using document_fixture::PantryIDs;
using test::ExpectXmpError;

// Spans below are multiples of this, so a duration of 10 * kSec shows up as "d10" in a part
// string.
constexpr std::int64_t kSec = kTicksPerSecond;
// Passed as a duration, this leaves the span without an end: a start of 5 s gives "time:5" with no
// "d" part.
constexpr std::int64_t kOpen = TIME_UNSPECIFIED;

// Goes with kXMPErr_BadObject, the code expected when a document has no metadata object yet.
constexpr const char* kUnbound = "XMPDocOpsTemporal: the document is not bound to a metadata "
                                 "object (call NewXMP or OpenXMP first)";
// Goes with kXMPErr_BadParam when the end position is passed, whether the list is empty or not.
constexpr const char* kBadPosition =
    "XMPDocOpsTemporal::RemoveIngredient: the position does not name an ingredient of this "
    "document (end position or a position of another list)";

// A null instanceID leaves the property out altogether, which is how a test gets an ingredient
// that has no identity of its own.
SXMPMeta Ingredient(const char* instanceID) {
    SXMPMeta meta;
    if (instanceID != nullptr) {
        meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", instanceID);
    }
    return meta;
}

// Copies the records in list order, so the result stays usable after the document removes or
// clears them. On the way it checks that the key each entry is filed under equals the key stored
// in the record. The document must be bound, because both iterator calls refuse an unbound one.
std::vector<XMP_internalIngredient> Records(XMPDocOpsTemporal& doc) {
    std::vector<XMP_internalIngredient> records;
    for (auto it = doc.IngredientListIteratorBegin(); it != doc.IngredientListIteratorEnd(); ++it) {
        EXPECT_EQ(it->first, it->second.m_IngredientKey);
        records.push_back(it->second);
    }
    return records;
}

// Reads one field of a saved ingredient; item counts from 1, as XMP array indexes do. The result
// tells whether the field exists, so a field that was not written can be told from one holding an
// empty text.
bool ItemField(const SXMPMeta& meta, int item, const char* field, std::string* value) {
    return meta.GetStructField(kXMP_NS_XMP_MM,
                               ("Ingredients[" + std::to_string(item) + "]").c_str(),
                               kXMP_NS_XMP_ResourceRef, field, value, nullptr);
}

// ---- Keys and the pantry entry of an instance ID -------------------------------------------

TEST(IngredientList, EqualKeysKeepTheirOrderAndShareOnePantryEntryUntilTheLastGoes) {
    // The key joins the instance ID and the time of the to-part, so two placements of one
    // ingredient at the same time get equal keys and must both be kept.
    BoundDoc d;
    const SXMPMeta a = Ingredient("xmp.iid:a");
    d.doc.AddIngredientXMP(a, "time:5d2", "time:0d2", "", "", "", "", "", "", "", "");
    // The optional texts are null here and empty in the call above; both forms are accepted.
    d.doc.AddIngredientXMP(a, "time:5d2", "time:1d2", nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr);

    const auto records = Records(d.doc);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].m_IngredientKey, "xmp.iid:a/time:5d2");
    EXPECT_EQ(records[1].m_IngredientKey, "xmp.iid:a/time:5d2");
    // With equal keys, the from-parts are what tell the two records apart and show that they stay
    // in the order they were added.
    EXPECT_EQ(records[0].m_fromPart, "time:0d2");
    EXPECT_EQ(records[1].m_fromPart, "time:1d2");
    d.doc.PrepareForSave("video/mp4");
    EXPECT_EQ(PantryIDs(d.meta), std::vector<std::string>{"xmp.iid:a"});

    // One record still refers to xmp.iid:a after this, so its pantry entry has to survive the next
    // save.
    d.doc.RemoveIngredient(d.doc.IngredientListIteratorBegin());
    d.doc.PrepareForSave("video/mp4");
    EXPECT_EQ(PantryIDs(d.meta), std::vector<std::string>{"xmp.iid:a"});
    EXPECT_EQ(d.meta.CountArrayItems(kXMP_NS_XMP_MM, "Ingredients"), 1);

    // This drops the last reference. The save must then remove both arrays themselves, not leave
    // them behind empty.
    d.doc.RemoveIngredient(d.doc.IngredientListIteratorBegin());
    d.doc.PrepareForSave("video/mp4");
    EXPECT_FALSE(d.meta.PropertyExists(kXMP_NS_XMP_MM, "Pantry"));
    EXPECT_FALSE(d.meta.PropertyExists(kXMP_NS_XMP_MM, "Ingredients"));
}

// The generated ID has to agree in three places: the record, its key and the pantry entry.
// Otherwise the saved record would point at an ingredient that cannot be found.
TEST(IngredientList, AnIngredientWithoutInstanceIDGetsAFreshOneInTheCopyOnly) {
    BoundDoc d;
    const SXMPMeta anonymous = Ingredient(nullptr);
    d.doc.AddIngredientXMPTemporal(anonymous, 0, kSec, 0, kSec, nullptr, nullptr, nullptr);

    // The caller's object must still lack the ID after the call.
    EXPECT_FALSE(anonymous.PropertyExists(kXMP_NS_XMP_MM, "InstanceID"));
    const auto records = Records(d.doc);
    ASSERT_EQ(records.size(), 1u);
    const std::string& id = records[0].m_instanceID;
    // rfind with position 0 can match only at the start, so this is a prefix test; the size check
    // below then requires something after the prefix.
    EXPECT_EQ(id.rfind("xmp.iid:", 0), 0u) << id;
    EXPECT_GT(id.size(), std::string("xmp.iid:").size());
    EXPECT_EQ(records[0].m_IngredientKey, id + "/time:0d1");
    d.doc.PrepareForSave("video/mp4");
    EXPECT_EQ(PantryIDs(d.meta), std::vector<std::string>{id});
}

// ---- Texts of a record ---------------------------------------------------------------------

TEST(IngredientList, EmptyTextsComeFromTheIngredientAndMissingOnesAreNotWritten) {
    // The source has its own value for several texts, while the call passes some texts, leaves
    // some empty and gives null for others. That separates the three outcomes: the caller's text,
    // the ingredient's own, or nothing.
    BoundDoc d;
    SXMPMeta source = Ingredient("xmp.iid:src");
    source.SetProperty(kXMP_NS_XMP_MM, "DocumentID", "xmp.did:src");
    source.SetProperty(kXMP_NS_XMP_MM, "Manager", "own-manager");
    source.SetProperty(kXMP_NS_XMP_MM, "partMapping", "own-mapping");
    source.SetProperty(kXMP_NS_XMP_MM, "filePath", "own/path");
    source.SetProperty(kXMP_NS_XMP_MM, "fileModTime", "2001-02-03");
    d.doc.AddIngredientXMP(source, "/to", "/from", "given-form", nullptr, "given/path", "", "",
                           nullptr, "", "inch");

    const auto records = Records(d.doc);
    ASSERT_EQ(records.size(), 1u);
    const XMP_internalIngredient& r = records[0];
    // The to-part "/to" holds no time, so the time in the key falls back to "time:0".
    EXPECT_EQ(r.m_IngredientKey, "xmp.iid:src/time:0");
    EXPECT_EQ(r.m_instanceID, "xmp.iid:src");
    EXPECT_EQ(r.m_documentID, "xmp.did:src");
    EXPECT_EQ(r.m_manager, "own-manager");
    EXPECT_EQ(r.m_partMapping, "own-mapping");
    EXPECT_EQ(r.m_linkForm, "given-form");
    EXPECT_EQ(r.m_URI_filePath, "given/path");       // the caller's text wins
    EXPECT_EQ(r.m_URI_lastModifyDate, "2001-02-03"); // from fileModTime
    EXPECT_EQ(r.m_placedResolutionUnit, "inch");
    EXPECT_EQ(r.m_versionID, "");
    EXPECT_EQ(r.m_fromPart, "/from");
    EXPECT_EQ(r.m_toPart, "/to");
    EXPECT_EQ(r.m_maskMarkers, "None");

    d.doc.PrepareForSave("video/mp4");
    std::string value;
    EXPECT_TRUE(ItemField(d.meta, 1, "manager", &value));
    EXPECT_EQ(value, "own-manager");
    // Neither the call nor the source supplies these two, so the saved item has no such field at
    // all, not an empty one.
    EXPECT_FALSE(ItemField(d.meta, 1, "versionID", &value));
    EXPECT_FALSE(ItemField(d.meta, 1, "linkCategory", &value));
}

// A negative duration is turned into a forward span that starts at start + duration: 20 s and -10
// s become 10 s for 10 s, "time:10d10". Each turned span flips the direction once, so turning both
// the to-span and the from-span leaves the mapping as it was.
TEST(IngredientListTemporal, NegativeDurationsTurnTheSpanAndFlipTheMapping) {
    struct Case {
        const char* note;
        const char* mapping; // passed as given, null included
        std::int64_t toStart, toDuration, fromStart, fromDuration;
        const char* expectedTo;
        const char* expectedFrom;
        const char* expectedMapping;
    };
    // An empty mapping stays empty while nothing is turned, but counts as linear once a flip is
    // needed. A mapping other than the two linear ones is kept, although its span is still turned.
    const Case cases[] = {
        {"null is linear", nullptr, 0, 10 * kSec, 0, 10 * kSec, "time:0d10", "time:0d10", "linear"},
        {"empty stays empty", "", 0, 10 * kSec, 0, 10 * kSec, "time:0d10", "time:0d10", ""},
        {"open to-duration", nullptr, 5 * kSec, kOpen, 0, 10 * kSec, "time:5", "time:0d10",
         "linear"},
        // to-start 20 s, to-duration -10 s: the placement is 10 s to 20 s, read backwards.
        {"negative to, null", nullptr, 20 * kSec, -10 * kSec, 0, 10 * kSec, "time:10d10",
         "time:0d10", "linear-reversed"},
        {"negative to, empty", "", 20 * kSec, -10 * kSec, 0, 10 * kSec, "time:10d10", "time:0d10",
         "linear-reversed"},
        {"negative to, linear", "linear", 20 * kSec, -10 * kSec, 0, 10 * kSec, "time:10d10",
         "time:0d10", "linear-reversed"},
        {"negative to, reversed", "linear-reversed", 20 * kSec, -10 * kSec, 0, 10 * kSec,
         "time:10d10", "time:0d10", "linear"},
        {"negative from", nullptr, 0, 10 * kSec, 10 * kSec, -10 * kSec, "time:0d10", "time:0d10",
         "linear-reversed"},
        {"both negative, null", nullptr, 20 * kSec, -10 * kSec, 10 * kSec, -10 * kSec, "time:10d10",
         "time:0d10", "linear"},
        {"both negative, reversed", "linear-reversed", 20 * kSec, -10 * kSec, 10 * kSec, -10 * kSec,
         "time:10d10", "time:0d10", "linear-reversed"},
        {"other mappings keep", "stretch", 20 * kSec, -10 * kSec, 0, 10 * kSec, "time:10d10",
         "time:0d10", "stretch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // A new document for each case keeps the record count at one, so records[0] is the case's
        // own record.
        BoundDoc d;
        d.doc.AddIngredientXMPTemporal(Ingredient("xmp.iid:t"), c.toStart, c.toDuration,
                                       c.fromStart, c.fromDuration, nullptr, nullptr, c.mapping);
        const auto records = Records(d.doc);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].m_toPart, c.expectedTo);
        EXPECT_EQ(records[0].m_fromPart, c.expectedFrom);
        EXPECT_EQ(records[0].m_partMapping, c.expectedMapping);
    }
}

// The ingredients in the table above have no partMapping, which is why an empty mapping stays
// empty there. Here the source has one, and it fills the gap.
TEST(IngredientListTemporal, AnEmptyMappingFallsBackToTheIngredientsOwn) {
    BoundDoc d;
    SXMPMeta source = Ingredient("xmp.iid:t");
    source.SetProperty(kXMP_NS_XMP_MM, "partMapping", "own-mapping");
    d.doc.AddIngredientXMPTemporal(source, 0, kSec, 0, kSec, "", "", "");
    EXPECT_EQ(d.doc.IngredientListIteratorBegin()->second.m_partMapping, "own-mapping");
}

TEST(IngredientListTemporal, RatesShapeThePartStringsAndTheMaskFlagIsStored) {
    BoundDoc d;
    // Each time is followed by its rate as two numbers. At 24 over 1, a start of 1 s becomes frame
    // 24 and a duration of 2 s becomes 48 frames, giving "time:24f24d48f24"; the open
    // from-duration leaves just "time:24f24".
    d.doc.AddIngredientXMPTemporal(Ingredient("xmp.iid:r"), kSec, 24, 1, 2 * kSec, 24, 1, kSec, 24,
                                   1, kOpen, 24, 1, "file.mov", nullptr, "linear", true);
    d.doc.AddIngredientXMPTemporal(Ingredient("xmp.iid:s"), 0, 1, 1, kSec, 1, 1, 0, 1, 1, kSec, 1,
                                   1, nullptr, "date", nullptr, false);
    const auto records = Records(d.doc);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].m_toPart, "time:24f24d48f24");
    EXPECT_EQ(records[0].m_fromPart, "time:24f24");
    // The key gives the same span in seconds, not frames, so its text does not depend on the rate
    // used in the part string.
    EXPECT_EQ(records[0].m_IngredientKey, "xmp.iid:r/time:1d2");
    EXPECT_EQ(records[0].m_maskMarkers, "All");
    EXPECT_EQ(records[0].m_URI_filePath, "file.mov");
    EXPECT_EQ(records[1].m_maskMarkers, "None");
    EXPECT_EQ(records[1].m_URI_lastModifyDate, "date");
    EXPECT_EQ(records[1].m_URI_filePath, "");

    d.doc.PrepareForSave("video/mp4");
    std::string mask;
    EXPECT_TRUE(ItemField(d.meta, 1, "maskMarkers", &mask));
    EXPECT_EQ(mask, "All");
}

// ---- Storage -------------------------------------------------------------------------------

TEST(IngredientList, ASavedRecordReadsBackWithTheSameMembersAndKey) {
    // Saves two records, one with every text set and one with next to none, and loads them into a
    // second document. The bare record covers the case where fields left out of the saved item
    // must come back as they were.
    BoundDoc d;
    SXMPMeta source = Ingredient("xmp.iid:full");
    const char* ownProperties[][2] = {
        {"DocumentID", "did"},    {"VersionID", "3"}, {"RenditionClass", "proxy"},
        {"RenditionParams", "p"}, {"Manager", "m"},   {"ManagerVariant", "mv"},
        {"ManageTo", "mt"},       {"ManageUI", "mu"}, {"partMapping", "linear"},
    };
    for (const auto& property : ownProperties) {
        source.SetProperty(kXMP_NS_XMP_MM, property[0], property[1]);
    }
    // The key takes just the time from this to-part: the "/a/" path is dropped, and 24f24 and
    // 48f24 become 1 s and 2 s, hence "time:1d2".
    d.doc.AddIngredientXMP(source, "/a/time:24f24d48f24", "time:1r3", "form", "category", "path",
                           "alternates", "date", "72", "96", "inch");
    d.doc.AddIngredientXMP(Ingredient("xmp.iid:bare"), "", "", nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr);
    d.doc.PrepareForSave("video/mp4");
    const auto written = Records(d.doc);

    // The second document works on a clone, so it loads what was saved without sharing the
    // metadata object of the first.
    SXMPMeta reopenedMeta = d.meta.Clone();
    XMPDocOpsTemporal reopened;
    reopened.OpenXMP(&reopenedMeta, "video/mp4");
    const auto read = Records(reopened);
    // Must stop the test on a mismatch, since the loop below indexes both vectors by the size of
    // one.
    ASSERT_EQ(read.size(), written.size());
    using Member = std::string XMP_internalIngredient::*;
    // Pointers to members let one loop compare all these strings. A new string member of the
    // record is not covered until it is added here; the trace reports a member by its place in
    // this table, counted from 1.
    const Member members[] = {
        &XMP_internalIngredient::m_IngredientKey,
        &XMP_internalIngredient::m_instanceID,
        &XMP_internalIngredient::m_documentID,
        &XMP_internalIngredient::m_versionID,
        &XMP_internalIngredient::m_renditionClass,
        &XMP_internalIngredient::m_renditionParams,
        &XMP_internalIngredient::m_manager,
        &XMP_internalIngredient::m_managerVariant,
        &XMP_internalIngredient::m_manageTo,
        &XMP_internalIngredient::m_manageUI,
        &XMP_internalIngredient::m_fromPart,
        &XMP_internalIngredient::m_toPart,
        &XMP_internalIngredient::m_partMapping,
        &XMP_internalIngredient::m_linkForm,
        &XMP_internalIngredient::m_linkCategory,
        &XMP_internalIngredient::m_URI_filePath,
        &XMP_internalIngredient::m_URI_alternatePaths,
        &XMP_internalIngredient::m_URI_lastModifyDate,
        &XMP_internalIngredient::m_placedXResolution,
        &XMP_internalIngredient::m_placedYResolution,
        &XMP_internalIngredient::m_placedResolutionUnit,
        &XMP_internalIngredient::m_maskMarkers,
    };
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (std::size_t m = 0; m < std::size(members); ++m) {
            SCOPED_TRACE("record " + std::to_string(i) + " member " + std::to_string(m + 1));
            EXPECT_EQ(read[i].*members[m], written[i].*members[m]);
        }
    }
    // The bare record was added second but comes first, because its key sorts lower. Its empty
    // to-part gives "time:0".
    EXPECT_EQ(read[0].m_IngredientKey, "xmp.iid:bare/time:0");
    EXPECT_EQ(read[1].m_IngredientKey, "xmp.iid:full/time:1d2");
    EXPECT_EQ(read[1].m_renditionClass, "proxy");
}

// The items are written straight into the metadata, out of key order, so the order seen after
// OpenXMP comes from loading and not from the array.
TEST(IngredientList, LoadingOrdersRecordsByKeyAndKeepsIncompleteItems) {
    SXMPMeta meta;
    const char* items[][2] = {{"b", "time:1"}, {"a", "time:2"}, {"", ""}, {"a", "time:10"}};
    for (const auto& item : items) {
        // Creates the array on the first pass and appends an empty struct; "[last()]" below then
        // addresses the item just added.
        meta.AppendArrayItem(kXMP_NS_XMP_MM, "Ingredients", kXMP_PropValueIsArray, nullptr,
                             kXMP_PropValueIsStruct);
        if (*item[0] != '\0') {
            meta.SetStructField(kXMP_NS_XMP_MM, "Ingredients[last()]", kXMP_NS_XMP_ResourceRef,
                                "instanceID", item[0]);
            meta.SetStructField(kXMP_NS_XMP_MM, "Ingredients[last()]", kXMP_NS_XMP_ResourceRef,
                                "toPart", item[1]);
        } else {
            // This item has neither instance ID nor to-part, yet it must not be dropped. Its key
            // is the bare "time:0", without an ID or a slash, and so sorts after "a/" and "b/".
            meta.SetStructField(kXMP_NS_XMP_MM, "Ingredients[last()]", kXMP_NS_XMP_ResourceRef,
                                "linkForm", "orphan");
        }
    }
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    std::vector<std::string> keys;
    for (const auto& record : Records(doc)) {
        keys.push_back(record.m_IngredientKey);
    }
    // Byte-wise order: "a/time:10" sorts before "a/time:2".
    EXPECT_EQ(keys, (std::vector<std::string>{"a/time:10", "a/time:2", "b/time:1", "time:0"}));
}

// ---- Removing ------------------------------------------------------------------------------

TEST(IngredientList, RemovingByIndexCountsFromOneAndIgnoresIndexesOutsideTheList) {
    BoundDoc d;
    d.doc.AddIngredientXMPTemporal(Ingredient("xmp.iid:a"), 0, kSec, 0, kSec, "", "", "");
    d.doc.AddIngredientXMPTemporal(Ingredient("xmp.iid:b"), 0, kSec, 0, kSec, "", "", "");
    // With two records the valid indexes are 1 and 2, so these are the values just outside both
    // ends plus a negative one. They are ignored without an error, unlike an end position.
    for (int outside : {0, -1, 3}) {
        d.doc.RemoveIngredient(outside);
    }
    ASSERT_EQ(Records(d.doc).size(), 2u);
    // Index 2 is the last record, xmp.iid:b; the pantry entry of that ID must be gone after the
    // save as well.
    d.doc.RemoveIngredient(2);
    const auto records = Records(d.doc);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_instanceID, "xmp.iid:a");
    d.doc.PrepareForSave("video/mp4");
    EXPECT_EQ(PantryIDs(d.meta), std::vector<std::string>{"xmp.iid:a"});
}

TEST(IngredientList, ClearingThenSavingRemovesBothArrays) {
    BoundDoc d;
    d.doc.AddIngredientXMPTemporal(Ingredient("xmp.iid:a"), 0, kSec, 0, kSec, "", "", "");
    // The first save puts the arrays into the metadata. Without it, their absence at the end would
    // prove nothing about clearing.
    d.doc.PrepareForSave("video/mp4");
    ASSERT_TRUE(d.meta.PropertyExists(kXMP_NS_XMP_MM, "Ingredients"));
    d.doc.ClearIngredients();
    d.doc.PrepareForSave("video/mp4");
    EXPECT_FALSE(d.meta.PropertyExists(kXMP_NS_XMP_MM, "Ingredients"));
    EXPECT_FALSE(d.meta.PropertyExists(kXMP_NS_XMP_MM, "Pantry"));
    EXPECT_EQ(d.doc.IngredientListIteratorBegin(), d.doc.IngredientListIteratorEnd());
}

// ---- Refusals ------------------------------------------------------------------------------

TEST(IngredientList, RefusesNullPartsAndPositionsThatNameNoRecordWithoutChangingAnything) {
    BoundDoc d;
    const SXMPMeta a = Ingredient("xmp.iid:a");
    // On an empty list the begin and end positions are equal, so there is no record to name.
    ExpectXmpError([&] { d.doc.RemoveIngredient(d.doc.IngredientListIteratorEnd()); },
                   kXMPErr_BadParam, kBadPosition);
    d.doc.AddIngredientXMPTemporal(a, 0, kSec, 0, kSec, "", "", "");
    d.doc.PrepareForSave("video/mp4");
    // Taken after a save, so the text already includes the ingredient and its pantry entry.
    const std::string before = [&] {
        std::string rdf;
        d.meta.SerializeToString(&rdf);
        return rdf;
    }();

    // The two parts are required, so null is refused here, while null is accepted for the optional
    // texts that follow them.
    ExpectXmpError(
        [&] { d.doc.AddIngredientXMP(a, nullptr, "time:0", "", "", "", "", "", "", "", ""); },
        kXMPErr_BadParam, "XMPDocOpsTemporal::AddIngredientXMP: null toPart");
    ExpectXmpError(
        [&] { d.doc.AddIngredientXMP(a, "time:0", nullptr, "", "", "", "", "", "", "", ""); },
        kXMPErr_BadParam, "XMPDocOpsTemporal::AddIngredientXMP: null fromPart");
    ExpectXmpError([&] { d.doc.RemoveIngredient(d.doc.IngredientListIteratorEnd()); },
                   kXMPErr_BadParam, kBadPosition);

    // The list in memory and the metadata are checked separately. No save runs after the refused
    // calls, so a difference in the text could come only from those calls.
    EXPECT_EQ(Records(d.doc).size(), 1u);
    std::string after;
    d.meta.SerializeToString(&after);
    EXPECT_EQ(after, before);
}

TEST(IngredientList, EveryOperationRefusesAnUnboundDocument) {
    const SXMPMeta a = Ingredient("xmp.iid:a");
    // Supplies a position for RemoveIngredient, because an unbound document refuses to hand out
    // its own. The expected BadObject also shows that the binding is checked before the position.
    XMPIngredientList otherList;
    // Each entry is one call with otherwise usable arguments, apart from the foreign position, so
    // the missing binding is the reason to refuse. A new public operation on the list needs an
    // entry here to be covered.
    const std::function<void(XMPDocOpsTemporal&)> calls[] = {
        [&](XMPDocOpsTemporal& d) {
            d.AddIngredientXMP(a, "time:0", "time:0", "", "", "", "", "", "", "", "");
        },
        [&](XMPDocOpsTemporal& d) {
            d.AddIngredientXMPTemporal(a, 0, 1, 1, kSec, 1, 1, 0, 1, 1, kSec, 1, 1, "", "", "",
                                       false, true);
        },
        [&](XMPDocOpsTemporal& d) {
            d.AddIngredientXMPTemporal(a, 0, 1, 1, kSec, 1, 1, 0, 1, 1, kSec, 1, 1, "", "", "",
                                       false);
        },
        [&](XMPDocOpsTemporal& d) { d.AddIngredientXMPTemporal(a, 0, kSec, 0, kSec, "", "", ""); },
        [&](XMPDocOpsTemporal& d) { d.RemoveIngredient(otherList.end()); },
        [](XMPDocOpsTemporal& d) { d.RemoveIngredient(1); },
        [](XMPDocOpsTemporal& d) { d.ClearIngredients(); },
        [](XMPDocOpsTemporal& d) { d.IngredientListIteratorBegin(); },
        [](XMPDocOpsTemporal& d) { d.IngredientListIteratorEnd(); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        // Created anew for each call, so that one operation cannot affect the outcome of the next.
        XMPDocOpsTemporal unbound;
        ExpectXmpError([&] { calls[i](unbound); }, kXMPErr_BadObject, kUnbound);
    }
}

} // namespace
} // namespace orvtemporalxmp
