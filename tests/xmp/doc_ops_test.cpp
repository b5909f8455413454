/*
 * Exercises change tracking for a document held in XMP metadata: binding to a metadata object,
 * saving with history events, asking what changed since a version, and branching a derived
 * document. A test usually binds a TXMPDocOps to an SXMPMeta, runs operations on the document, and
 * reads the outcome back through its own SXMPMeta handle, which refers to the same underlying
 * object. The helpers read single values, serialize the whole object for before-and-after
 * comparison, and check thrown errors. The application name is shared by all documents, so the
 * base fixture clears it around each test.
 */
#include <orvtemporalxmp/xmp_doc_ops.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

// Used with regex_match, so the whole ID must fit: the prefix and then exactly 32 lowercase hex
// digits, with nothing before or after.
const std::regex kInstanceIDForm("xmp\\.iid:[0-9a-f]{32}");
const std::regex kDocumentIDForm("xmp\\.did:[0-9a-f]{32}");

// The result of GetProperty is dropped, so this helper does not tell a missing property from an
// empty one. Tests that care about the difference need another check.
std::string MM(const SXMPMeta& meta, const char* name) {
    std::string value;
    meta.GetProperty(kXMP_NS_XMP_MM, name, &value, nullptr);
    return value;
}

std::string Format(const SXMPMeta& meta) {
    std::string value;
    meta.GetProperty(kXMP_NS_DC, "format", &value, nullptr);
    return value;
}

// A field of history event `index` (from 1, -1 the last); "<none>" when it is missing.
std::string Event(const SXMPMeta& meta, int index, const char* field) {
    // The index becomes an item path first, because GetStructField takes the path of the struct
    // and then the field inside it.
    std::string path;
    SXMPUtils::MakeArrayItemPath(kXMP_NS_XMP_MM, "History", index, &path);
    std::string value;
    // A missing field gets a marker of its own, so a test can tell "not written" from "written as
    // an empty string".
    if (!meta.GetStructField(kXMP_NS_XMP_MM, path.c_str(), kXMP_NS_XMP_ResourceEvent, field, &value,
                             nullptr)) {
        return "<none>";
    }
    return value;
}

// An object without a history gives 0, which is what a newly created document is expected to have.
int EventCount(const SXMPMeta& meta) {
    return meta.CountArrayItems(kXMP_NS_XMP_MM, "History");
}

std::string DerivedFrom(const SXMPMeta& meta, const char* field) {
    std::string value;
    if (!meta.GetStructField(kXMP_NS_XMP_MM, "DerivedFrom", kXMP_NS_XMP_ResourceRef, field, &value,
                             nullptr)) {
        return "<none>";
    }
    return value;
}

// Tests compare two of these strings to show that a call wrote nothing to the object. The packet
// wrapper is left out, so the comparison covers the metadata alone.
std::string Rdf(const SXMPMeta& meta) {
    std::string rdf;
    meta.SerializeToString(&rdf, kXMP_OmitPacketWrapper);
    return rdf;
}

// Sets hasTimeZone but leaves the offset fields at their initial values, which the saves write as
// "Z". Nothing is range checked here, so a test can build a date with month 13 and pass it on.
XMP_DateTime UtcDate(XMP_Int32 year, XMP_Int32 month, XMP_Int32 day, XMP_Int32 hour,
                     XMP_Int32 minute, XMP_Int32 second) {
    XMP_DateTime date;
    date.year = year;
    date.month = month;
    date.day = day;
    date.hour = hour;
    date.minute = minute;
    date.second = second;
    date.hasDate = date.hasTime = date.hasTimeZone = true;
    return date;
}

// The call must throw XMP_Error with exactly this ID and text, so rewording a message in the
// library breaks the tests that quote it. An exception of another type is not caught here and
// fails the test through the framework.
void ExpectError(const std::function<void()>& call, int id, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const XMP_Error& error) {
        EXPECT_EQ(error.GetID(), id);
        EXPECT_EQ(std::string(error.GetErrMsg()), message);
    }
}

// Taking a vector lets callers write the parts as a braced list. The pointer array is gone when
// this returns, so the document cannot rely on it at the later save.
void Note(TXMPDocOps& doc, std::vector<const char*> parts) {
    doc.NoteChange(parts.data(), parts.size());
}

// The answer has three values, changed, unchanged and unknown, so compare it with the kXMPDocOps
// constants and do not treat it as a bool.
XMP_Int8 Changed(const TXMPDocOps& doc, const std::string& prev, std::vector<const char*> parts) {
    return doc.HasPartChanged(prev.c_str(), parts.data(), parts.size());
}

