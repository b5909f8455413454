/*
 * Tests the two helpers the dump tests rely on: the mask that replaces run-dependent text with
 * fixed placeholders, and the capture of standard output. Golden comparisons depend on both, as a
 * mask that hides too much would let real changes pass.
 */
#include "support/capture_stdout.h"
#include "support/mask.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace orvtemporalxmp::test {
namespace {

TEST(Mask, ReplacesWhatVariesBetweenRuns) {
    struct Case {
        const char* input;
        const char* expected;
        const char* note;
    };
    // Inputs that must stay as they are matter as much as those replaced. ID numbers start again
    // at 1 with each call, and the iid and did forms share one count, so the second distinct ID
    // becomes <2>. A timing has exactly three decimals, which keeps the 15-decimal seconds of the
    // dumps readable.
    const Case cases[] = {
        // addresses
        {"p='0x55d0c3a1b2c0'", "p='0xADDRESS'", "full 64-bit address"},
        {"p='0x0badcafe'", "p='0xADDRESS'", "eight digits"},
        {"p='0x00000000'", "p='0x00000000'", "null stays visible"},
        {"p='0x1234567'", "p='0x1234567'", "seven digits are no address"},
        {"p='0xDEADBEEF'", "p='0xDEADBEEF'", "upper case is not what the dumps print"},
        // generated IDs, numbered by first appearance
        {"xmp.iid:0123456789abcdef0123456789abcdef", "xmp.iid:<1>", "one ID"},
        {"a=xmp.iid:0123456789abcdef0123456789abcdef b=xmp.did:ffffffffffffffffffffffffffffffff "
         "c=xmp.iid:0123456789abcdef0123456789abcdef/time:0d10",
         "a=xmp.iid:<1> b=xmp.did:<2> c=xmp.iid:<1>/time:0d10", "same ID, same number"},
        {"xmp.iid:abc", "xmp.iid:abc", "short IDs are written by hand and stay"},
        // dates
        {"when=\"2026-12-31T06:39:32.123456789Z\"", "when=\"<DATE>\"", "UTC with fraction"},
        {"2026-12-31T06:39:32+01:00 x", "<DATE> x", "zone offset"},
        {"2026-12-31T06:39", "<DATE>", "minutes only"},
        {"2026-12-31", "2026-12-31", "a date without time stays"},
        // timings
        {" DocA (after AddTrack), time=0.012\n", " DocA (after AddTrack), time=<T>\n", "time="},
        {" Clone DocA->DocB: 1.500\n", " Clone DocA->DocB: <T>\n", "after a colon"},
        {"'   1.000000000000000 secs'", "'   1.000000000000000 secs'", "dump seconds stay"},
        {"time=12.3456", "time=12.3456", "four decimals are not a timing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(MaskVolatile(c.input), c.expected);
    }
}

// The exception has to reach the caller, yet standard output must be restored on the way out. The
// last capture would return "lostb" if text from the aborted one were still buffered.
TEST(CaptureStdout, TakesStdioAndRestoresOutputAfterAThrow) {
    EXPECT_EQ(CaptureStdout([] { std::printf("a%d\n", 1); }), "a1\n");
    EXPECT_THROW(CaptureStdout([] {
                     std::printf("lost");
                     throw std::logic_error("inner");
                 }),
                 std::logic_error);
    // Output is ours again: a second capture still sees only its own text.
    EXPECT_EQ(CaptureStdout([] { std::fputs("b", stdout); }), "b");
}

} // namespace
} // namespace orvtemporalxmp::test
