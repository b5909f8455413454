/*
 * Checks the rules for the names of document parts, which are mostly paths such as /content/audio.
 * The tests cover when two parts overlap, which lists a caller may pass, how a stored list joined
 * by ';' is split, and how noted parts are reduced to such a list. In stored and noted lists,
 * having no parts means the whole document, while an empty list from a caller is an error.
 */
#include "xmp/doc_ops_parts.h"

#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::detail {
namespace {

// Overlap means that one path equals or contains the other, compared by whole segments.
// "/contents" therefore lies outside "/content" although the text begins the same.
TEST(DocOpsParts, OverlapFollowsPathSegments) {
    struct Case {
        const char* a;
        const char* b;
        bool overlap;
    };
    const Case cases[] = {
        {"/metadata", "/metadata", true},
        {"/content", "/content/audio", true},
        {"/content/audio/left", "/content", true}, // either side may be the wider one
        {"/content", "/contents", false},          // a prefix of the text, not of the path
        {"/content/audio", "/content/video", false},
        {"/metadata", "/content", false},
        {"/", "/content/audio", true}, // the whole document
        {"/content/audio", "/", true},
        {"/content/", "/content/audio", true}, // trailing '/' is ignored
        {"/content/audio/", "/content/audio", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(PartsOverlap(c.a, c.b), c.overlap);
    }
}

TEST(DocOpsParts, CheckedPartNamesRefusesBadLists) {
    // Hosts may use names of their own that do not begin with '/'.
    const char* const good[] = {"/metadata", "/content/", "nothing"};
    // The trailing '/' is dropped from "/content/", so equal parts end up with equal names.
    EXPECT_EQ(CheckedPartNames(good, 3),
              (std::vector<std::string>{"/metadata", "/content", "nothing"}));
    // The count decides how much is read: the array has three names, and only the first is taken.
    EXPECT_EQ(CheckedPartNames(good, 1), (std::vector<std::string>{"/metadata"}));

    struct Case {
        std::vector<const char*> names;
        std::size_t count;
        const char* message;
    };
    const Case cases[] = {
        {{"/metadata"}, 0, "The list of part names is empty"},
        {{"/metadata", nullptr}, 2, "Null part name"},
        {{""}, 1, "Bad part name \"\": a part name is not empty and holds no ';'"},
        // ';' separates the stored list, so it would split the name on reading back
        {{"/a;/b"}, 1, "Bad part name \"/a;/b\": a part name is not empty and holds no ';'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            CheckedPartNames(c.names.data(), c.count);
            ADD_FAILURE() << "no error";
        } catch (const XMP_Error& error) {
            EXPECT_EQ(error.GetID(), kXMPErr_BadParam);
            EXPECT_STREQ(error.GetErrMsg(), c.message);
        }
    }
    // Kept out of the table because a vector that holds names never has a null data pointer.
    try {
        CheckedPartNames(nullptr, 1);
        ADD_FAILURE() << "no error";
    } catch (const XMP_Error& error) {
        EXPECT_EQ(error.GetID(), kXMPErr_BadParam);
        EXPECT_STREQ(error.GetErrMsg(), "Null list of part names");
    }
}

// Blanks around a name and empty pieces are dropped. A "/" anywhere empties the result, because
// the whole document covers the other parts listed.
TEST(DocOpsParts, SplitsStoredLists) {
    struct Case {
        const char* changed;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"/metadata;/content", {"/metadata", "/content"}},
        {" /metadata ; /content/ ;", {"/metadata", "/content"}}, // blanks, trailing '/', empty
        {"", {}},                                                // nothing listed: everything
        {"/metadata;/", {}},                                     // "/" says everything too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed);
        EXPECT_EQ(SplitChangedParts(c.changed), c.parts);
    }
}

TEST(DocOpsParts, NotedPartsKeepTheSmallestCover) {
    struct Case {
        std::vector<std::string> noted;
        std::string joined;
        bool everything;
    };
    // In the longest case "/content" takes the first place, held by "/content/audio", and
    // "/content/video" is dropped, giving "/content;/metadata". Once "/" is noted, a later
    // "/content" does not narrow the list again.
    const Case cases[] = {
        {{}, "", true},
        {{"/metadata", "/content"}, "/metadata;/content", false},
        {{"/metadata", "/metadata"}, "/metadata", false},
        {{"/content", "/content/audio"}, "/content", false},
        // the wider part takes the place of the first one it covers
        {{"/content/audio", "/metadata", "/content/video", "/content"},
         "/content;/metadata",
         false},
        {{"/metadata", "/", "/content"}, "", true},
    };
    for (const Case& c : cases) {
        ChangedParts parts;
        for (const std::string& part : c.noted) {
            parts.Note(part);
        }
        SCOPED_TRACE(c.joined);
        EXPECT_EQ(parts.Joined(), c.joined);
        EXPECT_EQ(parts.IsEverything(), c.everything);
        // Clearing returns to the state of a new object, which counts as everything and joins to
        // an empty text.
        parts.Clear();
        EXPECT_TRUE(parts.IsEverything());
        EXPECT_EQ(parts.Joined(), "");
    }
}

} // namespace
} // namespace orvtemporalxmp::detail