// The name set by SetAppName outlives any one document. Clearing it before and after keeps a name
// such as "Host 1.0" from one test out of the softwareAgent field checked in another.
class DocOps : public ::testing::Test {
protected:
    void SetUp() override { TXMPDocOps::SetAppName(""); }
    void TearDown() override { TXMPDocOps::SetAppName(""); }
};

TEST_F(DocOps, NewSharesTheObjectIsDirtyAndCreatesIDs) {
    SXMPMeta meta;
    TXMPDocOps doc;
    EXPECT_EQ(doc.GetMeta(), nullptr);
    EXPECT_FALSE(doc.IsDirty());

    doc.NewXMP(&meta, "video/mp4");
    ASSERT_NE(doc.GetMeta(), nullptr);
    // Equal internal references show that the document works on the caller's object and not on a
    // copy, so the checks below can read through meta.
    EXPECT_EQ(doc.GetMeta()->GetInternalRef(), meta.GetInternalRef());
    EXPECT_TRUE(doc.IsDirty());
    EXPECT_EQ(Format(meta), "video/mp4");
    EXPECT_TRUE(std::regex_match(MM(meta, "DocumentID"), kDocumentIDForm));
    EXPECT_TRUE(std::regex_match(MM(meta, "InstanceID"), kInstanceIDForm));
    // A document made from scratch is its own original, so both IDs are equal.
    EXPECT_EQ(MM(meta, "OriginalDocumentID"), MM(meta, "DocumentID"));
    // Creating the document records no event; the first one comes with the first save.
    EXPECT_EQ(EventCount(meta), 0);

    // IDs that exist are kept; "" leaves the format as it is.
    SXMPMeta existing;
    existing.SetProperty(kXMP_NS_XMP_MM, "DocumentID", "uuid:doc");
    existing.SetProperty(kXMP_NS_DC, "format", "audio/wav");
    // The same TXMPDocOps is bound again here, which moves it from the first object to this one.
    doc.NewXMP(&existing, "");
    EXPECT_EQ(doc.GetMeta()->GetInternalRef(), existing.GetInternalRef());
    EXPECT_EQ(MM(existing, "DocumentID"), "uuid:doc");
    EXPECT_EQ(MM(existing, "OriginalDocumentID"), "uuid:doc");
    EXPECT_EQ(Format(existing), "audio/wav");
}

TEST_F(DocOps, OpenIsCleanAndACleanSaveWritesNothing) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:v1");
    // Taken after the setup write and before OpenXMP, so the comparison covers opening as well as
    // saving.
    const std::string before = Rdf(meta);

    TXMPDocOps doc;
    doc.OpenXMP(&meta, "video/mp4", "/media/clip.mp4");
    EXPECT_EQ(doc.GetMeta()->GetInternalRef(), meta.GetInternalRef());
    EXPECT_FALSE(doc.IsDirty());
    const XMP_DateTime date = UtcDate(2026, 12, 31, 6, 19, 39);
    // A format and a date are passed on purpose: with no change pending, even these must not lead
    // to a write or a new event.
    doc.PrepareForSave("video/mp4", nullptr, &date);
    EXPECT_EQ(Rdf(meta), before);
    EXPECT_FALSE(doc.IsDirty());
}

