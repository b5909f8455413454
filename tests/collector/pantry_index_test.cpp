#include "collector/collector_fixture.h"
#include "collector/pantry_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

TEST(PantryIndex, FindsTheFirstItemOfEachInstanceID) {
    const SXMPMeta meta = BuildComposition({"T"}, {{"A"}, {nullptr}, {"B"}, {"A"}, {nullptr}});
    struct Lookup {
        const char* instanceID;
        int item;
    };
    // Two orders of the same lookups: what one lookup has read must not change another's
    // answer.
    const std::vector<Lookup> orders[] = {
        {{"A", 1}, {"", 2}, {"B", 3}, {"C", 0}, {"A", 1}},
        {{"C", 0}, {"B", 3}, {"", 2}, {"A", 1}, {"T", 0}},
    };
    for (const auto& lookups : orders) {
        detail::PantryIndex index(meta);
        EXPECT_EQ(index.ItemCount(), 5);
        for (const Lookup& lookup : lookups) {
            EXPECT_EQ(index.FindFirstItem(lookup.instanceID), lookup.item)
                << "'" << lookup.instanceID << "'";
        }
    }
    EXPECT_EQ(detail::PantryIndex(BuildComposition({"T"})).FindFirstItem(""), 0);
}

TEST(PantryIndex, ReadsNoItemBeyondTheOneFound) {
    // The second item is not a struct: only a lookup that has to get past it fails, as a
    // search from the first item would.
    SXMPMeta meta = BuildComposition({"T"}, {{"A"}});
    meta.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray, "not a document");
    AddPantryItem(&meta, {"B"});
    detail::PantryIndex index(meta);
    EXPECT_EQ(index.FindFirstItem("A"), 1);
    try {
        index.FindFirstItem("B");
        FAIL() << "the malformed item must be reported";
    } catch (const XMP_Error& error) {
        EXPECT_EQ(error.GetID(), kXMPErr_BadXPath);
        EXPECT_STREQ(error.GetErrMsg(), "Field step on a node that is not a struct in path "
                                        "'xmpMM:Pantry[2]/xmpMM:InstanceID'");
    }
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture
