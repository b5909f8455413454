/*
 * Tests how XMPDocOpsTemporal keeps the xmpMM:Pantry array, the documents embedded in another
 * document's XMP. Helpers build metadata by plain property calls, a document object files the
 * ingredients or loads what is stored, and the result is read back from the bound metadata after
 * PrepareForSave. The expected pantry is flat, free of repeated IDs and sorted by ID in byte
 * order. The last tests call the static lookup and extract functions, where the path found by the
 * one is the input of the other.
 */
#include "document/document_fixture.h"
#include "support/expect_xmp_error.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using document_fixture::PantryIDs;
using test::ExpectXmpError;

constexpr std::int64_t kSec = kTicksPerSecond;

// Adds a shorthand to the fixture type of the same name, which supplies doc and meta. Inside this
// namespace the unqualified name BoundDoc means this type.
struct BoundDoc : document_fixture::BoundDoc {
    void Add(const SXMPMeta& ingredient) {
        doc.AddIngredientXMPTemporal(ingredient, 0, kSec, 0, kSec, nullptr, nullptr, nullptr);
    }
};

// XMP array positions start at 1, so ItemPath(1) gives "Pantry[1]", the first item.
std::string ItemPath(int index) {
    return "Pantry[" + std::to_string(index) + "]";
}

// A pantry item holding a document with this ID (none when null) and a DocumentID that tells
// copies of the same ID apart.
void AppendPantryItem(SXMPMeta* meta, const char* instanceID, const char* documentID) {
    // The append also creates the Pantry array if there is none yet. It has to come first, because
    // "Pantry[last()]" in the calls below then means the new item.
    meta->AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray, nullptr,
                          kXMP_PropValueIsStruct);
    if (instanceID != nullptr) {
        meta->SetStructField(kXMP_NS_XMP_MM, "Pantry[last()]", kXMP_NS_XMP_MM, "InstanceID",
                             instanceID);
    }
    meta->SetStructField(kXMP_NS_XMP_MM, "Pantry[last()]", kXMP_NS_XMP_MM, "DocumentID",
                         documentID);
}

// Builds a document with its own InstanceID and one pantry item for each listed ID, repeats
// included. The items' DocumentID names the holder: Document("y", {"N2"}) stores "from y" in N2,
// which later tells whose copy was kept. With an empty list no Pantry property is made.
SXMPMeta Document(const char* instanceID, const std::vector<const char*>& pantryIDs = {}) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", instanceID);
    for (const char* id : pantryIDs) {
        AppendPantryItem(&meta, id, (std::string("from ") + instanceID).c_str());
    }
    return meta;
}

std::string ItemText(const SXMPMeta& meta, int index, const char* ns, const char* field) {
    std::string value;
    meta.GetStructField(kXMP_NS_XMP_MM, ItemPath(index).c_str(), ns, field, &value, nullptr);
    return value;
}

// The iterator walks the whole tree, including schema nodes with an empty path. A path with "/" or
// "[" lies below a property: "xmpMM:Ingredients" is kept, "xmpMM:Ingredients[1]" is not.
std::vector<std::string> TopLevelNames(const SXMPMeta& meta) {
    std::vector<std::string> names;
    TXMPIterator it(meta, "", "");
    std::string path;
    while (it.Next(nullptr, &path, nullptr, nullptr)) {
        if (!path.empty() && path.find_first_of("/[") == std::string::npos) {
            names.push_back(path);
        }
    }
    return names;
}

// ---- Filing --------------------------------------------------------------------------------

TEST(Pantry, EachIDIsFiledOnceTheFirstCopyStaysAndItemsAreWrittenInByteOrder) {
    BoundDoc d;
    // Added out of order; byte order puts upper case before lower case.
    d.Add(Document("y", {"n3", "N2"}));
    d.Add(Document("x", {"N2", "n1"}));
    d.Add(Document("x", {"N2", "n1"}));
    d.doc.PrepareForSave("video/mp4");

    // "N" is 0x4E and "n" is 0x6E, so N2 precedes n1; a sort that ignores case would put n1 first.
    EXPECT_EQ(PantryIDs(d.meta), (std::vector<std::string>{"N2", "n1", "n3", "x", "y"}));
    // N2 came first with y.
    EXPECT_EQ(ItemText(d.meta, 1, kXMP_NS_XMP_MM, "DocumentID"), "from y");
}

TEST(Pantry, AnUnclippedIngredientBringsItsPantryButItsOwnItemHoldsNone) {
    BoundDoc d;
    const SXMPMeta x = Document("x", {"a", "b", "c"});
    d.Add(x);
    d.doc.PrepareForSave("video/mp4");

    // x sorts after its three nested items and so lands at position 4, the one looked at next for
    // a leftover pantry.
    EXPECT_EQ(PantryIDs(d.meta), (std::vector<std::string>{"a", "b", "c", "x"}));
    EXPECT_FALSE(d.meta.PropertyExists(kXMP_NS_XMP_MM, "Pantry[4]/xmpMM:Pantry"));
    EXPECT_EQ(ItemText(d.meta, 2, kXMP_NS_XMP_MM, "DocumentID"), "from x");
    // The caller's object keeps its pantry: only the working copy loses it.
    EXPECT_EQ(x.CountArrayItems(kXMP_NS_XMP_MM, "Pantry"), 3);
}

TEST(Pantry, RemovingTheLastRecordOfAnIDDropsOnlyThatEntry) {
    BoundDoc d;
    d.Add(Document("x", {"nested"}));
    // x is the sole ingredient, so removing it leaves no record of that ID. The item lifted out of
    // it was filed under its own ID and stays.
    d.doc.RemoveIngredient(1);
    d.doc.PrepareForSave("video/mp4");
    EXPECT_EQ(PantryIDs(d.meta), std::vector<std::string>{"nested"});
}

// The pantry shares the ingredient's nodes: filing and saving a document copy no XMP.
TEST(Pantry, SavedItemsShareTheIngredientsNodes) {
    BoundDoc d;
    SXMPMeta x = Document("x");
    x.SetProperty(kXMP_NS_DM, "Tracks", nullptr, kXMP_PropValueIsArray);
    x.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr, kXMP_PropValueIsStruct);
    d.Add(x);
    d.doc.PrepareForSave("video/mp4");

    // Works on a pantry item and on a document root, since fields and properties alike are direct
    // children of their parent node. The pointer returned does not own the node and is null if
    // there is no such child.
    const auto findTracks = [](const detail::XmpNode& parent) -> const detail::XmpNode* {
        for (const auto& child : parent.children) {
            if (child->nsURI() == kXMP_NS_DM && child->name == "xmpDM:Tracks") {
                return child.get();
            }
        }
        return nullptr;
    };
    // The node tree is read directly, because property calls return values and cannot show whether
    // two documents hold the same node.
    const detail::XmpNode& root = *detail::MetaAccess::Object(d.meta).root;
    const detail::XmpNode* pantry = nullptr;
    for (const auto& child : root.children) {
        if (child->name == "xmpMM:Pantry") {
            pantry = child.get();
        }
    }
    ASSERT_NE(pantry, nullptr);
    ASSERT_EQ(pantry->children.size(), 1u);
    const detail::XmpNode* saved = findTracks(*pantry->children[0]);
    ASSERT_NE(saved, nullptr);
    // Compares addresses, not contents: a deep copy with equal fields would fail here.
    EXPECT_EQ(saved, findTracks(*detail::MetaAccess::Object(x).root));
}

// ---- Loading and writing -------------------------------------------------------------------

