/*
 * Drives XMPDocOpsTemporal the way a host does: bind it to an SXMPMeta with NewXMP or OpenXMP,
 * edit tracks or ingredients, call PrepareForSave, then inspect the properties in the metadata
 * object itself. Edits stay in the document's own lists until a save writes them, so many tests
 * compare the XMP before and after a save. The instance ID is the evidence for versions: a save
 * that makes a new version changes it, and a save that rewrites the same content does not. Further
 * tests cover refused calls, rebinding, branching, stripping and the calls passed on to
 * TXMPDocOps.
 */
#include "document/document_fixture.h"
#include "support/expect_xmp_error.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::ExpectXmpError;

// Compared as a whole by the refusal table and by the branch test, so all of these operations have
// to report an unbound document in the same words.
constexpr const char* kUnbound = "XMPDocOpsTemporal: the document is not bound to a metadata "
                                 "object (call NewXMP or OpenXMP first)";

// Gives an empty string when the property is absent, because the result of GetProperty is ignored.
// The strip test relies on this for its row without an ID.
std::string InstanceIDOf(const SXMPMeta& meta) {
    std::string id;
    meta.GetProperty(kXMP_NS_XMP_MM, "InstanceID", &id, nullptr);
    return id;
}

// XMP arrays count from 1, so Tracks[1] is the first track.
std::string FirstTrackName(const SXMPMeta& meta) {
    std::string name;
    meta.GetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", &name, nullptr);
    return name;
}

// Top-level properties are the nodes whose path is a single name (schema nodes have none).
std::size_t TopLevelPropertyCount(const SXMPMeta& meta) {
    // With empty schema and property names the iterator walks the whole tree, nested nodes
    // included. The filter in the loop picks out the top level.
    TXMPIterator it(meta, "", "");
    std::size_t count = 0;
    std::string path;
    while (it.Next(nullptr, &path, nullptr, nullptr)) {
        // The conditional takes the whole && expression as its test. "xmpMM:InstanceID" adds 1;
        // "xmpDM:Tracks[1]" adds 0 because of its bracket, and so does a field path because of its
        // slash.
        count += !path.empty() && path.find_first_of("/[") == std::string::npos ? 1 : 0;
    }
    return count;
}

// Needs a bound document, since both iterator calls throw on an unbound one. Asking for the
// iterators also makes the document load its tracks if it has not done so yet.
std::size_t TrackCount(XMPDocOpsTemporal& doc) {
    return static_cast<std::size_t>(doc.TrackListIteratorEnd() - doc.TrackListIteratorBegin());
}

// ---- Refusals ------------------------------------------------------------------------------

TEST(DocOpsTemporal, RefusesEveryOperationThatNeedsABoundDocument) {
    const XMP_DateTime date{};
    std::string out;
    XMPDocOpsTemporal derived;
    const std::vector<const char*> parts{"/metadata"};
    struct Case {
        const char* name;
        std::function<void(XMPDocOpsTemporal&)> call;
    };
    const Case cases[] = {
        {"AddTrack", [](XMPDocOpsTemporal& d) { d.AddTrack("t", XMPTrack()); }},
        {"TrackListIteratorBegin", [](XMPDocOpsTemporal& d) { d.TrackListIteratorBegin(); }},
        {"TrackListIteratorEnd", [](XMPDocOpsTemporal& d) { d.TrackListIteratorEnd(); }},
        {"TrackListChanged", [](XMPDocOpsTemporal& d) { d.TrackListChanged(); }},
        {"IngredientListChanged", [](XMPDocOpsTemporal& d) { d.IngredientListChanged(); }},
        {"PantryListChanged", [](XMPDocOpsTemporal& d) { d.PantryListChanged(); }},
        {"PrepareForSave", [](XMPDocOpsTemporal& d) { d.PrepareForSave("video/mp4"); }},
        {"PrepareForSave path", [](XMPDocOpsTemporal& d) { d.PrepareForSave("", "/a.mp4"); }},
        {"PrepareForSave date",
         [&](XMPDocOpsTemporal& d) { d.PrepareForSave("", "/a.mp4", date); }},
        {"StripXMPExceptInstanceID", [](XMPDocOpsTemporal& d) { d.StripXMPExceptInstanceID(); }},
        {"BranchXMP", [&](XMPDocOpsTemporal& d) { d.BranchXMP(&derived, nullptr, ""); }},
        {"NoteChange", [](XMPDocOpsTemporal& d) { d.NoteChange("/metadata"); }},
        {"NoteChange list", [&](XMPDocOpsTemporal& d) { d.NoteChange(parts); }},
        {"HasPartChanged", [](XMPDocOpsTemporal& d) { d.HasPartChanged("id", "/metadata"); }},
        {"HasPartChanged list", [&](XMPDocOpsTemporal& d) { d.HasPartChanged("id", parts); }},
        {"GetPartChangeID", [&](XMPDocOpsTemporal& d) { d.GetPartChangeID("/metadata", &out); }},
        {"GetPartChangeID list", [&](XMPDocOpsTemporal& d) { d.GetPartChangeID(parts, &out); }},
        {"EnsureIDsExist", [](XMPDocOpsTemporal& d) { d.EnsureIDsExist(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new document, so no call can change the state that the next row starts
        // from.
        XMPDocOpsTemporal doc;
        ExpectXmpError([&] { c.call(doc); }, kXMPErr_BadObject, kUnbound);
        // A refused call must leave no mark behind: AddTrack, for one, may not flag a list as
        // changed and then throw.
        EXPECT_FALSE(doc.IsDirty());
    }
}

TEST(DocOpsTemporal, RefusesNullAndEmptyArguments) {
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    // Bound first, so that a missing binding, which is reported as kXMPErr_BadObject, cannot hide
    // the argument errors expected here.
    doc.NewXMP(&meta, "video/mp4");
    const XMP_DateTime date{};
    std::string out;
    const std::vector<const char*> none;
    // The null stands behind a valid name, so a check of the first entry alone would not find it.
    const std::vector<const char*> withNull{"/metadata", nullptr};
    constexpr const char* kNullMeta = "XMPDocOpsTemporal: null metadata object";
    constexpr const char* kNullPart = "XMPDocOpsTemporal: null part name";
    constexpr const char* kEmptyList = "XMPDocOpsTemporal: the list of part names is empty";
    constexpr const char* kNullID = "XMPDocOpsTemporal: null previous instance ID";
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    // The casts of nullptr select the single-name overloads of NoteChange and GetPartChangeID
    // rather than those that take a list.
    const Case cases[] = {
        {"NewXMP", [&] { doc.NewXMP(nullptr, "video/mp4"); }, kNullMeta},
        {"OpenXMP", [&] { doc.OpenXMP(nullptr, "video/mp4"); }, kNullMeta},
        {"OpenXMP path", [&] { doc.OpenXMP(nullptr, "video/mp4", "/a.mp4"); }, kNullMeta},
        {"OpenXMP date", [&] { doc.OpenXMP(nullptr, "video/mp4", "/a.mp4", date); }, kNullMeta},
        {"BranchXMP", [&] { doc.BranchXMP(nullptr, &meta, ""); },
         "XMPDocOpsTemporal::BranchXMP: null derived document"},
        {"NoteChange null", [&] { doc.NoteChange(static_cast<const char*>(nullptr)); }, kNullPart},
        {"NoteChange empty", [&] { doc.NoteChange(none); }, kEmptyList},
        {"NoteChange null item", [&] { doc.NoteChange(withNull); }, kNullPart},
        {"HasPartChanged null ID", [&] { doc.HasPartChanged(nullptr, "/metadata"); }, kNullID},
        {"HasPartChanged empty", [&] { doc.HasPartChanged("id", none); }, kEmptyList},
        {"GetPartChangeID null",
         [&] { doc.GetPartChangeID(static_cast<const char*>(nullptr), &out); }, kNullPart},
        {"GetPartChangeID empty", [&] { doc.GetPartChangeID(none, &out); }, kEmptyList},
        {"AddTrack", [&] { doc.AddTrack(nullptr, XMPTrack()); },
         "XMPDocOpsTemporal::AddTrack: null track name"},
        {"SetAppName", [&] { doc.SetAppName(nullptr); },
         "XMPDocOpsTemporal::SetAppName: null application name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectXmpError(c.call, kXMPErr_BadParam, c.message);
    }
    // None of them changed the document: it is still bound to `meta` with no tracks.
    EXPECT_EQ(TrackCount(doc), 0u);
}

// ---- Dirty state and the save sequence ------------------------------------------------------

TEST(DocOpsTemporal, UntouchedDocumentIsDirtyExactlyWhenItsDocumentOperationsSay) {
    // Compared with a fresh TXMPDocOps instead of a fixed value: without list changes the document
    // adds nothing to the answer of its document operations.
    XMPDocOpsTemporal unbound;
    EXPECT_EQ(unbound.IsDirty(), TXMPDocOps().IsDirty());

    SXMPMeta opened;
    XMPDocOpsTemporal openedDoc;
    openedDoc.OpenXMP(&opened, "video/mp4");
    EXPECT_FALSE(openedDoc.IsDirty());

    SXMPMeta fresh;
    XMPDocOpsTemporal newDoc;
    newDoc.NewXMP(&fresh, "video/mp4");
    // Unlike OpenXMP, NewXMP leaves the document dirty. The first save clears that, as no list has
    // been changed.
    EXPECT_TRUE(newDoc.IsDirty());
    newDoc.PrepareForSave("video/mp4");
    EXPECT_FALSE(newDoc.IsDirty());
}

// Lists that were never touched are neither read nor written: even XMP this library could not
// read survives a save untouched.
TEST(DocOpsTemporal, SaveLeavesTheXmpOfUntouchedListsAsItWas) {
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    // Plain text where the markers array belongs. Loading the tracks would run into it, so the
    // saves below succeed only if they leave the list alone. Ingredients as text and Pantry as a
    // struct do the same for the other two lists.
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "markers", "not an array");
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "foreignField", "kept");
    meta.SetProperty(kXMP_NS_XMP_MM, "Ingredients", "not an array either");
    meta.SetProperty(kXMP_NS_XMP_MM, "Pantry", nullptr, kXMP_PropValueIsStruct);
    std::string before;
    meta.SerializeToString(&before);

    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    doc.PrepareForSave("video/mp4"); // clean: nothing at all is written
    std::string after;
    meta.SerializeToString(&after);
    EXPECT_EQ(after, before);

    // Makes the document dirty without loading a list. The next save therefore does write, yet it
    // has to pass over all three lists.
    doc.NoteChange("/metadata");
    doc.PrepareForSave("video/mp4");
    std::string value;
    EXPECT_TRUE(
        meta.GetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "markers", &value, nullptr));
    EXPECT_EQ(value, "not an array");
    EXPECT_TRUE(
        meta.GetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "foreignField", &value, nullptr));
    EXPECT_TRUE(meta.GetProperty(kXMP_NS_XMP_MM, "Ingredients", &value, nullptr));
    EXPECT_EQ(value, "not an array either");
    EXPECT_TRUE(meta.PropertyExists(kXMP_NS_XMP_MM, "Pantry"));
    // The object started without an ID and the clean save added nothing, so this ID proves that
    // the second save really ran.
    EXPECT_FALSE(InstanceIDOf(meta).empty());
}

