/*
 * Checks the comparison of one top-level property between two documents. A clone of a small
 * fixture is edited in a different way for each row, and the result must follow the content: a
 * value, a qualifier or the number of items makes a difference, while having been rebuilt does
 * not.
 */
#include "xmp/xmp_tree_equal.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <functional>

namespace orvtemporalxmp {
namespace {

// Gives the compared property an array, a struct field and a qualifier, so that the rows can
// change one level at a time and leave the others equal.
SXMPMeta TracksFixture() {
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "Chapters");
    meta.SetQualifier(kXMP_NS_DM, "Tracks[1]/xmpDM:trackName", kXMP_NS_XML, "lang", "en");
    return meta;
}

TEST(TreeEqual, ComparesContentNotIdentity) {
    struct Case {
        const char* note;
        std::function<void(SXMPMeta&)> edit;
        bool same;
    };
    const Case cases[] = {
        {"clone, untouched (shared nodes)", [](SXMPMeta&) {}, true},
        {"rewritten with the same content",
         [](SXMPMeta& m) {
             // Deleting first makes the property from new nodes, so this row cannot pass on shared
             // nodes alone; the contents have to be compared.
             m.DeleteProperty(kXMP_NS_DM, "Tracks");
             m.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                               kXMP_PropValueIsStruct);
             m.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "Chapters");
             m.SetQualifier(kXMP_NS_DM, "Tracks[1]/xmpDM:trackName", kXMP_NS_XML, "lang", "en");
         },
         true},
        {"a value differs",
         [](SXMPMeta& m) {
             m.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "Other");
         },
         false},
        {"a qualifier differs",
         [](SXMPMeta& m) {
             m.SetQualifier(kXMP_NS_DM, "Tracks[1]/xmpDM:trackName", kXMP_NS_XML, "lang", "de");
         },
         false},
        {"an item more",
         [](SXMPMeta& m) {
             m.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                               kXMP_PropValueIsStruct);
         },
         false},
        {"missing on one side", [](SXMPMeta& m) { m.DeleteProperty(kXMP_NS_DM, "Tracks"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Built again for each row, so that no edit carries over to the next.
        const SXMPMeta original = TracksFixture();
        SXMPMeta edited = original.Clone();
        c.edit(edited);
        EXPECT_EQ(detail::SameTopLevelProperty(original, edited, kXMP_NS_DM, "Tracks"), c.same);
    }
}

TEST(TreeEqual, MissingOnBothSidesIsTheSame) {
    const SXMPMeta a;
    const SXMPMeta b;
    // Absent from both documents counts as equal, whereas the last row above, absent from one,
    // counts as different.
    EXPECT_TRUE(detail::SameTopLevelProperty(a, b, kXMP_NS_XMP_MM, "Pantry"));
}

} // namespace
} // namespace orvtemporalxmp