TEST(Pantry, LoadingKeepsTheFirstItemOfEachIDAndDropsItemsWithoutOne) {
    SXMPMeta meta;
    AppendPantryItem(&meta, "b", "b first");
    AppendPantryItem(&meta, nullptr, "anonymous");
    AppendPantryItem(&meta, "a", "a");
    AppendPantryItem(&meta, "b", "b second");
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    ASSERT_FALSE(doc.IsDirty());

    // This call triggers the load. Filing by ID leaves out the anonymous item and the second b,
    // and the document turns dirty without an edit by the host.
    doc.IngredientListIteratorBegin();
    EXPECT_TRUE(doc.IsDirty());
    doc.PrepareForSave("video/mp4");
    EXPECT_EQ(PantryIDs(meta), (std::vector<std::string>{"a", "b"}));
    // Sorting moved b from position 1 to 2; its DocumentID shows that the earlier of the two
    // copies was kept.
    EXPECT_EQ(ItemText(meta, 2, kXMP_NS_XMP_MM, "DocumentID"), "b first");
}

// An item that holds a pantry of its own (written by someone else) is filed with the items of
// that pantry; saving lifts them out, so no item keeps a pantry.
TEST(Pantry, ALoadedItemWithAPantryOfItsOwnIsFlattenedOnSave) {
    SXMPMeta meta;
    AppendPantryItem(&meta, "outer", "outer");
    // Builds a second level by path: Pantry[1] gets a Pantry field of its own, then one item in it
    // with the ID "inner". Steps after the first need the prefix, hence "/xmpMM:Pantry".
    meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[1]", kXMP_NS_XMP_MM, "Pantry", nullptr,
                        kXMP_PropValueIsArray);
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry[1]/xmpMM:Pantry", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[1]/xmpMM:Pantry[1]", kXMP_NS_XMP_MM, "InstanceID",
                        "inner");
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");
    // No ingredient is added or removed here, so the pantry is reported as changed to have the
    // save write it.
    doc.PantryListChanged();
    doc.PrepareForSave("video/mp4");

    EXPECT_EQ(PantryIDs(meta), (std::vector<std::string>{"inner", "outer"}));
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_XMP_MM, "Pantry[1]/xmpMM:Pantry"));
    EXPECT_FALSE(meta.PropertyExists(kXMP_NS_XMP_MM, "Pantry[2]/xmpMM:Pantry"));
    EXPECT_EQ(ItemText(meta, 2, kXMP_NS_XMP_MM, "DocumentID"), "outer");
}

TEST(Pantry, ANestedItemWithAPantryOfItsOwnIsFlattenedWhenLifted) {
    SXMPMeta x = Document("x", {"outer"});
    x.SetStructField(kXMP_NS_XMP_MM, "Pantry[1]", kXMP_NS_XMP_MM, "Pantry", nullptr,
                     kXMP_PropValueIsArray);
    x.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry[1]/xmpMM:Pantry", kXMP_PropValueIsArray, nullptr,
                      kXMP_PropValueIsStruct);
    x.SetStructField(kXMP_NS_XMP_MM, "Pantry[1]/xmpMM:Pantry[1]", kXMP_NS_XMP_MM, "InstanceID",
                     "inner");
    for (const bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "clipped" : "unclipped");
        // The clipped pass adds an Ingredients array. Copies of an SXMPMeta share one underlying
        // object, so without Clone that edit would land in x as well.
        SXMPMeta ingredient = x.Clone();
        if (clip) {
            // Clipping lifts only what is used, so the composition uses "outer".
            ingredient.AppendArrayItem(kXMP_NS_XMP_MM, "Ingredients", kXMP_PropValueIsArray,
                                       nullptr, kXMP_PropValueIsStruct);
            ingredient.SetStructField(kXMP_NS_XMP_MM, "Ingredients[1]", kXMP_NS_XMP_ResourceRef,
                                      "instanceID", "outer");
        }
        BoundDoc d;
        d.doc.AddIngredientXMPTemporal(ingredient, 0, 1, 1, kSec, 1, 1, 0, 1, 1, kSec, 1, 1,
                                       nullptr, nullptr, nullptr, false, clip);
        d.doc.PrepareForSave("video/mp4");
        // No ingredient entry names "inner". It comes along in the clipped pass because it sits in
        // the pantry of "outer", which is used.
        EXPECT_EQ(PantryIDs(d.meta), (std::vector<std::string>{"inner", "outer", "x"}));
        for (int i = 1; i <= 3; ++i) {
            EXPECT_FALSE(
                d.meta.PropertyExists(kXMP_NS_XMP_MM, (ItemPath(i) + "/xmpMM:Pantry").c_str()));
        }
    }
}