TEST_F(DocOps, SavesRecordEventsWithNewInstanceIDs) {
    SXMPMeta meta;
    TXMPDocOps doc;
    doc.NewXMP(&meta, "video/mp4");
    // Set after NewXMP and still found in the first event, so the name is taken when the event is
    // written and not when the document is bound.
    TXMPDocOps::SetAppName("Host 1.0");
    // Kept because the first save replaces this ID; it never appears in the history.
    const std::string created = MM(meta, "InstanceID");

    const XMP_DateTime first = UtcDate(2026, 12, 31, 6, 19, 39);
    // The explicit date makes the "when" field predictable, and the empty format leaves
    // "video/mp4" in place.
    doc.PrepareForSave("", nullptr, &first);
    EXPECT_FALSE(doc.IsDirty());
    const std::string v1 = MM(meta, "InstanceID");
    EXPECT_TRUE(std::regex_match(v1, kInstanceIDForm));
    EXPECT_NE(v1, created);
    ASSERT_EQ(EventCount(meta), 1);
    EXPECT_EQ(Event(meta, 1, "action"), "saved");
    EXPECT_EQ(Event(meta, 1, "instanceID"), v1);
    EXPECT_EQ(Event(meta, 1, "when"), "2026-12-31T06:19:39Z");
    EXPECT_EQ(Event(meta, 1, "softwareAgent"), "Host 1.0");
    EXPECT_EQ(Event(meta, 1, "changed"), "<none>"); // a new document changed everything

    Note(doc, {"/metadata"});
    EXPECT_TRUE(doc.IsDirty());
    // "/content" covers "/content/audio", so the narrower name drops out. The notes "/metadata",
    // "/content/audio" and "/content" end up as "/metadata;/content" in the second event.
    Note(doc, {"/content/audio", "/content"});
    // With an empty name the next event has no softwareAgent field at all, rather than an empty
    // one.
    TXMPDocOps::SetAppName("");
    XMP_DateTime second = UtcDate(2027, 1, 1, 8, 0, 0);
    // The time is local to the offset and is not converted to UTC: 08:00:00 with two hours east is
    // written as "2027-01-01T08:00:00+02:00".
    second.tzSign = kXMP_TimeEastOfUTC;
    second.tzHour = 2;
    doc.PrepareForSave("video/quicktime", "/media/clip.mov", &second);
    const std::string v2 = MM(meta, "InstanceID");
    EXPECT_NE(v2, v1);
    ASSERT_EQ(EventCount(meta), 2);
    EXPECT_EQ(Event(meta, 1, "instanceID"), v1); // the first event stays as it was
    EXPECT_EQ(Event(meta, 2, "action"), "saved");
    EXPECT_EQ(Event(meta, 2, "instanceID"), v2);
    EXPECT_EQ(Event(meta, 2, "when"), "2027-01-01T08:00:00+02:00");
    EXPECT_EQ(Event(meta, 2, "softwareAgent"), "<none>");
    EXPECT_EQ(Event(meta, 2, "changed"), "/metadata;/content");
    EXPECT_EQ(Format(meta), "video/quicktime");

    // The noted parts went with that save: the next one starts from nothing.
    Note(doc, {"/content/video"});
    // No date is passed, so the save supplies one itself. Its value is not known in advance, and
    // the test checks only that it has the UTC form.
    doc.PrepareForSave("");
    EXPECT_EQ(Event(meta, 3, "changed"), "/content/video");
    EXPECT_TRUE(
        std::regex_match(Event(meta, 3, "when"), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
}

TEST_F(DocOps, FailedSaveLeavesTheDocumentAsItWas) {
    XMP_DateTime badDate = UtcDate(2026, 13, 1, 0, 0, 0);
    // One way to make a save fail. The damage function changes the metadata after the document is
    // bound and has pending changes; a null date leaves the choice of time to the save.
    struct Case {
        const char* note;
        std::function<void(SXMPMeta&)> damage;
        const XMP_DateTime* date;
        int id;
        const char* message;
    };
    const Case cases[] = {
        {"bad date", [](SXMPMeta&) {}, &badDate, kXMPErr_BadParam,
         "Bad date of a history event: the month is not between 1 and 12"},
        {"history not an array",
         [](SXMPMeta& meta) { meta.SetProperty(kXMP_NS_XMP_MM, "History", "saved once"); }, nullptr,
         kXMPErr_BadXMP, "xmpMM:History is not an array, so no event can be added to it"},
        {"instance ID a struct",
         [](SXMPMeta& meta) {
             // NewXMP has already stored a simple instance ID, so it is removed before a struct
             // takes its place.
             meta.DeleteProperty(kXMP_NS_XMP_MM, "InstanceID");
             meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", nullptr, kXMP_PropValueIsStruct);
             meta.SetStructField(kXMP_NS_XMP_MM, "InstanceID", kXMP_NS_XMP_ResourceRef,
                                 "instanceID", "x");
         },
         nullptr, kXMPErr_BadXMP,
         "xmpMM:InstanceID is not a simple value, so it is left as it is and the document is "
         "not changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        SXMPMeta meta;
        TXMPDocOps doc;
        doc.NewXMP(&meta, "video/mp4");
        Note(doc, {"/metadata"});
        c.damage(meta);
        // Taken after the damage, so the comparison below shows only what the failed save did.
        const std::string before = Rdf(meta);
        // The format differs from the stored "video/mp4", so a save that wrote the format before
        // finding the error would show up in the serialized text. The checks must come before the
        // first write.
        ExpectError([&] { doc.PrepareForSave("audio/wav", nullptr, c.date); }, c.id, c.message);
        EXPECT_EQ(Rdf(meta), before);
        // The pending change has to survive the failure, otherwise a later attempt would have
        // nothing to save.
        EXPECT_TRUE(doc.IsDirty());
    }
}

// Three saves: v1 changed everything (a new document), v2 "/metadata", v3 "/content/audio".
class DocOpsHistory : public DocOps {
protected:
    // This override replaces the base SetUp, so it calls it explicitly to clear the application
    // name. Each ID is read right after the step that made it, because the next save overwrites
    // the property.
    void SetUp() override {
        DocOps::SetUp();
        doc.NewXMP(&meta, "video/mp4");
        v0 = MM(meta, "InstanceID");
        doc.PrepareForSave("");
        v1 = MM(meta, "InstanceID");
        Note(doc, {"/metadata"});
        doc.PrepareForSave("");
        v2 = MM(meta, "InstanceID");
        Note(doc, {"/content/audio"});
        doc.PrepareForSave("");
        v3 = MM(meta, "InstanceID");
    }
    SXMPMeta meta;
    TXMPDocOps doc;
    // v0 is the ID given at creation. The first save replaced it with v1, so no event carries v0,
    // while v1, v2 and v3 each name one event.
    std::string v0, v1, v2, v3;
};

TEST_F(DocOpsHistory, HasPartChangedAnswersFromTheEventsAfterTheVersion) {
    struct Case {
        const std::string& prev;
        std::vector<const char*> parts;
        XMP_Int8 answer;
        const char* note;
    };
    // Has the form of a real instance ID, so the "unknown" answer comes from its absence in the
    // history and not from its shape.
    const std::string unknown = "xmp.iid:00000000000000000000000000000000";
    const std::string empty;
    // With v2 as the previous version only the v3 event counts, and it lists "/content/audio".
    // "/content" lies above that part and "/content/audio/left" below it, so both count as
    // changed, while "/contents" shares letters but no whole path step. A version that names no
    // event gives "unknown", since there is no point to start from.
    const Case cases[] = {
        {v1, {"/metadata"}, kXMPDocOps_PartChanged, "changed by v2"},
        {v2, {"/metadata"}, kXMPDocOps_PartUnchanged, "v3 changed only audio"},
        {v2, {"/content"}, kXMPDocOps_PartChanged, "covers the changed audio"},
        {v2, {"/content/audio/left"}, kXMPDocOps_PartChanged, "covered by the changed audio"},
        {v2, {"/contents"}, kXMPDocOps_PartUnchanged, "text prefix only"},
        {v2, {"/"}, kXMPDocOps_PartChanged, "the whole document"},
        {v2, {"/metadata", "/content/video", "/content/audio"}, kXMPDocOps_PartChanged, "any"},
        {v3, {"/"}, kXMPDocOps_PartUnchanged, "nothing after the current version"},
        {unknown, {"/metadata"}, kXMPDocOps_PartChangeUnknown, "never in the history"},
        {v0, {"/metadata"}, kXMPDocOps_PartChangeUnknown, "replaced before its first save"},
        {empty, {"/metadata"}, kXMPDocOps_PartChangeUnknown, "no version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(Changed(doc, c.prev, c.parts), c.answer);
    }
}

TEST_F(DocOpsHistory, HasPartChangedCountsChangesNotSavedYet) {
    // v3 is the current version and no event follows it, so the answers below can come only from
    // this pending note.
    Note(doc, {"/metadata"});
    EXPECT_EQ(Changed(doc, v3, {"/metadata"}), kXMPDocOps_PartChanged);
    EXPECT_EQ(Changed(doc, v3, {"/content"}), kXMPDocOps_PartUnchanged);
    // The save turns the pending change into an event: the answers for v3 stay the same.
    doc.PrepareForSave("");
    EXPECT_EQ(Changed(doc, v3, {"/metadata"}), kXMPDocOps_PartChanged);
    EXPECT_EQ(Changed(doc, v3, {"/content"}), kXMPDocOps_PartUnchanged);

    // A new document has no version before it: everything changed since its first ID.
    SXMPMeta fresh;
    TXMPDocOps created;
    created.NewXMP(&fresh, "");
    // There is no event yet, but the pending "everything" of a new document still answers for its
    // current ID. Once a save has replaced that ID the answer becomes "unknown", as for v0 in the
    // test above.
    EXPECT_EQ(Changed(created, MM(fresh, "InstanceID"), {"/metadata"}), kXMPDocOps_PartChanged);
}

TEST_F(DocOpsHistory, GetPartChangeIDNamesTheLastChangingVersion) {
    struct Case {
        std::vector<const char*> parts;
        const std::string& id;
    };
    // The newest event that touches any of the parts wins. For "/content/video", v3 lists only
    // audio and v2 only metadata, so the answer falls back to v1, whose event has no list and so
    // covers everything.
    const Case cases[] = {
        {{"/metadata"}, v2},
        {{"/content"}, v3},
        {{"/metadata", "/content/audio/left"}, v3},
        {{"/content/video"}, v1}, // only the first save, which changed everything, touched it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts.front());
        // A value no version can have, so a call that returned true without writing the ID would
        // be noticed.
        std::string id = "untouched";
        EXPECT_TRUE(doc.GetPartChangeID(c.parts.data(), c.parts.size(), &id));
        EXPECT_EQ(id, c.id);
    }
    const char* parts[] = {"/metadata"};
    // Without a place for the ID the result is false, even though v2 did change this part.
    EXPECT_FALSE(doc.GetPartChangeID(parts, 1, nullptr));
    // Unsaved changes have no version yet.
    Note(doc, {"/metadata"});
    std::string id;
    // HasPartChanged counts pending changes, but this call can only name a saved version, so the
    // answer stays v2.
    EXPECT_TRUE(doc.GetPartChangeID(parts, 1, &id));
    EXPECT_EQ(id, v2);
}

TEST_F(DocOps, ReadsHistoryWrittenByOtherSoftware) {
    SXMPMeta meta;
    // Appends an empty struct and then fills it through "History[last()]", so the append has to
    // come first. A null list leaves the "changed" field out, which is not the same as an empty
    // list.
    const auto addEvent = [&meta](const char* action, const char* instanceID, const char* changed) {
        meta.AppendArrayItem(kXMP_NS_XMP_MM, "History",
                             kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered, nullptr,
                             kXMP_PropValueIsStruct);
        meta.SetStructField(kXMP_NS_XMP_MM, "History[last()]", kXMP_NS_XMP_ResourceEvent, "action",
                            action);
        meta.SetStructField(kXMP_NS_XMP_MM, "History[last()]", kXMP_NS_XMP_ResourceEvent,
                            "instanceID", instanceID);
        if (changed != nullptr) {
            meta.SetStructField(kXMP_NS_XMP_MM, "History[last()]", kXMP_NS_XMP_ResourceEvent,
                                "changed", changed);
        }
    };
    addEvent("created", "uuid:a", nullptr);
    // The blanks and the trailing slash differ from the compact form a save writes, such as
    // "/metadata;/content".
    addEvent("saved", "uuid:b", " /metadata; /content/ ");
    addEvent("converted", "uuid:c", nullptr); // no list: it changed everything
    addEvent("saved", "uuid:d", "/metadata");
    // A stray simple item names no version and counts as a change of everything.
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "History", 0, "garbage");
    addEvent("saved", "uuid:e", "/content/audio");
    // Makes the newest event the current version, as it would be after a real save.
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "uuid:e");

    TXMPDocOps doc;
    doc.OpenXMP(&meta, "");
    // After uuid:a comes uuid:c, which has no list and so changed everything. After uuid:c, the
    // events uuid:d and uuid:e list other parts, so only the stray item can make video count as
    // changed.
    EXPECT_EQ(Changed(doc, "uuid:a", {"/content/video"}), kXMPDocOps_PartChanged);
    EXPECT_EQ(Changed(doc, "uuid:c", {"/content/video"}), kXMPDocOps_PartChanged); // the stray
    EXPECT_EQ(Changed(doc, "uuid:e", {"/"}), kXMPDocOps_PartUnchanged);

    const char* content[] = {"/content/video"};
    std::string id = "untouched";
    // The last event touching video is the stray one, which names no version.
    EXPECT_FALSE(doc.GetPartChangeID(content, 1, &id));
    EXPECT_EQ(id, "untouched");
    const char* audio[] = {"/content/audio"};
    // The newest event lists audio itself, so the stray item before it does not matter.
    EXPECT_TRUE(doc.GetPartChangeID(audio, 1, &id));
    EXPECT_EQ(id, "uuid:e");
    EXPECT_FALSE(doc.IsDirty()); // reading wrote nothing

    // Saving appends to that history in its own form.
    Note(doc, {"/metadata"});
    doc.PrepareForSave("");
    // Five events written by addEvent, the stray item, and the one from this save make 7. The save
    // keeps the stray item in place.
    EXPECT_EQ(EventCount(meta), 7);
    EXPECT_EQ(Event(meta, -1, "changed"), "/metadata");
}

TEST_F(DocOps, BranchWithoutDerivedMetaBindsACopy) {
    SXMPMeta meta;
    TXMPDocOps source;
    source.NewXMP(&meta, "video/mp4");
    source.PrepareForSave("");
    // Set after the source's save, so the name belongs to the derivation event and not to the one
    // copied from the source.
    TXMPDocOps::SetAppName("Host 1.0");
    const std::string before = Rdf(meta);

    TXMPDocOps derived;
    source.BranchXMP(&derived, nullptr, "video/quicktime");
    EXPECT_EQ(Rdf(meta), before);
    EXPECT_FALSE(source.IsDirty());
    ASSERT_NE(derived.GetMeta(), nullptr);
    // Different internal references: with no target given, the derived document gets an object of
    // its own.
    EXPECT_NE(derived.GetMeta()->GetInternalRef(), meta.GetInternalRef());
    EXPECT_TRUE(derived.IsDirty());

    // Refers to the object the derived document holds and makes no further copy, so the checks
    // read what the branch wrote.
    const SXMPMeta& copy = *derived.GetMeta();
    EXPECT_TRUE(std::regex_match(MM(copy, "DocumentID"), kDocumentIDForm));
    EXPECT_TRUE(std::regex_match(MM(copy, "InstanceID"), kInstanceIDForm));
    EXPECT_NE(MM(copy, "DocumentID"), MM(meta, "DocumentID"));
    EXPECT_NE(MM(copy, "InstanceID"), MM(meta, "InstanceID"));
    // The document and instance IDs are new, but the original document ID is passed on, so all
    // branches still point to the same first document.
    EXPECT_EQ(MM(copy, "OriginalDocumentID"), MM(meta, "OriginalDocumentID"));
    EXPECT_EQ(DerivedFrom(copy, "instanceID"), MM(meta, "InstanceID"));
    EXPECT_EQ(DerivedFrom(copy, "documentID"), MM(meta, "DocumentID"));
    EXPECT_EQ(DerivedFrom(copy, "originalDocumentID"), MM(meta, "OriginalDocumentID"));
    EXPECT_EQ(Format(copy), "video/quicktime");
    // The source's history, then the derivation.
    ASSERT_EQ(EventCount(copy), 2);
    EXPECT_EQ(Event(copy, 1, "instanceID"), MM(meta, "InstanceID"));
    EXPECT_EQ(Event(copy, 2, "action"), "derived");
    EXPECT_EQ(Event(copy, 2, "instanceID"), MM(copy, "InstanceID"));
    EXPECT_EQ(Event(copy, 2, "softwareAgent"), "Host 1.0");
    // With no list the derivation counts as a change of everything, which is why the query below
    // from the source's version answers "changed" for "/metadata".
    EXPECT_EQ(Event(copy, 2, "changed"), "<none>");

    // The derived document answers from its own history, which holds the source's versions.
    EXPECT_EQ(Changed(derived, MM(meta, "InstanceID"), {"/metadata"}), kXMPDocOps_PartChanged);
    derived.PrepareForSave("");
    // The derived document's save added an event to its own history; the source must not see it.
    EXPECT_EQ(Rdf(meta), before);
}

TEST_F(DocOps, BranchIntoDerivedMetaReplacesItsContents) {
    // A source without an original document ID is the original itself.
    SXMPMeta meta;
    // No original document ID and no history are set, so the branch has to fall back to "uuid:doc"
    // and starts with an empty list of events.
    meta.SetProperty(kXMP_NS_XMP_MM, "DocumentID", "uuid:doc");
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "uuid:v1");
    meta.SetProperty(kXMP_NS_DC, "format", "video/mp4");
    TXMPDocOps source;
    source.OpenXMP(&meta, "video/mp4");
    Note(source, {"/metadata"}); // unsaved: carried over, but still pending in the source
    const std::string before = Rdf(meta);

    SXMPMeta target;
    // The label and the rendition class are leftovers to look for: if the branch merged instead of
    // replacing, they would still be there.
    target.SetProperty(kXMP_NS_XMP, "Label", "old contents");
    target.SetProperty(kXMP_NS_XMP_MM, "DerivedFrom", nullptr, kXMP_PropValueIsStruct);
    target.SetStructField(kXMP_NS_XMP_MM, "DerivedFrom", kXMP_NS_XMP_ResourceRef, "renditionClass",
                          "proxy");
    // Copying an SXMPMeta copies the handle, not the contents. Reading through this one shows that
    // the branch changed the existing object, which other holders also see, and did not just give
    // target a new one.
    const SXMPMeta otherHandle = target;
    TXMPDocOps derived;
    source.BranchXMP(&derived, &target, "");

    EXPECT_EQ(Rdf(meta), before);
    // Branching does not count as a save of the source, so its noted change stays pending.
    EXPECT_TRUE(source.IsDirty());
    ASSERT_NE(derived.GetMeta(), nullptr);
    EXPECT_EQ(derived.GetMeta()->GetInternalRef(), target.GetInternalRef());
    EXPECT_FALSE(target.PropertyExists(kXMP_NS_XMP, "Label"));
    EXPECT_EQ(DerivedFrom(otherHandle, "renditionClass"), "<none>"); // replaced, not merged
    EXPECT_EQ(DerivedFrom(otherHandle, "instanceID"), "uuid:v1");
    EXPECT_EQ(DerivedFrom(otherHandle, "documentID"), "uuid:doc");
    EXPECT_EQ(DerivedFrom(otherHandle, "originalDocumentID"), "uuid:doc");
    EXPECT_EQ(MM(otherHandle, "OriginalDocumentID"), "uuid:doc");
    EXPECT_EQ(Format(otherHandle), "video/mp4");
    // The source had no history to copy, so the derivation is the only event.
    EXPECT_EQ(EventCount(otherHandle), 1);

    // Writes to the branch stay out of the source.
    Note(derived, {"/content"});
    derived.PrepareForSave("");
    EXPECT_EQ(Rdf(meta), before);
}

TEST_F(DocOps, BranchOntoItselfOrOntoTheSourceObject) {
    SXMPMeta meta;
    TXMPDocOps doc;
    doc.NewXMP(&meta, "");
    doc.PrepareForSave("");
    const std::string v1 = MM(meta, "InstanceID");

    // Into another document on the source's object: the source's identity would be lost.
    TXMPDocOps other;
    // A second handle at another address but on the same object, so the refusal has to compare the
    // underlying objects and not the SXMPMeta pointers.
    SXMPMeta sameObject = meta;
    const std::string before = Rdf(meta);
    ExpectError([&] { doc.BranchXMP(&other, &sameObject, ""); }, kXMPErr_BadParam,
                "The derived metadata object is the source document's own object; pass another "
                "object, or null for a copy");
    EXPECT_EQ(Rdf(meta), before);
    // The refusal comes before the other document is bound, so it stays unbound.
    EXPECT_EQ(other.GetMeta(), nullptr);

    // In place: the document becomes its own derivation, on its own object.
    doc.BranchXMP(&doc, &meta, "");
    EXPECT_EQ(doc.GetMeta()->GetInternalRef(), meta.GetInternalRef());
    // The parent is named by v1, saved in a local above because branching in place overwrites the
    // instance ID in this same object.
    EXPECT_EQ(DerivedFrom(meta, "instanceID"), v1);
    EXPECT_NE(MM(meta, "InstanceID"), v1);
    EXPECT_TRUE(doc.IsDirty());
}

TEST_F(DocOps, EnsureIDsExistCreatesOnlyWhatIsMissing) {
    // The three IDs the metadata starts with, where null means the property is not set, and
    // whether EnsureIDsExist should report that it created something.
    struct Case {
        const char* documentID;
        const char* instanceID;
        const char* originalDocumentID;
        bool created;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true},
        {"uuid:doc", nullptr, nullptr, true},
        {"", "uuid:v1", "uuid:orig", true}, // an empty ID counts as missing
        {"uuid:doc", "uuid:v1", "uuid:orig", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.created);
        SXMPMeta meta;
        // Null leaves the property out, while an empty string is really stored. The third case
        // needs this to test an ID that is present but empty.
        const auto set = [&meta](const char* name, const char* value) {
            if (value != nullptr) {
                meta.SetProperty(kXMP_NS_XMP_MM, name, value);
            }
        };
        set("DocumentID", c.documentID);
        set("InstanceID", c.instanceID);
        set("OriginalDocumentID", c.originalDocumentID);
        TXMPDocOps doc;
        doc.OpenXMP(&meta, "");
        EXPECT_EQ(doc.EnsureIDsExist(), c.created);
        // Creating an ID is a change to be saved, so the dirty state goes with the return value; a
        // document that had all its IDs stays clean.
        EXPECT_EQ(doc.IsDirty(), c.created);
        const std::string documentID = MM(meta, "DocumentID");
        if (c.documentID != nullptr && *c.documentID != '\0') {
            EXPECT_EQ(documentID, c.documentID);
        } else {
            EXPECT_TRUE(std::regex_match(documentID, kDocumentIDForm));
        }
        // The null check is enough here, since no case stores an empty instance ID.
        if (c.instanceID != nullptr) {
            EXPECT_EQ(MM(meta, "InstanceID"), c.instanceID);
        } else {
            EXPECT_TRUE(std::regex_match(MM(meta, "InstanceID"), kInstanceIDForm));
        }
        // A missing original ID takes the document ID, even one created by the same call: in the
        // first case both hold the same new value. The document ID must therefore be settled
        // first.
        EXPECT_EQ(MM(meta, "OriginalDocumentID"),
                  c.originalDocumentID != nullptr ? c.originalDocumentID : documentID);
        // A second call finds the IDs in place and reports that it created nothing.
        EXPECT_FALSE(doc.EnsureIDsExist());
    }
}