TEST(DocOpsTemporal, ChangedListsStayChangedAndAreWrittenByEverySave) {
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    doc.AddTrack("kept", XMPTrack(24, 1));
    doc.PrepareForSave("video/mp4");
    // Still dirty right after a save: once AddTrack has marked the list as changed, saving does
    // not take the mark back. Each later save therefore writes the list again.
    EXPECT_TRUE(doc.IsDirty());
    const std::string firstInstance = InstanceIDOf(meta);

    // Rewriting the same content is not a new version.
    doc.PrepareForSave("video/mp4");
    EXPECT_EQ(InstanceIDOf(meta), firstInstance);

    // Removes the tracks behind the document's back. Its own list still holds "kept", and the next
    // save has to restore the property from there.
    meta.DeleteProperty(kXMP_NS_DM, "Tracks");
    doc.PrepareForSave("video/mp4");
    EXPECT_EQ(FirstTrackName(meta), "kept");
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_DM, "Tracks"), 1);
    // The rewrite changed what the XMP held, so the saved version has an identity of its own.
    EXPECT_NE(InstanceIDOf(meta), firstInstance);
}

// Track edits are not announced as they happen; a save that writes them still makes a new
// version, with a history event, so two contents never share one instance ID.
TEST(DocOpsTemporal, SavingChangedTracksOfAnOpenedDocumentMakesANewVersion) {
    SXMPMeta meta;
    // A fixed ID that no save would generate, so a new version can be told from the opened one.
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:opened");
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    doc.AddTrack("added", XMPTrack(25, 1));
    doc.PrepareForSave("video/mp4");
    EXPECT_EQ(FirstTrackName(meta), "added");
    EXPECT_NE(InstanceIDOf(meta), "xmp.iid:opened");
    // The opened object had no History, so one item means one event for the one save.
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_XMP_MM, "History"), 1);
    std::string changeID;
    // The host never called NoteChange. The save itself recorded the change of "/metadata", under
    // the instance ID it had just made.
    EXPECT_TRUE(doc.GetPartChangeID("/metadata", &changeID));
    EXPECT_EQ(changeID, InstanceIDOf(meta));
}

