// What a document gives an archive index, the search expression a user's words become, and the
// hits as a person and a program read them.
#include "collector/collector_fixture.h"

#include <orvtemporalxmp/archive_index.h>
#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

// Checks the path from composition metadata to a searchable archive. Small compositions are
// indexed and their markers compared with times worked out by hand. Plain words are turned into a
// full-text expression, and a hit filled in by hand is printed both as a table and as JSON. The
// tests share no state and open no database, so the schema is only inspected as text.
TEST(ArchiveIndex, GivesEveryMarkerOfTheCompositionForwardsOnTheTopTimeline) {
    // T places A reversed over 10..20 s; A's word lies over its own 2..3 s.
    const SXMPMeta meta =
        BuildComposition({"T",
                          {{"Chapters", {{"one", "0", "10"}}, "f25", "Chapter"}},
                          {{"A", "time:0d10", "time:10d10", "linear-reversed"}}},
                         {{"A", {{"Voices", {{"word", "2", "1"}}, "f1", "Speech"}}, {}}});
    const XMPIndexedDocument document = IndexDocument(meta);
    EXPECT_EQ(document.summary.instanceID, "T");
    ASSERT_EQ(document.markers.size(), 2u);
    // Index 0 holds T's own "one"; the nested marker follows it. The size assertion above must
    // stop the test first, or this would read past the end.
    const XMPIndexedMarker& word = document.markers[1];
    EXPECT_EQ(word.name, "word");
    EXPECT_EQ(word.type, "Speech"); // the track's type, which the marker does not repeat
    EXPECT_EQ(word.nestingPath, "A");
    EXPECT_EQ(word.depth, 1u);
    EXPECT_TRUE(word.reversed);
    // Reversal puts A's second 2 at 20 - 2 = 18 and its second 3 at 17, so the span runs backwards
    // from 18 to 17. The index stores the earlier edge with a positive duration.
    EXPECT_EQ(word.start, 17 * kTicksPerSecond); // 10 + 10 - 3, read forwards
    EXPECT_EQ(word.duration, kTicksPerSecond);
    EXPECT_EQ(word.originalStart, 2 * kTicksPerSecond);
}

// Quoting makes OR, a leading minus and name:* literal text instead of query syntax. A quote
// inside a word is doubled, and blank input gives an empty expression.
TEST(ArchiveIndex, SearchWordsBecomeQuotedPhrasesAllRequired) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"budget", "\"budget\""},           {"  budget   meeting\t", "\"budget\" \"meeting\""},
        {"a OR b", "\"a\" \"OR\" \"b\""},   {"say \"hi\"", "\"say\" \"\"\"hi\"\"\""},
        {"name:* -x", "\"name:*\" \"-x\""}, {" \n ", ""},
    };
    for (const auto& [words, expression] : cases) {
        EXPECT_EQ(ArchiveSearchExpression(words), expression) << words;
    }
}

TEST(ArchiveIndex, HitsAsTableAndJson) {
    XMPArchiveHit hit;
    hit.path = "clips/a.mov";
    hit.marker.name = "hello";
    hit.marker.trackName = "Voices";
    hit.marker.speaker = "Ann";
    // At 25 frames per second the half second is 12.5 frames, which the timecode cuts down to
    // frame 12.
    hit.marker.start = 21 * kTicksPerSecond + kTicksPerSecond / 2;
    hit.marker.duration = TIME_UNSPECIFIED;
    hit.marker.rate = XMPFrameRate{25, 1};
    EXPECT_EQ(FormatArchiveHitsTable({hit}),
              "FILE         START  TIMECODE     TRACK   SPEAKER  TEXT\n"
              "clips/a.mov  21.5   00:00:21:12  Voices  Ann      hello\n");
    EXPECT_EQ(FormatArchiveHitsTable({}), "no markers found\n");
    const std::string json = FormatArchiveHitsJson({hit});
    EXPECT_NE(json.find("\"durationTicks\": null"), std::string::npos) << json;
    EXPECT_NE(json.find("\"startSeconds\": \"21.5\""), std::string::npos) << json;
    EXPECT_EQ(FormatArchiveHitsJson({}), "[]\n");
}

// IF NOT EXISTS lets the statements run again on an index that already has its tables.
TEST(ArchiveIndex, SchemaStatementsAreEachComplete) {
    const std::vector<std::string>& schema = ArchiveIndexSchema();
    ASSERT_FALSE(schema.empty());
    for (const std::string& statement : schema) {
        EXPECT_NE(statement.find("IF NOT EXISTS"), std::string::npos) << statement;
    }
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture
