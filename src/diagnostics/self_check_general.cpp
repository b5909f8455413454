// The general self-check: every feature of the library on documents built in memory, with the
// expected results stated next to what was found.
#include "diagnostics/dump_format.h"
#include "diagnostics/self_check_parts.h"
#include "diagnostics/self_check_report.h"
#include "diagnostics/self_check_scenario.h"
#include "document/list_fields.h"
#include "time/time_string.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/self_check.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace orvtemporalxmp {

namespace {

using detail::Frames;
using detail::GeneralRun;
using detail::kFilmRate;
using detail::kGeneralPrefix;
using detail::kScenarioCollectFlags;
using detail::kTickRate;
using detail::PrintExpectation;
using detail::PrintProgress;
using detail::PrintRdf;
using detail::PrintSection;
using detail::ScenarioDoc;
using detail::Seconds;

// Runs the library on documents built in memory and prints what it finds, in many places next to
// the result expected. RunGeneralPart goes through the steps in order: the first two work without
// the XMP layer, and RunDocumentScenarios starts that layer for the rest. It builds Doc1 and Doc2,
// and the later steps clone, branch, extract from or place these two, so they depend on the state
// in which earlier steps leave them. One GeneralRun is passed along and carries the remembered
// document names and the example cue-point parameters.
constexpr std::int64_t kSpeechRate = 1000;

void Progress(const std::string& text) {
    PrintProgress(kGeneralPrefix, text);
}

// "1 sec", "TIME_UNSPECIFIED", or a tick count for a time that is no whole second.
std::string TimeText(std::int64_t ticks) {
    if (ticks == TIME_UNSPECIFIED) {
        return "TIME_UNSPECIFIED";
    }
    // Two seconds' worth of ticks gives "2 sec"; one tick more gives the plain tick count, so a
    // result that is off by a tick is not hidden by rounding.
    if (ticks % kTicksPerSecond == 0) {
        return std::to_string(ticks / kTicksPerSecond) + " sec";
    }
    return std::to_string(ticks) + " ticks";
}

// A window end for the collector headings: "1000 s", "1000 s - 1 tick", "MAX".
std::string WindowText(std::int64_t ticks) {
    // Tested before the division, since the sentinel is no real time and would otherwise be split
    // into seconds like one.
    if (ticks == TIME_UNSPECIFIED) {
        return "MAX";
    }
    const std::int64_t whole = ticks / kTicksPerSecond;
    const std::int64_t rest = ticks % kTicksPerSecond;
    if (rest == 0) {
        return std::to_string(whole) + " s";
    }
    if (rest == 1) {
        return std::to_string(whole) + " s + 1 tick";
    }
    // For 1000 * kTicksPerSecond - 1 the division gives 999 and a rest of kTicksPerSecond - 1,
    // hence the whole + 1 to print "1000 s - 1 tick".
    if (rest == kTicksPerSecond - 1) {
        return std::to_string(whole + 1) + " s - 1 tick";
    }
    return std::to_string(ticks) + " ticks";
}

// Leaves the line open after the seconds so that EndValueLine can add the suffix to an unspecified
// time.
void PrintPartTime(const char* label, std::int64_t ticks) {
    std::printf("  .%s:'%lld'='%.15f secs'", label, static_cast<long long>(ticks),
                detail::TicksToSeconds(ticks));
    detail::EndValueLine(ticks);
}

void StepRounding() {
    PrintSection(kGeneralPrefix, "Time conversion rounding", "ROUNDING");
    std::printf("\n----------------- Rounding error report -------------------\n");
    std::printf("\n  DISABLED: TimeConversion roundtrip test \n");
    std::fflush(stdout);
}

// Parses each text, prints every piece found, then sets path, start and duration against the
// expected ones. The rates are printed but take no part in the comparison.
void StepParsePart() {
    PrintSection(kGeneralPrefix, "Part strings taken apart", "PARSE PART");
    std::printf("\n----------------- Test expected values of ParsePart -------------------\n");
    struct Case {
        const char* text;
        const char* path;
        std::int64_t start;
        std::int64_t duration;
    };
    const std::int64_t sec = kTicksPerSecond;
    // The number after "d" is a duration and the one after "r" an end: "time:1d2" lasts 2 s,
    // "time:1r2" runs from 1 s to 2 s and lasts 1 s. A last segment that is no time part, like
    // "junk:abcdef", stays in the path, and the duration is then unspecified.
    const Case cases[] = {
        {"", "", 0, TIME_UNSPECIFIED},
        {"abc def", "abc def", 0, TIME_UNSPECIFIED},
        {"/", "/", 0, TIME_UNSPECIFIED},
        {"time:1d2", "", sec, 2 * sec},
        {"time:1r2", "", sec, sec},
        {"/time:1d2", "", sec, 2 * sec},
        {"/path", "/path", 0, TIME_UNSPECIFIED},
        {"/path/more", "/path/more", 0, TIME_UNSPECIFIED},
        {"/path/more/another", "/path/more/another", 0, TIME_UNSPECIFIED},
        {"/path/more/time:1d2", "/path/more", sec, 2 * sec},
        {"path/more/time:1d2", "path/more", sec, 2 * sec},
        {"/path/more/junk:abcdef", "/path/more/junk:abcdef", 0, TIME_UNSPECIFIED},
    };
    for (const Case& c : cases) {
        const detail::ParsedPart part = detail::ParsePartString(c.text);
        std::printf("testString= '%s'\n", c.text);
        std::printf("  .path:'%s'\n", part.path.c_str());
        PrintPartTime("startTime", part.start);
        std::printf("  .startTimeNumerator:'%lld'\n", static_cast<long long>(part.startNumerator));
        std::printf("  .startTimeDenominator:'%lld'\n",
                    static_cast<long long>(part.startDenominator));
        PrintPartTime("duration", part.duration);
        std::printf("  .durationNumerator:'%lld'\n",
                    static_cast<long long>(part.durationNumerator));
        std::printf("  .durationDenominator:'%lld'\n",
                    static_cast<long long>(part.durationDenominator));
        // Both sides of the comparison are written by this one function, so their texts can differ
        // only where the values do.
        const auto values = [](const std::string& p, std::int64_t s, std::int64_t d) {
            return "path='" + p + "', startTime='" + TimeText(s) + "', duration='" + TimeText(d) +
                   "'";
        };
        detail::PrintExpectationLine(" Expected values: ", values(c.path, c.start, c.duration),
                                     values(part.path, part.start, part.duration));
        std::printf("\n");
    }
    std::fflush(stdout);
}

// The example track of three markers and the speech transcript.
struct ExampleTracks {
    XMPTrack markers{"exampleTrackName", "exampleTrackType", kTickRate, 1};
    // At 1000 frames a second a frame is a millisecond, which lets the words below be given in
    // milliseconds.
    XMPTrack speech{"SpeechToText", "Speech", kSpeechRate, 1};
};

// The markers and the words are fixed; only the two cue-point parameters come from the run. Both
// tracks are returned by value and are added to Doc1 later.
ExampleTracks BuildExampleTracks(const GeneralRun& run) {
    Progress("Building the example records");
    ExampleTracks tracks;
    const std::vector<XMPCuePointParam> none;
    const std::vector<XMPCuePointParam> both{run.paramA, run.paramB};
    // The three markers run from 0 to 1018 s, 1015 to 1021 s and 1018 to 3018 s. Doc2 later takes
    // 1000 s to 3000 s of Doc1, so the first sticks out before that part, the second lies inside
    // it and the third sticks out after it. Changing these times changes what the collectors over
    // Doc2 show.
    tracks.markers.AddMarker(
        detail::ExampleMarker("exampleMarkerName-1", 0, kFilmRate, Seconds(1018), kTickRate, none));
    tracks.markers.AddMarker(detail::ExampleMarker("exampleMarkerName-2", Seconds(1015), kFilmRate,
                                                   Seconds(6), kTickRate, both));
    tracks.markers.AddMarker(detail::ExampleMarker("exampleMarkerName-3", Seconds(1018), kFilmRate,
                                                   Seconds(2000), kTickRate, none));
    struct Word {
        const char* text;
        std::int64_t startMilliseconds;
        std::int64_t durationMilliseconds;
        const char* probability;
    };
    const Word words[] = {{"There", 500, 500, "90.0"},
                          {"are", 1050, 200, "60.0"},
                          {"some", 1300, 300, "85.0"},
                          {"words", 1650, 300, "76.0"},
                          {"here.", 2100, 400, "82.0"}};
    for (const Word& word : words) {
        // The word "are" starts at frame 1050 and lasts 200 frames, that is from 1.05 s to 1.25 s.
        // The rate is given for the start and again for the duration, and both must be the one
        // used in Frames.
        tracks.speech.AddMarker(XMPTemporalMetadataInfo(
            word.text, "", Frames(word.startMilliseconds, kSpeechRate), kSpeechRate, 1,
            Frames(word.durationMilliseconds, kSpeechRate), kSpeechRate, 1, "Speech", "", "", "",
            none, "John", word.probability));
    }
    return tracks;
}

// Every node path of the XMP that names a clipped time, and the number of markers.
void ReportDocOneMarkers(const SXMPMeta& meta) {
    int markerCount = 0;
    const int trackCount = meta.CountArrayItems(kXMP_NS_DM, "Tracks");
    // XMP array items are numbered from 1, so the loop includes trackCount itself.
    for (int i = 1; i <= trackCount; ++i) {
        std::string trackPath;
        std::string markersPath;
        SXMPUtils::MakeArrayItemPath(kXMP_NS_DM, "Tracks", i, &trackPath);
        // Builds on the item path made just before, giving the path of the markers array inside
        // this one track.
        SXMPUtils::MakeStructFieldPath(kXMP_NS_DM, trackPath.c_str(), kXMP_NS_DM, "markers",
                                       &markersPath);
        markerCount += meta.CountArrayItems(kXMP_NS_DM, markersPath.c_str());
    }
    std::vector<std::string> clipped;
    TXMPIterator nodes(meta, "", "", 0);
    std::string path;
    // Only the path of each node is wanted, so the other outputs are null. Next answers false once
    // the nodes run out.
    while (nodes.Next(nullptr, &path, nullptr, nullptr)) {
        std::string lower = path;
        for (char& c : lower) {
            // Lower case lets "clippedStartTime" and a name with a capital C both match. The cast
            // to unsigned char is needed because std::tolower is undefined for negative values,
            // which a plain char can hold.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (lower.find("clipped") != std::string::npos) {
            clipped.push_back(path);
        }
    }
    // Three example markers and five spoken words make the eight.
    PrintExpectation("markers in Doc1's XMP", "8", std::to_string(markerCount));
    PrintExpectation("clipped start times or durations in Doc1's markers", "(none)",
                     detail::JoinNames(clipped));
}

void ShowCollector(const ScenarioDoc& source, std::int64_t start, std::int64_t duration) {
    Progress("XMPTemporalMetadataCollector over " + source.name + ", window " + WindowText(start) +
             " for " + WindowText(duration) + " (flags 0x2F)");
    // The collector is given flags, source and window at construction and is dumped straight away.
    // Each window gets a fresh one, so no result carries over into the next dump.
    XMPTemporalMetadataCollector collector(kScenarioCollectFlags, source.meta, start, duration);
    collector.debug_Dump();
}

// Looks up two instance IDs in Doc2 and extracts what is found into two empty documents, which are
// printed before and after. When an ID is not found its target is not touched, and the second
// print shows it still empty.
void StepExtract(const ScenarioDoc& doc1, const ScenarioDoc& doc2) {
    PrintSection(kGeneralPrefix, "Doc3, Doc4: extracted from Doc2's pantry", "PANTRY");
    SXMPMeta meta3;
    SXMPMeta meta4;
    Progress("Doc3 (empty)");
    PrintRdf(meta3);
    Progress("Doc4 (empty)");
    PrintRdf(meta4);
    struct Lookup {
        const ScenarioDoc& source;
        SXMPMeta* target;
        const char* targetName;
    };
    // Both lookups search Doc2. The first asks for Doc1, which was placed there; the second asks
    // for Doc2's own ID.
    const Lookup lookups[] = {{doc1, &meta3, "Doc3"}, {doc2, &meta4, "Doc4"}};
    for (const Lookup& lookup : lookups) {
        std::string instanceID;
        lookup.source.meta.GetProperty(kXMP_NS_XMP_MM, "InstanceID", &instanceID, nullptr);
        std::string path;
        if (XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId(doc2.meta, instanceID.c_str(),
                                                                  &path)) {
            Progress(lookup.source.name + "'s instance ID found in Doc2 at path '" + path +
                     "'; extracted into " + lookup.targetName);
            XMPDocOpsTemporal::ExtractXMPMetaFromPantry(lookup.target, doc2.meta, path.c_str());
        } else {
            Progress(lookup.source.name + "'s instance ID not found in Doc2");
        }
    }
    Progress("Doc3 (Doc1 as extracted)");
    PrintRdf(meta3);
    Progress("Doc4 (Doc2 as extracted)");
    PrintRdf(meta4);
}

void StepDocFive(const ScenarioDoc& doc1) {
    PrintSection(kGeneralPrefix, "Doc5: a clone of Doc1 opened again", "DOC 5");
    ScenarioDoc doc5("Doc5");
    // Copying an SXMPMeta would share one metadata object, so Clone is what keeps the changes
    // below out of Doc1.
    doc5.meta = doc1.meta.Clone();
    doc5.doc.OpenXMP(&doc5.meta, "Doc5-mimeType", "", 0);
    // Opens the same metadata a second time on purpose; the track list printed next is the one
    // held after that second call.
    doc5.doc.OpenXMP(&doc5.meta, "Doc5-mimeType", "", 0);
    Progress("Dump Doc5 tracklist, cached from Doc1 -- Begin\n");
    int number = 1;
    for (auto track = doc5.doc.TrackListIteratorBegin(); track != doc5.doc.TrackListIteratorEnd();
         ++track) {
        std::string trackName;
        track->GetTrackName(&trackName);
        std::printf("    Track[%d] TrackName = '%s'\n", number++, trackName.c_str());
        track->debug_Dump();
    }
    Progress("Dump Doc5 tracklist, cached from Doc1 -- End");
    // No track was edited in this step, so the list is declared changed by hand, and this has to
    // come before Save.
    doc5.doc.TrackListChanged();
    doc5.Save();
    PrintRdf(doc5.meta);
}

void StepDocSix(GeneralRun& run, const ScenarioDoc& doc1, const ScenarioDoc& doc2) {
    PrintSection(kGeneralPrefix, "Doc6: a clone of Doc2 that takes Doc1 again", "DOC 6");
    ScenarioDoc doc6("Doc6");
    doc6.meta = doc2.meta.Clone();
    doc6.doc.OpenXMP(&doc6.meta, doc6.MimeType().c_str());
    run.names.Remember(doc1.meta, doc1.name);
    // Places Doc1 from its start, with no end given, at 10000 s for 3000 s. That is clear of the
    // placement Doc2 already has, which ends at 7000 s, so the clone holds two separate uses of
    // Doc1.
    doc6.doc.AddIngredientXMPTemporal(doc1.meta, Seconds(10000), kFilmRate, 1, Seconds(3000),
                                      kFilmRate, 1, 0, kFilmRate, 1, TIME_UNSPECIFIED, kFilmRate, 1,
                                      nullptr, nullptr, "", false);
    doc6.Save();
    PrintRdf(doc6.meta);
}

// Unlike the other steps that take Doc2, this one works on it directly and not on a clone, so the
// steps that follow see Doc2 as it is saved here.
void StepBranch(ScenarioDoc& doc2) {
    PrintSection(kGeneralPrefix, "Doc7: branched from Doc2", "BRANCH");
    Progress("Doc2 BEFORE BRANCH");
    PrintRdf(doc2.meta);
    ScenarioDoc doc7("Doc7");
    // The branch involves both documents, so both are saved before either is printed again.
    doc2.doc.BranchXMP(&doc7.doc, &doc7.meta, doc7.MimeType().c_str(), 0);
    doc2.Save();
    doc7.Save();
    Progress("Doc2 AFTER BRANCH");
    PrintRdf(doc2.meta);
    Progress("Doc7 AFTER BRANCH");
    PrintRdf(doc7.meta);
}

void StepStrip(const ScenarioDoc& doc2) {
    PrintSection(kGeneralPrefix, "Doc8: a clone of Doc2 stripped to its instance ID", "STRIP");
    ScenarioDoc doc8("Doc8");
    // Stripping acts on the clone; Doc2 is printed beside it to show that it still has its
    // contents.
    doc8.meta = doc2.meta.Clone();
    doc8.doc.OpenXMP(&doc8.meta, "");
    doc8.doc.StripXMPExceptInstanceID();
    doc8.Save();
    Progress("Doc2");
    PrintRdf(doc2.meta);
    Progress("Doc8");
    PrintRdf(doc8.meta);
}

void StepClippedPantry(GeneralRun& run, const ScenarioDoc& doc2) {
    PrintSection(kGeneralPrefix, "Doc9, Doc10: Doc2 placed for 1000 frames", "CLIP");
    struct Variant {
        const char* name;
        bool maskAndClip;
        const char* label;
        std::vector<std::string> expectedPantry;
    };
    // Doc1 starts at 1000 s inside Doc2. At any rate above one frame a second, 1000 frames end
    // before that, so the placed stretch holds nothing of Doc1 and the clipped variant expects
    // Doc2 alone in the pantry.
    const Variant variants[] = {
        {"Doc9", false, "UNCLIPPED (Both Doc1 & Doc2 in pantry)", {"Doc1", "Doc2"}},
        {"Doc10", true, "CLIPPED  (Only Doc2 in pantry, Doc1 is excluded)", {"Doc2"}},
    };
    for (const Variant& variant : variants) {
        auto holder = ScenarioDoc::New(variant.name);
        run.names.Remember(doc2.meta, doc2.name);
        // The same placement is made for both variants; the last two arguments are switched
        // together, so the difference between the two pantries comes from them.
        holder->doc.AddIngredientXMPTemporal(doc2.meta, 0, kFilmRate, 1, Frames(1000, kFilmRate),
                                             kFilmRate, 1, 0, kFilmRate, 1, TIME_UNSPECIFIED,
                                             kFilmRate, 1, nullptr, nullptr, "",
                                             variant.maskAndClip, variant.maskAndClip);
        holder->Save();
        Progress(std::string(variant.name) + " " + variant.label);
        PrintRdf(holder->meta);
        detail::ReportPantry(run, *holder, variant.expectedPantry);
    }
}

void StepAllFields(GeneralRun& run, const ScenarioDoc& doc1, const ScenarioDoc& doc2) {
    PrintSection(kGeneralPrefix, "Doc11: Doc1 added with every text field", "DOC 11");
    ScenarioDoc doc11("Doc11");
    doc11.meta = doc2.meta.Clone();
    doc11.doc.OpenXMP(&doc11.meta, doc11.MimeType().c_str());
    run.names.Remember(doc1.meta, doc1.name);
    // Each text is "example_" and the name of the field it is meant for, so a value that ends up
    // in the wrong place can be spotted in the printed RDF.
    doc11.doc.AddIngredientXMP(
        doc1.meta, "/example_toPart", "/example_fromPart", "example_linkForm",
        "example_linkCategory", "example_filePath", "example_alternatePaths", "example_fileModTime",
        "example_placedXResolution", "example_placedYResolution", "example_placedResolutionUnit");
    doc11.Save();
    PrintRdf(doc11.meta);
}

// Everything after the part strings needs the XMP layer. The layer run is declared before every
// document so that it goes last: the documents are released while the layer still runs, and
// the layer is stopped before the closing line, however the run ends.
void RunDocumentScenarios() {
    detail::XmpLayerRun layer;
    GeneralRun run;
    const ExampleTracks tracks = BuildExampleTracks(run);

    PrintSection(kGeneralPrefix, "Doc1: two tracks", "DOC 1");
    auto doc1 = ScenarioDoc::New("Doc1");
    doc1->doc.SetAppName("orvtemporalxmp UnitTest");
    doc1->doc.AddTrack("exampleTrackName", tracks.markers);
    doc1->doc.AddTrack("SpeechToText", tracks.speech);
    // Doc1 is prepared for saving with a file path of its own, where the other documents in these
    // steps go through ScenarioDoc::Save.
    doc1->doc.PrepareForSave(doc1->MimeType().c_str(), "file:///C:/Doc1.unk", 0);
    std::printf("  Note: the marker in the XMP should NOT contain clippedStartTime or "
                "clippedDuration!\n");
    PrintRdf(doc1->meta);
    ReportDocOneMarkers(doc1->meta);

    PrintSection(kGeneralPrefix, "Doc2: Doc1 placed at 1000 s for 6000 s", "DOC 2");
    auto doc2 = ScenarioDoc::New("Doc2");
    // The first range is the to-part, the second the from-part. With 2000 s spread over 6000 s,
    // every time after the start triples: the end of the first marker, 18 s into the from-part,
    // lands 54 s into the to-part, at 1054 s.
    detail::AddPlaced(run, *doc2, *doc1, {Seconds(1000), Seconds(6000), kFilmRate, 1},
                      {Seconds(1000), Seconds(2000), kFilmRate, 1}, false, false);
    doc2->Save();
    doc2->doc.NoteChange("nothing");
    doc2->Save();
    PrintRdf(doc2->meta);

    // One tick before, at and after the ends of the to-part (1000 s, 7000 s) and of
    // exampleMarkerName-2 as mapped into Doc2 (1015 s to 1021 s of Doc1 land on 1045 s to
    // 1063 s: the from-part's 2000 s are stretched over the to-part's 6000 s).
    PrintSection(kGeneralPrefix, "Collectors over Doc2", "COLLECT");
    ShowCollector(*doc2, 0, TIME_UNSPECIFIED);
    // This window ends exactly where the to-part begins and the next one a single tick later,
    // which shows whether a window's end counts as inside it.
    ShowCollector(*doc2, 0, Seconds(1000));
    ShowCollector(*doc2, 0, Seconds(1000) + 1);
    for (const std::int64_t edge : {Seconds(1000), Seconds(1045), Seconds(1063)}) {
        // A duration of 0 makes the window a single instant, so the three calls look just before,
        // at and just after the edge.
        ShowCollector(*doc2, edge - 1, 0);
        ShowCollector(*doc2, edge, 0);
        ShowCollector(*doc2, edge + 1, 0);
    }
    ShowCollector(*doc2, Seconds(1000), Seconds(6000));
    // Starts on the last tick of the to-part, and the next call on the first tick after it, both
    // with an open end.
    ShowCollector(*doc2, Seconds(7000) - 1, TIME_UNSPECIFIED);
    ShowCollector(*doc2, Seconds(7000), TIME_UNSPECIFIED);

    // The order matters from here on: extraction, Doc5 and Doc6 use Doc2 before it is branched,
    // and the steps after StepBranch use it afterwards.
    StepExtract(*doc1, *doc2);
    StepDocFive(*doc1);
    StepDocSix(run, *doc1, *doc2);
    StepBranch(*doc2);
    StepStrip(*doc2);
    StepClippedPantry(run, *doc2);
    StepAllFields(run, *doc1, *doc2);
    detail::RunNestedClipScenario(run);
    detail::RunSecondNestedClipScenario(run);
    detail::RunMaskingScenario(run);

    // The heading is printed first; the work it announces happens when this function returns and
    // its locals are destroyed in reverse order, Doc2 and Doc1 early and the layer last.
    PrintSection(kGeneralPrefix, "Releasing every document and stopping the XMP layer", "DONE");
}

} // namespace

// The document scenarios sit in a function of their own so that their documents and the layer are
// gone before the exiting line is printed.
void detail::RunGeneralPart() {
    detail::PrintRunEntering(kGeneralPrefix);
    StepRounding();
    StepParsePart();
    RunDocumentScenarios();
    detail::PrintRunExiting(kGeneralPrefix);
}

} // namespace orvtemporalxmp