// The lists are written before the document operations prepare the save, so a failure there
// finds them written, and the document stays dirty.
TEST(DocOpsTemporal, ListsAreWrittenBeforeTheDocumentOperationsSave) {
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    doc.AddTrack("written", XMPTrack());
    // Set after NewXMP, so that binding succeeds. The save event needs an array here, so the
    // document operations fail on the simple text, by which time the tracks have been written.
    meta.SetProperty(kXMP_NS_XMP_MM, "History", "not a list of events");
    EXPECT_THROW(doc.PrepareForSave("video/mp4"), XMP_Error);
    EXPECT_EQ(FirstTrackName(meta), "written");
    EXPECT_TRUE(doc.IsDirty());
}

// A list that holds text XML cannot carry fails the save before anything is written: lists
// already written by the same save go back too, so the XMP is exactly what it was.
TEST(DocOpsTemporal, ASaveThatMeetsTextXmlCannotCarryLeavesTheXmpAsItWas) {
    const std::vector<XMPCuePointParam> noParams;
    struct Case {
        const char* note;
        const char* markerName;
        const char* ingredientPath;
        int id;
        const char* message;
    };
    // The messages count bytes from 1: "bad" takes bytes 1 to 3, so the offending byte is number 4
    // in both rows. 0xC3 opens a two-byte UTF-8 sequence that nothing completes, while 0x07 is
    // valid UTF-8 but a control character that XML does not allow.
    const Case cases[] = {
        {"marker name", "bad\xC3", "ok", kXMPErr_BadUnicode,
         "The marker field value is not valid UTF-8 at byte 4"},
        {"ingredient after good tracks", "good", "bad\x07", kXMPErr_BadValue,
         "The property value holds U+0007, which XML cannot carry, at byte 4"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        SXMPMeta ingredientMeta;
        XMPDocOpsTemporal ingredient;
        ingredient.NewXMP(&ingredientMeta, "video/mp4");
        ingredient.PrepareForSave("video/mp4");

        document_fixture::BoundDoc d;
        // Saved once before the snapshot, so the traces of a first save are already in `before`
        // and any difference found later comes from the failing save.
        d.doc.PrepareForSave("video/mp4");
        std::string before;
        d.meta.SerializeToString(&before);

        XMPTrack track("t", "Chapter", 25, 1);
        track.AddMarker(XMPTemporalMetadataInfo(row.markerName, "", 0, kTicksPerSecond, "Chapter",
                                                "", "", "", noParams, "", ""));
        d.doc.AddTrack("t", track);
        d.doc.AddIngredientXMP(ingredientMeta, "/", "/", "", "", row.ingredientPath, "", "", "", "",
                               "");
        // In the second row the tracks are good and are written first, so the XMP has already
        // changed when the save meets the ingredient's path. The equal text below shows that those
        // tracks were taken back.
        ExpectXmpError([&] { d.doc.PrepareForSave("video/mp4"); }, row.id, row.message);
        std::string after;
        d.meta.SerializeToString(&after);
        EXPECT_EQ(after, before);
    }
}

// With every list changed, the lists are written in the order tracks, ingredients, pantry, and
// the save event of the document operations comes after them. None of the properties exists
// before the save, so each lands behind the ones written before it.
TEST(DocOpsTemporal, WritesTracksThenIngredientsThenPantryThenTheSaveEvent) {
    SXMPMeta ingredientMeta;
    XMPDocOpsTemporal ingredient;
    ingredient.NewXMP(&ingredientMeta, "video/mp4");
    ingredient.PrepareForSave("video/mp4");

    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    doc.AddTrack("t", XMPTrack());
    // A single call changes two lists: the document gets an ingredient, and the ingredient's XMP
    // goes into the pantry.
    doc.AddIngredientXMPTemporal(ingredientMeta, 0, kTicksPerSecond, 0, kTicksPerSecond, "", "",
                                 "linear");
    doc.PrepareForSave("video/mp4");

    std::vector<std::string> order;
    // Reads the node tree directly, because its vector of children shows the order in which the
    // properties are held.
    for (const detail::XmpNodePtr& property : detail::MetaAccess::Object(meta).root->children) {
        order.push_back(property->name);
    }
    // A name that is not found gives the position order.size(), one past the last property.
    const auto position = [&](const char* name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    const std::vector<std::ptrdiff_t> positions{
        position("xmpDM:Tracks"), position("xmpMM:Ingredients"), position("xmpMM:Pantry"),
        position("xmpMM:History")};
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // Needed besides the sort check, which also accepts equal values: with 6 properties, positions
    // 3, 4, 6, 6 are sorted although two names are missing. As the positions ascend, a last one
    // below the size proves that all four were found.
    EXPECT_LT(positions.back(), static_cast<std::ptrdiff_t>(order.size()));
}

// ---- Binding -------------------------------------------------------------------------------

TEST(DocOpsTemporal, NewXMPRebindsButOpenXMPKeepsTheFirstBinding) {
    enum Step { kNew, kOpen };
    struct Case {
        const char* note;
        Step first, second;
        int boundTo; // 0: the first object, 1: the second
    };
    // Only the second call decides: NewXMP moves the binding to the second object, OpenXMP leaves
    // it on the first.
    const Case cases[] = {
        {"NewXMP twice", kNew, kNew, 1},
        {"OpenXMP after NewXMP", kNew, kOpen, 0},
        {"OpenXMP twice", kOpen, kOpen, 0},
        {"NewXMP after OpenXMP", kOpen, kNew, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        SXMPMeta metas[2];
        XMPDocOpsTemporal doc;
        const Step steps[2] = {c.first, c.second};
        for (int i = 0; i < 2; ++i) {
            if (steps[i] == kNew) {
                doc.NewXMP(&metas[i], "video/mp4");
            } else {
                doc.OpenXMP(&metas[i], "video/mp4");
            }
        }
        // The track leaves its trace in Tracks and the noted part leaves one in History, so one
        // save tests where the lists go and where the save event goes.
        doc.AddTrack("probe", XMPTrack());
        doc.NoteChange("/metadata");
        doc.PrepareForSave("video/mp4");
        // Lists and save event go to the same object: the document never lives in two.
        EXPECT_EQ(FirstTrackName(metas[c.boundTo]), "probe");
        EXPECT_TRUE(metas[c.boundTo].PropertyExists(kXMP_NS_XMP_MM, "History"));
        // 1 - boundTo is the other object of the pair, which must have received neither of the
        // two.
        EXPECT_FALSE(metas[1 - c.boundTo].PropertyExists(kXMP_NS_DM, "Tracks"));
        EXPECT_FALSE(metas[1 - c.boundTo].PropertyExists(kXMP_NS_XMP_MM, "History"));
    }
}

TEST(DocOpsTemporal, ListsLoadedUnderOneBindingStayLoadedUnderTheNext) {
    SXMPMeta first;
    SXMPMeta second;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&first, "video/mp4");
    doc.AddTrack("from the first binding", XMPTrack());
    // Rebinding does not reload a list that is already in memory. The track and its changed mark
    // move along, so the save below writes it to the second object although it was never saved to
    // the first.
    doc.NewXMP(&second, "video/mp4");
    EXPECT_EQ(TrackCount(doc), 1u);
    doc.PrepareForSave("video/mp4");
    EXPECT_EQ(FirstTrackName(second), "from the first binding");
}

TEST(DocOpsTemporal, DocumentKeepsItsBindingWhenTheDocumentOperationsRefuseTheObject) {
    SXMPMeta meta;
    // The format is a single value, so an array in its place makes the document operations throw
    // inside NewXMP.
    meta.SetProperty(kXMP_NS_DC, "format", nullptr, kXMP_PropValueIsArray);
    XMPDocOpsTemporal doc;
    EXPECT_THROW(doc.NewXMP(&meta, "video/mp4"), XMP_Error);
    // AddTrack throws on an unbound document. That it works here shows that the binding survived
    // the exception.
    doc.AddTrack("still bound", XMPTrack());
    EXPECT_EQ(TrackCount(doc), 1u);
}

// The document's handle shares the host's object and outlives the host's handle.
TEST(DocOpsTemporal, DocumentKeepsTheMetadataObjectAliveAfterTheHostsHandleIsGone) {
    XMPDocOpsTemporal doc;
    {
        // The block ends the host's handle while the document is still bound, so the track and the
        // save below go through the document's own handle.
        SXMPMeta meta;
        doc.NewXMP(&meta, "video/mp4");
    }
    doc.AddTrack("t", XMPTrack());
    doc.PrepareForSave("video/mp4");
    EXPECT_EQ(TrackCount(doc), 1u);
}

// ---- Branching -----------------------------------------------------------------------------

TEST(DocOpsTemporal, BranchFromACleanDocumentDoesNotSaveIt) {
    SXMPMeta sourceMeta;
    sourceMeta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:source");
    sourceMeta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                               kXMP_PropValueIsStruct);
    sourceMeta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "inherited");
    XMPDocOpsTemporal source;
    // Opened and not edited, so the source is clean when it is branched. Its ID must stay as it
    // was and no History may appear.
    source.OpenXMP(&sourceMeta, "video/mp4");

    SXMPMeta derivedMeta;
    XMPDocOpsTemporal derived;
    source.BranchXMP(&derived, &derivedMeta, "video/mp4");
    EXPECT_EQ(InstanceIDOf(sourceMeta), "xmp.iid:source");
    EXPECT_FALSE(sourceMeta.PropertyExists(kXMP_NS_XMP_MM, "History"));

    // A fresh derived document loads its lists from the derived object.
    ASSERT_EQ(TrackCount(derived), 1u);
    std::string name;
    derived.TrackListIteratorBegin()->GetTrackName(&name);
    EXPECT_EQ(name, "inherited");
    derived.AddTrack("derived only", XMPTrack());
    derived.PrepareForSave("video/mp4");
    // The derived object holds the inherited track and the added one, 1 + 1 = 2. The source stays
    // at 1, so the two objects share no array.
    EXPECT_EQ(derivedMeta.CountArrayItems(kXMP_NS_DM, "Tracks"), 2);
    EXPECT_EQ(sourceMeta.CountArrayItems(kXMP_NS_DM, "Tracks"), 1);
}

