// The nested clipping scenarios of the general self-check: which nested documents a clipped
// placement carries into the pantry.
#include "diagnostics/self_check_report.h"
#include "diagnostics/self_check_scenario.h"

#include <orvtemporalxmp/track.h>

namespace orvtemporalxmp::detail {

namespace {

// Builds chains of documents in which each holder shows a clipped stretch of the one before, and
// reports the pantry names after each save against an expected list. Leaf documents are saved
// first and every holder is saved before it is placed in turn, so nested entries travel upwards.
// The middle links are expected to keep every nested document, while the last link of each chain
// should lose those outside its stretch. The same idea is run on coarse frames, on fine frames
// mixed with ticks, and on whole seconds.
constexpr std::int64_t kClipRate = 15;
constexpr std::int64_t kFineRate = 240000;
// Two thirds and one third of a second, in ticks.
constexpr std::int64_t kTwoThirds = 169343830656;
// Exactly half of kTwoThirds, so two stretches of this length laid end to end finish on the same
// tick as one of kTwoThirds.
constexpr std::int64_t kOneThird = 84671915328;

// Start and length are both counted in frames and converted by Frames. An open length must not go
// through here, since TIME_UNSPECIFIED would be converted as if it were a frame count; such
// placements are written out in braces instead.
Placement ClipFrames(std::int64_t start, std::int64_t frames) {
    return {Frames(start, kClipRate), Frames(frames, kClipRate), kClipRate, 1};
}

Placement FineFrames(std::int64_t start, std::int64_t frames) {
    return {Frames(start, kFineRate), Frames(frames, kFineRate), kFineRate, 1};
}

Placement FineSeconds(std::int64_t start, std::int64_t duration) {
    return {Seconds(start), Seconds(duration), kFineRate, 1};
}

// The values are already in ticks and pass through unconverted, unlike in the helpers above.
Placement Ticks(std::int64_t start, std::int64_t duration) {
    return {start, duration, kTickRate, 1};
}

// The caller must keep the returned document for as long as it is used as an ingredient. The empty
// list states that a document without ingredients should have nothing in its pantry.
std::unique_ptr<ScenarioDoc> SavedEmpty(const GeneralRun& run, const char* name) {
    auto doc = ScenarioDoc::New(name);
    SaveAndReport(run, *doc, {});
    return doc;
}

} // namespace

void RunNestedClipScenario(GeneralRun& run) {
    PrintSection(kGeneralPrefix, "Nested clipping: Doc12 to Doc16 at 15 frames per second",
                 "NESTED");
    const auto doc12 = SavedEmpty(run, "Doc12");
    const auto doc99 = SavedEmpty(run, "Doc99");

    // Doc99 is placed twice, once before and once after the stretch that Doc16 shows.
    auto doc13 = ScenarioDoc::New("Doc13");
    // The first placement is the position in the holder and the second the stretch taken from the
    // ingredient. Doc12 fills frames 14 to 28, with Doc99 before it up to frame 14 and again from
    // frame 28 on.
    AddPlaced(run, *doc13, *doc12, ClipFrames(14, 14), ClipFrames(14, 14), false, true);
    AddPlaced(run, *doc13, *doc99, ClipFrames(0, 14),
              {Frames(14, kClipRate), TIME_UNSPECIFIED, kClipRate, 1}, false, true);
    AddPlaced(run, *doc13, *doc99, {Frames(28, kClipRate), TIME_UNSPECIFIED, kClipRate, 1},
              ClipFrames(14, 14), false, false);
    SaveAndReport(run, *doc13, {"Doc12", "Doc99"});
    // Doc99 appears twice here because there is one ingredient entry per placement, whereas the
    // pantry list above names each document once.
    ReportIngredients(run, *doc13, {"Doc12", "Doc99", "Doc99"});

    auto doc14 = ScenarioDoc::New("Doc14");
    // Shows only frames 14 to 28, where Doc99 does not appear, yet Doc99 is still expected: the
    // last argument is false, and the expected lists show that nothing is dropped in that case.
    AddPlaced(run, *doc14, *doc13, ClipFrames(14, 14), ClipFrames(14, 14), false, false);
    SaveAndReport(run, *doc14, {"Doc12", "Doc13", "Doc99"});

    auto doc15 = ScenarioDoc::New("Doc15");
    AddPlaced(run, *doc15, *doc14, ClipFrames(14, 14), ClipFrames(14, 14), false, false);
    SaveAndReport(run, *doc15, {"Doc12", "Doc13", "Doc14", "Doc99"});

    auto doc16 = ScenarioDoc::New("Doc16");
    // Passing true as the last argument is what should drop Doc99 here. The stretch is the same as
    // in the links below, but it now lands at frame 0 of Doc16.
    AddPlaced(run, *doc16, *doc15, ClipFrames(0, 14), ClipFrames(14, 14), false, true);
    SaveAndReport(run, *doc16, {"Doc12", "Doc13", "Doc14", "Doc15"});
}

void RunSecondNestedClipScenario(GeneralRun& run) {
    PrintSection(kGeneralPrefix, "Nested clipping in ticks and at 240000 frames per second",
                 "NESTED 2");

    // First variant: P14 places P13, P99 twice and P12 in its first two thirds of a second;
    // P16 shows only the stretch of P14 from frame 88088 on, which P99 does not reach.
    const auto p12 = SavedEmpty(run, "P12");
    const auto p99 = SavedEmpty(run, "P99");
    const auto p13 = SavedEmpty(run, "P13");
    auto p14 = ScenarioDoc::New("P14");
    AddPlaced(run, *p14, *p13, Ticks(0, kTwoThirds), Ticks(0, kTwoThirds), false, true);
    // The first P99 ends at about frame 80000, before the stretch shown later begins at 88088. The
    // second starts at 104104, which is exactly where that stretch ends (88088 + 16016), so
    // touching at the edge must not count as overlap.
    AddPlaced(run, *p14, *p99, Ticks(0, kOneThird), Ticks(0, kOneThird), false, true);
    AddPlaced(run, *p14, *p99, FineFrames(104104, 16016), FineFrames(104104, 16016), false, true);
    // Runs from one third to two thirds of a second, about frames 80000 to 160000, and so covers
    // the whole shown stretch. P13 covers it too, which is why both should survive in P16.
    AddPlaced(run, *p14, *p12, Ticks(kOneThird, kOneThird), Ticks(0, kOneThird), false, true);
    SaveAndReport(run, *p14, {"P12", "P13", "P99"});

    auto p15 = ScenarioDoc::New("P15");
    AddPlaced(run, *p15, *p14, FineFrames(88088, 16016), FineFrames(88088, 16016), false, false);
    SaveAndReport(run, *p15, {"P12", "P13", "P14", "P99"});

    auto p15a = ScenarioDoc::New("P15A");
    AddPlaced(run, *p15a, *p15, FineFrames(88088, 16016), FineFrames(88088, 16016), false, false);
    SaveAndReport(run, *p15a, {"P12", "P13", "P14", "P15", "P99"});

    auto p16 = ScenarioDoc::New("P16");
    AddPlaced(run, *p16, *p15a, FineFrames(0, 16016), FineFrames(88088, 16016), false, true);
    // A second placement of the same stretch, one second in. It should add no further name to the
    // pantry list.
    AddPlaced(run, *p16, *p15a, {Seconds(1), Frames(16016, kFineRate), kFineRate, 1},
              FineFrames(88088, 16016), false, true);
    SaveAndReport(run, *p16, {"P12", "P13", "P14", "P15", "P15A"});
    PrintCollectorRepresentation(&p16->meta, kScenarioCollectFlags, 0, TIME_UNSPECIFIED);

    // Second variant: Q15 strings Q12, Q13 and Q14 one after the other; Q18 shows four
    // seconds that lie inside Q13's minute only.
    const auto q12 = SavedEmpty(run, "Q12");
    const auto q14 = SavedEmpty(run, "Q14");
    auto q13 = ScenarioDoc::New("Q13");
    XMPTrack track("exampleTrackName", "exampleTrackType", kFineRate, 1);
    const std::vector<XMPCuePointParam> both{run.paramA, run.paramB};
    track.AddMarker(
        ExampleMarker("exampleMarkerName-1", Seconds(62), kFineRate, Seconds(2), kFineRate, both));
    // The one marker of the three that the final four seconds reach: it spans 122 to 124 s, inside
    // 121 to 125 s, and so falls at 1 to 3 s in Q18. The other two lie outside the minute that Q15
    // takes from Q13.
    track.AddMarker(
        ExampleMarker("exampleMarkerName-2", Seconds(122), kFineRate, Seconds(2), kFineRate, both));
    track.AddMarker(
        ExampleMarker("exampleMarkerName-3", Seconds(182), kFineRate, Seconds(2), kFineRate, both));
    q13->doc.AddTrack("exampleTrackName", track);
    SaveAndReport(run, *q13, {});

    auto q15 = ScenarioDoc::New("Q15");
    // The three clips cover 60 to 120, 120 to 180 and 180 to 240 s without gaps, and each keeps
    // its ingredient's own times, so a time in Q15 is the same time in the clip beneath it.
    AddPlaced(run, *q15, *q12, FineSeconds(60, 60), FineSeconds(60, 60), false, false);
    AddPlaced(run, *q15, *q13, FineSeconds(120, 60), FineSeconds(120, 60), false, false);
    AddPlaced(run, *q15, *q14, FineSeconds(180, 60), FineSeconds(180, 60), false, false);
    SaveAndReport(run, *q15, {"Q12", "Q13", "Q14"});

    auto q16 = ScenarioDoc::New("Q16");
    // 480 s reaches well past the last clip's end at 240 s, so this level cuts nothing away.
    AddPlaced(run, *q16, *q15, FineSeconds(0, 480), FineSeconds(0, 480), false, false);
    SaveAndReport(run, *q16, {"Q12", "Q13", "Q14", "Q15"});

    auto q17 = ScenarioDoc::New("Q17");
    AddPlaced(run, *q17, *q16, FineSeconds(121, 4), FineSeconds(121, 4), false, false);
    SaveAndReport(run, *q17, {"Q12", "Q13", "Q14", "Q15", "Q16"});

    auto q18 = ScenarioDoc::New("Q18");
    // Seconds 121 to 125 touch neither Q12, which ends at 120, nor Q14, which starts at 180. Q17
    // took the same stretch with false and kept both.
    AddPlaced(run, *q18, *q17, FineSeconds(0, 4), FineSeconds(121, 4), false, true);
    SaveAndReport(run, *q18, {"Q13", "Q15", "Q16", "Q17"});
    PrintCollectorRepresentation(&q18->meta, kScenarioCollectFlags, 0, TIME_UNSPECIFIED);
}

} // namespace orvtemporalxmp::detail