// An item that is an array has fields with no names, so it cannot become a document. The
// item before it was read already; the pantry must not keep it as if it were the whole list.
TEST(Pantry, AnItemThatCannotBeReadLeavesThePantryUnloaded) {
    SXMPMeta meta;
    AppendPantryItem(&meta, "a", "a");
    // The second item is an array where a struct is expected, with one nameless entry inside. It
    // stands between two readable items so that a partial load would show.
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsArray);
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry[2]", kXMP_PropValueIsArray, "unnamed");
    AppendPantryItem(&meta, "c", "c");
    XMPDocOpsTemporal doc;
    doc.OpenXMP(&meta, "video/mp4");

    // The second attempt matters: had the first one left "a" behind as a loaded pantry, this call
    // would return without an error.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_THROW(doc.IngredientListIteratorBegin(), XMP_Error);
    }
    // A failed load does not count as a change. The save then leaves the three stored items in
    // their places, the unreadable one included.
    EXPECT_FALSE(doc.IsDirty());
    doc.PrepareForSave("video/mp4");
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_XMP_MM, "Pantry"), 3);
    EXPECT_EQ(ItemText(meta, 1, kXMP_NS_XMP_MM, "InstanceID"), "a");
    EXPECT_EQ(meta.CountArrayItems(kXMP_NS_XMP_MM, "Pantry[2]"), 1);
    EXPECT_EQ(ItemText(meta, 3, kXMP_NS_XMP_MM, "InstanceID"), "c");
}

TEST(Pantry, NestedItemsWithoutAnIDAreNotFiled) {
    SXMPMeta x = Document("x", {"a"});
    AppendPantryItem(&x, nullptr, "anonymous");
    // A clip naming no document finds the item without an ID.
    x.AppendArrayItem(kXMP_NS_XMP_MM, "Ingredients", kXMP_PropValueIsArray, nullptr,
                      kXMP_PropValueIsStruct);
    x.SetStructField(kXMP_NS_XMP_MM, "Ingredients[1]", kXMP_NS_XMP_ResourceRef, "toPart", "time:0");
    for (const bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "clipped" : "unclipped");
        BoundDoc d;
        d.doc.AddIngredientXMPTemporal(x, 0, 1, 1, kSec, 1, 1, 0, 1, 1, kSec, 1, 1, nullptr,
                                       nullptr, nullptr, false, clip);
        d.doc.PrepareForSave("video/mp4");
        // Unclipped, "a" is lifted and the anonymous item is skipped. Clipped, the sole
        // Ingredients entry has a toPart but no instanceID, so "a" is not used either and x alone
        // is filed.
        const std::vector<std::string> expected =
            clip ? std::vector<std::string>{"x"} : std::vector<std::string>{"a", "x"};
        EXPECT_EQ(PantryIDs(d.meta), expected);
    }
}

// ---- Lookup and extraction -----------------------------------------------------------------