// A branch is made from a saved state: pending list changes are written and the document is
// prepared (with no MIME type, so its format stays) before the branch copies it. Either a
// written list change or a noted part makes that save a new version.
TEST(DocOpsTemporal, BranchFromADirtyDocumentSavesItFirst) {
    struct Case {
        const char* note;
        bool noted;
    };
    for (const Case c : {Case{"changed list", false}, Case{"changed list and noted part", true}}) {
        SCOPED_TRACE(c.note);
        SXMPMeta sourceMeta;
        XMPDocOpsTemporal source;
        source.NewXMP(&sourceMeta, "video/mp4");
        // Clears the dirty state that NewXMP leaves. What the branch finds pending is then just
        // the track and, in the second row, the noted part.
        source.PrepareForSave("video/mp4");
        source.AddTrack("pending", XMPTrack());
        if (c.noted) {
            source.NoteChange("/metadata");
        }
        const std::string before = InstanceIDOf(sourceMeta);

        SXMPMeta derivedMeta;
        XMPDocOpsTemporal derived;
        source.BranchXMP(&derived, &derivedMeta, "audio/wav");
        EXPECT_EQ(FirstTrackName(sourceMeta), "pending");
        EXPECT_EQ(FirstTrackName(derivedMeta), "pending");
        std::string format;
        sourceMeta.GetProperty(kXMP_NS_DC, "format", &format, nullptr);
        EXPECT_EQ(format, "video/mp4");
        EXPECT_NE(InstanceIDOf(sourceMeta), before);
        std::string derivedFrom;
        derivedMeta.GetStructField(kXMP_NS_XMP_MM, "DerivedFrom", kXMP_NS_XMP_ResourceRef,
                                   "instanceID", &derivedFrom, nullptr);
        // The link names the ID made by the save inside BranchXMP, not the one in `before`, so it
        // leads to the version whose content was copied.
        EXPECT_EQ(derivedFrom, InstanceIDOf(sourceMeta));
    }
}

TEST(DocOpsTemporal, BranchWithoutADerivedObjectLeavesTheDerivedDocumentUnbound) {
    SXMPMeta sourceMeta;
    XMPDocOpsTemporal source;
    source.NewXMP(&sourceMeta, "video/mp4");
    SXMPMeta oldMeta;
    XMPDocOpsTemporal derived;
    // Binds the derived document beforehand, so the refusal at the end shows that the branch took
    // this binding away and not that there never was one.
    derived.NewXMP(&oldMeta, "video/mp4");
    source.BranchXMP(&derived, nullptr, "video/mp4");
    ExpectXmpError([&] { derived.TrackListIteratorBegin(); }, kXMPErr_BadObject, kUnbound);
}

// ---- Stripping -----------------------------------------------------------------------------

TEST(DocOpsTemporal, StripLeavesOnlyTheInstanceIDAndForgetsEveryList) {
    struct Case {
        const char* note;
        bool withInstanceID;
    };
    for (const Case c : {Case{"with an instance ID", true}, Case{"without one", false}}) {
        SCOPED_TRACE(c.note);
        SXMPMeta meta;
        meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
        if (c.withInstanceID) {
            meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:kept");
        }
        // A stored track exactly as the document writes it, so the save inside the strip
        // rewrites the same content and makes no new version.
        meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                             kXMP_PropValueIsStruct);
        meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "frameRate", "f1");
        XMPDocOpsTemporal doc;
        doc.OpenXMP(&meta, "video/mp4");
        // Loads the stored track, so the strip has a list in memory to forget as well as a
        // property to delete.
        ASSERT_EQ(TrackCount(doc), 1u);
        // Marks the loaded list as changed without editing it. The document is now dirty, so the
        // strip has to save before it deletes.
        doc.TrackListChanged();

        doc.StripXMPExceptInstanceID();
        // One property remains if there was an ID and none otherwise: stripping does not invent an
        // ID when its save made no new version.
        EXPECT_EQ(TopLevelPropertyCount(meta), c.withInstanceID ? 1u : 0u);
        EXPECT_EQ(InstanceIDOf(meta), c.withInstanceID ? "xmp.iid:kept" : "");
        EXPECT_FALSE(doc.IsDirty());
        // The list has to go together with the XMP, or a later save could write the stripped track
        // back.
        EXPECT_TRUE(doc.TrackListIteratorBegin() == doc.TrackListIteratorEnd());
    }
}

