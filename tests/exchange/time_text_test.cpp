/*
 * Checks how times and frame rates turn from text into ticks and back, and which rates can store a
 * given time without loss. The tests walk lists of inputs, compare integers instead of
 * floating-point values, and share only the constants and the row type at the top. Results of one
 * function are often fed to another: written timecode is parsed again, and a smallest rate is
 * tested for exactness. The last test carries the chosen rates through a saved and reopened
 * packet, so it builds on what the earlier ones establish.
 */
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/time_text.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp {
namespace {

// The row for "0.000001" below puts T at 254016000000, which is 2^12 * 3^4 * 5^6 * 7^2. So T / 7,
// T / 24 and T / 30000 are whole numbers of ticks while T / 11 is not, and the expected values
// rely on that.
constexpr std::int64_t T = kTicksPerSecond;
// Its magnitude, 2^63, does not fit a signed 64-bit integer, so code that negates it to drop the
// sign would overflow.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// Timecode with a frame field is refused at this rate, while seconds, clock times, ticks and frame
// counts that carry their own rate are read.
constexpr XMPFrameRate kNoRate{};
constexpr XMPFrameRate k24{24, 1};
constexpr XMPFrameRate kNtsc{30000, 1001};

// The refusal test reuses this row type and leaves ticks unread, so the zeros there expect
// nothing.
struct TimeCase {
    const char* text;
    XMPFrameRate rate;
    std::int64_t ticks;
};

TEST(TimeTextTest, ReadsEveryForm) {
    // Frame counts are rounded once, after multiplying: 1f11 is 23092363636.36 ticks and gives
    // 23092363636, but 2f11 is 46184727272.73 and gives 46184727273, not twice the first. Other
    // rows sit at the limits of the range: 36310201 is the last whole second that fits, and the
    // magnitude 2^63 is accepted only with a minus sign.
    const TimeCase cases[] = {
        {"12.5", kNoRate, 12 * T + T / 2},
        {"12", kNoRate, 12 * T},
        {".5", kNoRate, T / 2},
        {"12.", kNoRate, 12 * T},
        {"-1.5", kNoRate, -(T + T / 2)},
        {"+2", kNoRate, 2 * T},
        {"0.000001", kNoRate, 254016},
        // Past six fraction digits the value is rounded to the nearest tick: this one is
        // 1984.5 ticks exactly, and halves go away from zero.
        {"0.0000000078125", kNoRate, 1985},
        {"-0.0000000078125", kNoRate, -1985},
        {"0.0000000078124999999999999999999", kNoRate, 1984},
        {"0.0000000078125000000000000000001", kNoRate, 1985},
        {"0.0000000000019", kNoRate, 0},
        {"00:01:02.500", kNoRate, 62 * T + T / 2},
        {"100:00:00", kNoRate, 360000 * T},
        {"-00:00:01.25", kNoRate, -(T + T / 4)},
        {"00:00:01:12", k24, T + T / 2},
        // Non-drop timecode at 30000/1001 counts 30 frames a second: frame 108000.
        {"01:00:00:00", kNtsc, 108000 * (T / 30000) * 1001},
        {"90f24", kNoRate, 90 * (T / 24)},
        {"1001f30000s1001", kNoRate, 8484142867200},
        {"1f7", kNoRate, T / 7},
        {"1f11", kNoRate, 23092363636},
        {"2f11", kNoRate, 46184727273},
        {"123t", kNoRate, 123},
        {"-5t", kNoRate, -5},
        {"maximum", kNoRate, TIME_UNSPECIFIED},
        {"9223372036854775807t", kNoRate, TIME_UNSPECIFIED},
        {"-9223372036854775808t", kNoRate, kMin},
        {"36310201", kNoRate, 36310201 * T},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(ParseTimeText(c.text, c.rate), c.ticks) << c.text;
    }
}

TEST(TimeTextTest, RefusesWhatIsNotATimeQuotingIt) {
    // Several rows are the next value after an accepted one: 36310202 seconds come to about
    // 9.22337227e18 ticks, just above 2^63 - 1. Others overflow in the arithmetic on the way:
    // 9999999999999999999f1s1000000000000000000 needs a product near 2.5e48, more than even 128
    // bits hold.
    const TimeCase cases[] = {
        {"", kNoRate, 0},
        {"abc", kNoRate, 0},
        {"1e3", kNoRate, 0},
        {"fxyz", kNoRate, 0},
        {"12.5.1", kNoRate, 0},
        {" 12", kNoRate, 0},
        {"12 ", kNoRate, 0},
        {"1,5", kNoRate, 0},
        {"0x10", kNoRate, 0},
        {"--1", kNoRate, 0},
        {"-", kNoRate, 0},
        {"-maximum", kNoRate, 0},
        {"12.5t", kNoRate, 0},
        {"t", kNoRate, 0},
        {"00:00:05.000x", kNoRate, 0},
        {"1:2:3", kNoRate, 0},
        {"00:60:00", kNoRate, 0},
        {"00:00:60", kNoRate, 0},
        {"00:00", kNoRate, 0},
        {"00:00:00:00:00", kNoRate, 0},
        {"00:00:01.5:03", k24, 0},
        {"00:00:00:01", kNoRate, 0}, // frames need a rate
        {"00:00:00:24", k24, 0},     // only 24 frames in a second
        {"90f", kNoRate, 0},
        {"90f0", kNoRate, 0},
        {"90f24s0", kNoRate, 0},
        {"90ff24", kNoRate, 0},
        {"f24", kNoRate, 0},
        {"9223372036854775808t", kNoRate, 0},
        {"-9223372036854775809t", kNoRate, 0},
        {"36310202", kNoRate, 0},
        {"99999999999999999999999999", kNoRate, 0},
        {"99999999999999999999:00:00", kNoRate, 0},
        {"9999999999999999999f1s1000000000000000000", kNoRate, 0},
        {"99999999999:00:00:00", XMPFrameRate{1000000000, 1}, 0},
    };
    for (const TimeCase& c : cases) {
        // A refusal has to arrive as XMP_Error; an exception of another type would pass this catch
        // and end the test at that row.
        try {
            ParseTimeText(c.text, c.rate);
            ADD_FAILURE() << "accepted \"" << c.text << "\"";
        } catch (const XMP_Error& e) {
            EXPECT_EQ(e.GetID(), kXMPErr_BadValue) << c.text;
            // The quotation marks are part of the search, so the message must hold the whole input
            // unaltered, and a bare pair of quotes for the empty text.
            EXPECT_NE(std::string(e.GetErrMsg()).find("\"" + std::string(c.text) + "\""),
                      std::string::npos)
                << e.GetErrMsg();
        }
    }
    // Null stays out of the table because the loop builds a std::string from c.text, which must
    // not be null.
    EXPECT_THROW(ParseTimeText(nullptr), XMP_Error);
}

TEST(TimeTextTest, ReadsRatesExactlyOrNotAtAll) {
    struct RateCase {
        const char* text;
        std::int64_t numerator;
        std::int64_t denominator;
    };
    // Both separators, / and s, give the same fraction, and a leading f changes nothing.
    const RateCase good[] = {{"25", 25, 1},
                             {"30000/1001", 30000, 1001},
                             {"30000s1001", 30000, 1001},
                             {"f24", 24, 1},
                             {"f30000s1001", 30000, 1001}};
    for (const RateCase& c : good) {
        const XMPFrameRate rate = ParseRateText(c.text);
        EXPECT_EQ(rate.numerator, c.numerator) << c.text;
        EXPECT_EQ(rate.denominator, c.denominator) << c.text;
    }
    // 29.97 is only close to 30000/1001, so it is refused and not approximated. The last entry is
    // 2^63, one more than a signed 64-bit numerator can hold.
    for (const char* bad :
         {"29.97", "0", "25/0", "", "abc", "-25", "25/", "/25", "9223372036854775808"}) {
        try {
            ParseRateText(bad);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        } catch (const XMP_Error& e) {
            EXPECT_EQ(e.GetID(), kXMPErr_BadValue);
            EXPECT_NE(std::string(e.GetErrMsg()).find("\"" + std::string(bad) + "\""),
                      std::string::npos);
        }
    }
}

TEST(TimeTextTest, TimecodeWrittenReadsBackToTheSameFrame) {
    const XMPFrameRate rates[] = {k24, kNtsc, XMPFrameRate{7, 3}, XMPFrameRate{1000, 1},
                                  XMPFrameRate{11, 1}};
    // T / 3 at 11 frames a second lies in frame 3, which starts at 69277090909.09 ticks. No
    // integer holds that start, so the value read back is off by part of a tick, and a formatter
    // that simply rounded down could name frame 2.
    const std::int64_t times[] = {0, 1, T / 3, 62 * T + 12345, 3603 * T + T / 2, -(5 * T + 7)};
    for (const XMPFrameRate& rate : rates) {
        for (std::int64_t ticks : times) {
            const std::string text = FormatTimecodeText(ticks, rate);
            const std::int64_t frameStart = ParseTimeText(text.c_str(), rate);
            // The text names the frame that holds the time: its start is at or before the time
            // (after, for negative times read as magnitudes), and it writes back the same.
            EXPECT_LE(frameStart < 0 ? -frameStart : frameStart, ticks < 0 ? -ticks : ticks)
                << text;
            EXPECT_EQ(FormatTimecodeText(frameStart, rate), text);
        }
    }
}

TEST(TimeTextTest, ExactnessIsTheStoredRoundTrip) {
    struct Case {
        std::int64_t ticks;
        XMPFrameRate rate;
        bool exact;
    };
    // The division comes out even: 10584000000 is T / 24, and the result is 10594584000 ticks.
    const std::int64_t filmFrame = 10584000000 * 1001 / 1000; // one frame at 24000/1001
    // A time is exact when some whole number of frames turns back into the same ticks. At 2 * T
    // frames a second one tick is two frames, so 1 survives, while T + 1 falls between frames 24
    // and 25 at k24.
    const Case cases[] = {
        {7 * T, k24, true},
        {7 * T, XMPFrameRate{24000, 1001}, false}, // 168 frames are 7.007 s
        {filmFrame, XMPFrameRate{24000, 1001}, true},
        {T + 1, k24, false},
        {1, XMPFrameRate{2 * T, 1}, true}, // a frame shorter than a tick
        {T, XMPFrameRate{-24, 1}, false},
        {T, kNoRate, false},
        // Stored as themselves at any rate.
        {0, kNoRate, true},
        {TIME_UNSPECIFIED, XMPFrameRate{-1, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticks) + " at " + std::to_string(c.rate.numerator) + "/" +
                     std::to_string(c.rate.denominator));
        EXPECT_EQ(IsTimeExactAtRate(c.ticks, c.rate), c.exact);
    }
}

TEST(TimeTextTest, SmallestExactRateIsExactAndNoSmallerWholeRateIs) {
    struct Case {
        std::int64_t ticks;
        std::int64_t numerator;
    };
    // Except for TIME_UNSPECIFIED, the expected numerator is T / gcd(|ticks|, T): 7 * T + T / 2
    // shares T / 2 with T, which gives 2. TIME_UNSPECIFIED, taken as the number 2^63 - 1, shares
    // only 49 with T, yet it must give 1.
    const Case cases[] = {
        {7 * T, 1},
        {7 * T + T / 2, 2},
        {-(T / 1000), 1000},
        {10584000000 * 1001 / 1000, 24000}, // one frame at 24000/1001
        {1, T},
        {-1, T},
        {T + 1, T},
        {kMin, T / 4096},       // 2^63 shares only 2^12 with the time base
        {INT64_MAX - 1, T / 6}, // 2 * (2^62 - 1), and 3 divides 2^62 - 1
        {0, 1},
        {TIME_UNSPECIFIED, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        const XMPFrameRate rate = SmallestExactRate(c.ticks);
        EXPECT_EQ(rate.numerator, c.numerator);
        EXPECT_EQ(rate.denominator, 1);
        EXPECT_TRUE(IsTimeExactAtRate(c.ticks, rate));
        // Every whole rate that holds the time is a multiple of the smallest, so dropping any
        // prime factor of the time base (2, 3, 5, 7) must lose it.
        for (const std::int64_t prime : {2, 3, 5, 7}) {
            // For 24000 the rates 12000, 8000 and 4800 are tried and 7 is skipped. A numerator of
            // 1 tries nothing, as no smaller whole rate exists.
            if (c.numerator % prime == 0) {
                EXPECT_FALSE(IsTimeExactAtRate(c.ticks, XMPFrameRate{c.numerator / prime, 1}))
                    << "also exact at " << c.numerator / prime;
            }
        }
    }
}

// A host that gives each marker time the track cannot hold a rate of its own gets back what it
// stored, however the time falls.
TEST(TimeTextTest, MarkersGivenTheirExactRateReopenUnchanged) {
    const XMPFrameRate track{24000, 1001};
    const std::vector<std::pair<std::int64_t, std::int64_t>> times = {
        {7 * T, T / 3},           {10584000000 * 1001 / 1000, 0}, {-1, 1},
        {kMin, TIME_UNSPECIFIED}, {INT64_MAX - 1, 7 * T + 1},
    };
    XMPTrack written("exact", "Chapter", track.numerator, track.denominator);
    for (const auto& [start, duration] : times) {
        // Start and duration are decided apart. In the first row 7 * T gets 1/1 and T / 3 gets
        // 3/1; in the second both values fit the track's 24000/1001, so kNoRate is passed twice.
        const XMPFrameRate startRate =
            IsTimeExactAtRate(start, track) ? kNoRate : SmallestExactRate(start);
        const XMPFrameRate durationRate =
            IsTimeExactAtRate(duration, track) ? kNoRate : SmallestExactRate(duration);
        written.AddMarker(XMPTemporalMetadataInfo(
            "m", "", start, startRate.numerator, startRate.denominator, duration,
            durationRate.numerator, durationRate.denominator, "Chapter", "", "", "", {}, "", ""));
    }
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    doc.AddTrack("exact", written);
    // The packet is taken from meta and not from doc, so the track has to reach meta before
    // SerializeToString is called.
    doc.PrepareForSave("video/mp4");
    std::string packet;
    meta.SerializeToString(&packet);

    // The second meta and reader are given nothing but the packet, so a time that survived only in
    // memory cannot pass.
    SXMPMeta reopened;
    reopened.ParseFromBuffer(packet.data(), packet.size());
    XMPDocOpsTemporal reader;
    reader.OpenXMP(&reopened, "video/mp4");
    // ASSERT stops the test before Begin is dereferenced on an empty list.
    ASSERT_EQ(reader.TrackListIteratorEnd() - reader.TrackListIteratorBegin(), 1);
    std::vector<std::pair<std::int64_t, std::int64_t>> read;
    XMPTrack& track0 = *reader.TrackListIteratorBegin();
    for (auto it = track0.MarkerListIteratorBegin(); it != track0.MarkerListIteratorEnd(); ++it) {
        read.emplace_back(it->second.GetStartTime(), it->second.GetDuration());
    }
    // The markers are expected back in order of start time. Pairs sort by their first member, so
    // kMin leads and INT64_MAX - 1 comes last.
    std::vector<std::pair<std::int64_t, std::int64_t>> expected = times;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read, expected);
}

} // namespace
} // namespace orvtemporalxmp