TEST(PantryLookup, FindsTheDocumentsOwnIDAndTheFirstItemOfAnID) {
    const SXMPMeta meta = Document("own", {"first", "second", "second"});
    SXMPMeta anonymous;
    AppendPantryItem(&anonymous, nullptr, "no id");
    struct Case {
        const SXMPMeta* meta;
        const char* id;
        bool found;
        const char* path;
    };
    // An empty path stands for the document itself. "second" is held by items 2 and 3, and the
    // lower position is the answer. The empty ID finds nothing in meta, which has an ID of its own
    // and one on each item.
    const Case cases[] = {
        {&meta, "own", true, ""},
        {&meta, "second", true, "Pantry[2]"},
        {&meta, "absent", false, "untouched"},
        {&meta, "", false, "untouched"},
        {&anonymous, "", true, ""}, // a document without an ID matches the empty one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Reset for each case, so the text survives only if a failed lookup leaves its output
        // alone.
        std::string path = "untouched";
        EXPECT_EQ(XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId(*c.meta, c.id, &path),
                  c.found);
        EXPECT_EQ(path, c.path);
    }
    // The output is optional: with null the call only tells whether the ID is there. The ID itself
    // is required, as the next check shows.
    EXPECT_TRUE(XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId(meta, "first", nullptr));
    ExpectXmpError(
        [&] { XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId(meta, nullptr, nullptr); },
        kXMPErr_BadParam,
        "XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId: null instance ID");
}

TEST(PantryExtract, AnItemBecomesADocumentWithItsFieldsAsProperties) {
    SXMPMeta meta = Document("own");
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[1]", kXMP_NS_XMP_MM, "InstanceID", "item");
    meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[1]", kXMP_NS_XMP_MM, "Ingredients", nullptr,
                        kXMP_PropValueIsArray);
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry[1]/xmpMM:Ingredients", kXMP_PropValueIsArray,
                         nullptr, kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[1]/xmpMM:Ingredients[1]", kXMP_NS_XMP_ResourceRef,
                        "instanceID", "deeper");
    meta.SetStructField(kXMP_NS_XMP_MM, "Pantry[1]", kXMP_NS_DM, "Tracks", nullptr,
                        kXMP_PropValueIsArray);

    std::string path;
    ASSERT_TRUE(XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId(meta, "item", &path));
    SXMPMeta extracted;
    XMPDocOpsTemporal::ExtractXMPMetaFromPantry(&extracted, meta, path.c_str());
    EXPECT_EQ(TopLevelNames(extracted),
              (std::vector<std::string>{"xmpMM:InstanceID", "xmpMM:Ingredients", "xmpDM:Tracks"}));
    std::string nestedID;
    // What was "Pantry[1]/xmpMM:Ingredients[1]" in the source is now "Ingredients[1]", with the
    // levels below it intact.
    EXPECT_TRUE(extracted.GetStructField(kXMP_NS_XMP_MM, "Ingredients[1]", kXMP_NS_XMP_ResourceRef,
                                         "instanceID", &nestedID, nullptr));
    EXPECT_EQ(nestedID, "deeper");
    // Writing the extracted document leaves the source's item as it was.
    extracted.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "changed");
    EXPECT_EQ(ItemText(meta, 1, kXMP_NS_XMP_MM, "InstanceID"), "item");

    // The empty path, as the lookup returns it for the document's own ID, gives no copy. Both
    // objects then refer to the same metadata, so a write through one would be seen through the
    // other.
    SXMPMeta same;
    XMPDocOpsTemporal::ExtractXMPMetaFromPantry(&same, meta, "");
    EXPECT_EQ(same.GetInternalRef(), meta.GetInternalRef());
}

TEST(PantryExtract, RefusesNullArguments) {
    const SXMPMeta meta = Document("own", {"item"});
    SXMPMeta out;
    ExpectXmpError([&] { XMPDocOpsTemporal::ExtractXMPMetaFromPantry(nullptr, meta, ""); },
                   kXMPErr_BadParam, "Null output SXMPMeta pointer");
    ExpectXmpError([&] { XMPDocOpsTemporal::ExtractXMPMetaFromPantry(&out, meta, nullptr); },
                   kXMPErr_BadParam, "XMPDocOpsTemporal::ExtractXMPMetaFromPantry: null path");
    EXPECT_TRUE(TopLevelNames(out).empty());
}

} // namespace
} // namespace orvtemporalxmp
