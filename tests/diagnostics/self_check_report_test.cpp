/*
 * Pins down the helpers that print and time the self-check. Verdict lines are caught with
 * CaptureStdout and compared as whole strings, so a changed blank or separator fails here. The
 * tally test rests on object lifetime, since an ExpectationTally counts the verdicts printed while
 * it exists. The name, banner and clock tests call their functions directly, and the table rows
 * name themselves through SCOPED_TRACE when they fail.
 */
#include "diagnostics/banner.h"
#include "diagnostics/self_check_report.h"
#include "diagnostics/stopwatch.h"
#include "support/capture_stdout.h"

#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

TEST(SelfCheckReport, ExpectationSaysMismatchWhenTheFindingsDiffer) {
    // Starts as the opposite of the expected verdict, so the check below cannot pass on a value
    // that was never written.
    bool matched = true;
    EXPECT_EQ(CaptureStdout([&] {
                  matched = detail::PrintExpectation("pantry of Doc10", "Doc2", "Doc1, Doc2");
              }),
              "  Expected pantry of Doc10: Doc2 -- found: Doc1, Doc2 -- MISMATCH\n");
    EXPECT_FALSE(matched);
    EXPECT_EQ(CaptureStdout([&] { matched = detail::PrintExpectation("x", "a", "a"); }),
              "  Expected x: a -- found: a -- OK\n");
    EXPECT_TRUE(matched);
}

TEST(SelfCheckReport, TallyCountsTheVerdictsPrintedWhileItLives) {
    detail::PrintExpectation("before any tally", "a", "b"); // counted nowhere
    detail::ExpectationTally outer;
    CaptureStdout([] {
        detail::PrintExpectation("x", "a", "a");
        {
            detail::ExpectationTally inner;
            detail::PrintExpectationLine("lead ", "a", "b");
            EXPECT_EQ(inner.ok(), 0u);
            EXPECT_EQ(inner.mismatch(), 1u);
        }
        // Printed after the inner tally is gone, so it goes to the outer one again. The outer
        // tally ends at 1 OK (x) and 1 mismatch (y); the "lead" line counted for the inner tally
        // alone.
        detail::PrintExpectation("y", "a", "c");
    });
    EXPECT_EQ(outer.ok(), 1u);
    EXPECT_EQ(outer.mismatch(), 1u);
}

TEST(SelfCheckReport, NamesSortNaturallyAndKeepDuplicates) {
    struct Case {
        std::vector<std::string> names;
        const char* joined;
    };
    // Runs of digits compare by value, so Doc9 comes before Doc10 although '9' sorts after '1' as
    // a character.
    const Case cases[] = {
        {{}, "(none)"},
        {{"Doc99", "Doc10", "Doc9"}, "Doc9, Doc10, Doc99"},
        {{"P15A", "P16", "P15", "P12"}, "P12, P15, P15A, P16"},
        {{"Doc99", "Doc12", "Doc99"}, "Doc12, Doc99, Doc99"},
        {{"a007", "a7", "a10"}, "a007, a7, a10"},
        {{"<xmp.iid:x>", "Doc1"}, "<xmp.iid:x>, Doc1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined);
        EXPECT_EQ(detail::JoinNames(c.names), c.joined);
    }
}

TEST(SelfCheckReport, DocumentNamesShowUnknownIDsAsTheyAre) {
    SXMPMeta::Initialize();
    SXMPMeta named;
    named.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:1");
    // Has no InstanceID, so remembering it must not make Doc2 the name of a blank ID.
    const SXMPMeta anonymous;
    detail::DocumentNames names;
    names.Remember(named, "Doc1");
    names.Remember(anonymous, "Doc2");
    EXPECT_EQ(names.NameOf("xmp.iid:1"), "Doc1");
    EXPECT_EQ(names.NameOf("xmp.iid:2"), "<xmp.iid:2>");
    EXPECT_EQ(names.NameOf(""), "<>");
    SXMPMeta::Terminate();
}

TEST(SelfCheckReport, CollectorRepresentationWithoutMetadataSaysSo) {
    EXPECT_EQ(CaptureStdout(
                  [] { detail::PrintCollectorRepresentation(nullptr, 0x2F, 0, TIME_UNSPECIFIED); }),
              " m_xmpMetaPtr=NULL; can not call XMPTemporalMetadataCollector\n");
}

TEST(Banner, DrawsSevenLinesOfBlockLetters) {
    const std::vector<std::string> expected = {
        "DDDD     1",  //
        "D   D   11",  //
        "D   D    1",  //
        "D   D    1",  //
        "D   D    1",  //
        "D   D    1",  //
        "DDDD    111", //
    };
    // A lower-case letter is drawn with its capital's glyph, and rows carry no trailing blanks:
    // the top row ends after 10 characters, the bottom row after 11.
    EXPECT_EQ(detail::RenderBanner("d1"), expected);
    // Characters without a glyph are drawn as '?'.
    EXPECT_EQ(detail::RenderBanner("~"), detail::RenderBanner("?"));
    EXPECT_EQ(detail::RenderBanner("").size(), 7u);
}

TEST(Stopwatch, ElapsedSecondsNeverDividesByZeroOrRunsBackwards) {
    struct Case {
        std::int64_t counterDelta;
        std::int64_t frequency;
        std::int64_t millisecondDelta;
        double seconds;
        const char* note;
    };
    // A positive frequency gives counterDelta / frequency, 1500000000 / 1000000000 = 1.5.
    // Otherwise the result is millisecondDelta / 1000, 250 / 1000 = 0.25. Negative results become
    // 0.
    const Case cases[] = {
        {1500000000, 1000000000, 1500, 1.5, "counter over its frequency"},
        {7, 0, 250, 0.25, "no frequency: the millisecond count stands in"},
        {7, -5, 250, 0.25, "a negative frequency is no frequency"},
        {-3, 1000, -1, 0.0, "a clock that seems to run backwards gives 0"},
        {5, 0, -1, 0.0, "both unusable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_DOUBLE_EQ(detail::ElapsedSeconds(c.counterDelta, c.frequency, c.millisecondDelta),
                         c.seconds);
    }
    EXPECT_GT(detail::HighResolutionFrequency(), 0);
    const detail::Stopwatch watch;
    // Two readings may fall on the same tick, so 0 has to be accepted.
    EXPECT_GE(watch.Seconds(), 0.0);
}

} // namespace
} // namespace orvtemporalxmp::test