TEST_F(DocOps, UnboundDocumentRefusesWork) {
    TXMPDocOps doc;
    TXMPDocOps derived;
    const char* parts[] = {"/metadata"};
    std::string id;
    // Even the queries throw: an unbound document does not answer "unknown" or false, which would
    // look like a real result.
    const std::function<void()> calls[] = {
        [&] { doc.PrepareForSave(""); },
        [&] { doc.NoteChange(parts, 1); },
        [&] { doc.HasPartChanged("uuid:v1", parts, 1); },
        [&] { doc.GetPartChangeID(parts, 1, &id); },
        [&] { doc.EnsureIDsExist(); },
        [&] { doc.BranchXMP(&derived, nullptr, ""); },
    };
    for (const auto& call : calls) {
        ExpectError(call, kXMPErr_BadObject,
                    "The document is not bound to a metadata object; call NewXMP or OpenXMP "
                    "first");
    }
    EXPECT_FALSE(doc.IsDirty());
    // The source is checked before the target is touched, so a failed branch leaves it unbound.
    EXPECT_EQ(derived.GetMeta(), nullptr);
}

TEST_F(DocOps, NullAndEmptyArgumentsAreRefused) {
    SXMPMeta meta;
    TXMPDocOps doc;
    // Opened rather than created, because NewXMP would make the document dirty and hide a change
    // noted by a refused call.
    doc.OpenXMP(&meta, "");
    const char* parts[] = {"/metadata"};
    // A ';' separates the names in a saved "changed" list, so this single name would be read back
    // as the two parts "/a" and "/b".
    const char* badParts[] = {"/a;/b"};
    std::string id;
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[&] { doc.NewXMP(nullptr, ""); }, "Null SXMPMeta pointer"},
        {[&] { doc.OpenXMP(nullptr, ""); }, "Null SXMPMeta pointer"},
        {[&] { doc.BranchXMP(nullptr, nullptr, ""); }, "Null derived TXMPDocOps pointer"},
        {[&] { doc.NoteChange(nullptr, 1); }, "Null list of part names"},
        {[&] { doc.NoteChange(parts, 0); }, "The list of part names is empty"},
        {[&] { doc.NoteChange(badParts, 1); },
         "Bad part name \"/a;/b\": a part name is not empty and holds no ';'"},
        {[&] { doc.HasPartChanged(nullptr, parts, 1); }, "Null previous instance ID"},
        {[&] { doc.HasPartChanged("uuid:v1", parts, 0); }, "The list of part names is empty"},
        {[&] { doc.GetPartChangeID(nullptr, 1, nullptr); }, "Null list of part names"},
        {[&] { TXMPDocOps::CreateID(&id, nullptr); }, "Null ID prefix"},
        {[&] { TXMPDocOps::SetAppName(nullptr); }, "Null application name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ExpectError(c.call, kXMPErr_BadParam, c.message);
    }
    // Nothing was noted, bound or written by the refused calls.
    EXPECT_FALSE(doc.IsDirty());
    // The refused NewXMP and OpenXMP calls must leave the earlier binding as it was.
    EXPECT_EQ(doc.GetMeta()->GetInternalRef(), meta.GetInternalRef());
    EXPECT_EQ(Rdf(meta), Rdf(SXMPMeta()));
}

TEST_F(DocOps, CreateIDGivesDistinctRandomIDs) {
    std::string first;
    std::string second;
    TXMPDocOps::CreateID(&first, "xmp.iid:");
    TXMPDocOps::CreateID(&second, "xmp.iid:");
    EXPECT_TRUE(std::regex_match(first, kInstanceIDForm));
    EXPECT_TRUE(std::regex_match(second, kInstanceIDForm));
    EXPECT_NE(first, second);
    // An empty prefix is allowed and gives the 32 hex digits alone; only a null prefix is refused.
    TXMPDocOps::CreateID(&first, "");
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}")));
    // The output pointer is looked at before the prefix, so this returns quietly although a null
    // prefix with a real output is an error.
    TXMPDocOps::CreateID(nullptr, nullptr); // no output: nothing happens
}

TEST_F(DocOps, AppNameIsSharedByAllDocuments) {
    // No document is created here, since the name belongs to the class. It has to come back
    // unchanged, with its spaces and parentheses.
    TXMPDocOps::SetAppName("Host 2.0 (Linux)");
    std::string name;
    TXMPDocOps::GetAppName(&name);
    EXPECT_EQ(name, "Host 2.0 (Linux)");
    // A null output is accepted and must not throw.
    TXMPDocOps::GetAppName(nullptr);
}

} // namespace
} // namespace orvtemporalxmp