TEST(DocOpsTemporal, StripKeepsTheInstanceIDThatItsSaveMade) {
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    const std::string before = InstanceIDOf(meta);
    // The document is still dirty from NewXMP, so the save inside the strip makes a new version.
    // The ID of that version has to survive, not the one read before.
    doc.StripXMPExceptInstanceID();
    EXPECT_EQ(TopLevelPropertyCount(meta), 1u);
    EXPECT_NE(InstanceIDOf(meta), before);
    // A lost ID would also differ from `before`, so the inequality alone would not be enough.
    EXPECT_FALSE(InstanceIDOf(meta).empty());
}

// ---- Forwarded operations ------------------------------------------------------------------

TEST(DocOpsTemporal, SetAppNameAppendsTheLibraryVersion) {
    XMPDocOpsTemporal doc;
    doc.SetAppName("orvtemporalxmp UnitTest");
    std::string appName;
    TXMPDocOps::GetAppName(&appName);
    EXPECT_EQ(appName, "orvtemporalxmp UnitTest (XMPDocOpsTemporal:2008.08.26)");
    // Empty is allowed, whereas null is refused. The separating blank is added all the same, so
    // the result starts with a space.
    doc.SetAppName("");
    TXMPDocOps::GetAppName(&appName);
    EXPECT_EQ(appName, " (XMPDocOpsTemporal:2008.08.26)");
}

TEST(DocOpsTemporal, PartChangesAreAnsweredByTheDocumentOperations) {
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    doc.PrepareForSave("video/mp4");
    const std::string firstVersion = InstanceIDOf(meta);
    // Only "/metadata" is noted between the two saves, so the second version differs from the
    // first in that part and not in "/content".
    doc.NoteChange("/metadata");
    doc.PrepareForSave("video/mp4");
    const std::string secondVersion = InstanceIDOf(meta);

    std::string changeID = "untouched";
    EXPECT_TRUE(doc.GetPartChangeID("/metadata", &changeID));
    EXPECT_EQ(changeID, secondVersion);
    changeID = "untouched";
    // One changed part is enough for the list form: "/content" was not noted, and the answer is
    // still the version that changed "/metadata".
    EXPECT_TRUE(doc.GetPartChangeID({"/content", "/metadata"}, &changeID));
    EXPECT_EQ(changeID, secondVersion);
    // A null output gives false even though a change ID exists, as the call above has just shown.
    EXPECT_FALSE(doc.GetPartChangeID("/metadata", nullptr));

    // The answer depends on the version asked about. Since the first version "/metadata" has
    // changed and "/content" has not; since the second, neither has.
    EXPECT_EQ(doc.HasPartChanged(firstVersion.c_str(), "/metadata"), kXMPDocOps_PartChanged);
    EXPECT_EQ(doc.HasPartChanged(firstVersion.c_str(), {"/content"}), kXMPDocOps_PartUnchanged);
    EXPECT_EQ(doc.HasPartChanged(secondVersion.c_str(), {"/content", "/metadata"}),
              kXMPDocOps_PartUnchanged);
    // False because the saves have already created the IDs, which leaves nothing to add.
    EXPECT_FALSE(doc.EnsureIDsExist());

    // The noted parts of the list form go to the document operations too.
    doc.NoteChange(std::vector<const char*>{"/content/audio"});
    // The noted part lies below "/content", and a change in a part counts for its parent. The
    // answer is already "changed" before any save.
    EXPECT_EQ(doc.HasPartChanged(secondVersion.c_str(), "/content"), kXMPDocOps_PartChanged);
}

TEST(DocOpsTemporal, NullOutputsAreAnsweredWithoutTouchingAnything) {
    XMPDocOpsTemporal unbound;
    // The null output is checked before the binding: this unbound document answers false, where
    // the refusal table gets an exception for the same call with a real output.
    EXPECT_FALSE(unbound.GetPartChangeID("/metadata", nullptr));
    EXPECT_FALSE(unbound.GetPartChangeID({"/metadata"}, nullptr));
    // A null output is accepted here too, and the call has to return without throwing.
    XMPDocOpsTemporal::CreateID(nullptr, "xmp.iid:");

    std::string id;
    XMPDocOpsTemporal::CreateID(&id, "xmp.iid:");
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(id.rfind("xmp.iid:", 0), 0u);
    // The prefix has 8 characters and 32 follow it, 40 in all.
    EXPECT_EQ(id.size(), std::string("xmp.iid:").size() + 32);
}

} // namespace
} // namespace orvtemporalxmp
