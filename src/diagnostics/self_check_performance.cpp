// The performance self-check: times the heavy operations on large documents and wide and deep
// ingredient trees. It prints timings only and judges none of them.
#include "diagnostics/self_check_parts.h"
#include "diagnostics/self_check_report.h"
#include "diagnostics/self_check_scenario.h"
#include "diagnostics/stopwatch.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/self_check.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/track.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace orvtemporalxmp {

namespace {

using detail::kPerformancePrefix;
using detail::Seconds;

// Runs three timed scenarios inside one XMP layer: a track with many markers, many ingredients in
// one document, and a chain in which each document contains the one before. Each scenario builds
// its own documents and restarts a stopwatch around the steps it measures, so that setup and
// printing stay out of most figures. Several report texts spell these counts out, so a changed
// count needs its texts changed as well.
constexpr int kMarkerCount = 5000;
constexpr int kFlatCount = 100;
constexpr int kVerticalCount = 100;

// "<prefix><text with the elapsed seconds>".
void PrintTiming(const char* format, double seconds) {
    std::printf("%s", kPerformancePrefix);
    std::printf(format, seconds);
    std::fflush(stdout);
}

// A document of the flat or vertical tree, bound and saved under its numbered names.
struct ArrayDoc {
    explicit ArrayDoc(int number) {
        const std::string stem = "DocArray[" + std::to_string(number) + "]";
        mimeType = stem + "-mimeType";
        filePath = stem + "-filePath";
        doc.NewXMP(&meta, mimeType.c_str(), 0);
        doc.PrepareForSave(mimeType.c_str(), filePath.c_str(), 0);
    }

    std::string mimeType;
    std::string filePath;
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
};

// Takes the first second of the ingredient and places it at atSecond in the holder. The ingredient
// should already be saved, so that its metadata is complete when it is taken in.
void AddOneSecond(XMPDocOpsTemporal& holder, const SXMPMeta& ingredient, std::int64_t atSecond) {
    holder.AddIngredientXMPTemporal(ingredient, Seconds(atSecond), Seconds(1), 0, Seconds(1),
                                    "exampleFilePath", "exampleFileModTime", "linear");
}

void TimeMarkers() {
    detail::PrintSection(kPerformancePrefix, "5000 markers in one track", "TIMING");
    const std::vector<XMPCuePointParam> both{XMPCuePointParam("aKey", "aValue"),
                                             XMPCuePointParam("bKey", "bValue")};
    XMPDocOpsTemporal docA;
    SXMPMeta metaA;
    docA.SetAppName("orvtemporalxmp 5000 Markers Test");
    docA.NewXMP(&metaA, "DocA-mimeType", 0);

    detail::Stopwatch watch;
    XMPTrack track("exampleTrackName", detail::kTickRate, 1);
    for (int k = 0; k < kMarkerCount; ++k) {
        const std::string name = "exampleMarkerName_" + std::to_string(k + 1);
        // Each marker lasts six seconds and starts where the previous one ends: k = 0 covers 0 to
        // 6 s, and k = 4999 covers 29994 to 30000 s. Names count from 1, so the last one ends in
        // 5000.
        track.AddMarker(detail::ExampleMarker(name.c_str(), Seconds(6 * std::int64_t{k}),
                                              detail::kFilmRate, Seconds(6), detail::kTickRate,
                                              both));
    }
    PrintTiming(" 5000 Markers added to track, time=%.3f\n", watch.Seconds());

    watch.Restart();
    docA.AddTrack("exampleTrackName", track);
    PrintTiming(" DocA (after AddTrack), time=%.3f\n", watch.Seconds());
    watch.Restart();
    docA.PrepareForSave("DocA-mimeType");
    PrintTiming("  DocA (after PrepareForSave), time=%.3f\n", watch.Seconds());

    watch.Restart();
    // Cloned after DocA's save, so DocB starts from metadata that already holds the markers. The
    // figure also includes constructing DocB and binding it with NewXMP.
    SXMPMeta metaB = metaA.Clone();
    XMPDocOpsTemporal docB;
    docB.NewXMP(&metaB, "DocB-mimeType", 0);
    PrintTiming(" Clone DocA->DocB: %.3f\n", watch.Seconds());
    std::printf("%s Force Doc to cache TrackData\n", kPerformancePrefix);
    watch.Restart();
    // Called for its side effect of loading the track list; the returned value is not needed.
    // Doing it here keeps that cost out of the save timed below.
    docB.TrackListIteratorBegin();
    PrintTiming(" Tracklist cached from DocA, time=%.3f\n", watch.Seconds());
    // Sits after one reading and before the next restart, so its cost is in neither figure.
    docB.TrackListChanged();
    watch.Restart();
    docB.PrepareForSave("DocB-mimeType");
    PrintTiming("  DocB (after PrepareForSave), time=%.3f\n", watch.Seconds());

    watch.Restart();
    // Only the construction is timed, over the whole length of the document; the collected result
    // is not read.
    const XMPTemporalMetadataCollector collector(metaA, 0, TIME_UNSPECIFIED);
    PrintTiming(" XMPTemporalMetadataCollector for 0-TIME_UNSPECIFIED,\n  time=%.3f\n\n",
                watch.Seconds());
}

void TimeFlat() {
    detail::PrintSection(kPerformancePrefix, "100 ingredients side by side", "FLAT");
    XMPDocOpsTemporal docFlat;
    SXMPMeta metaFlat;
    docFlat.SetAppName("orvtemporalxmp 1000 Ingredients Test");
    docFlat.NewXMP(&metaFlat, "DocFlat-mimeType", 0);

    detail::Stopwatch watch;
    std::vector<std::unique_ptr<ArrayDoc>> docs;
    // Numbers run from 1 while the vector counts from 0, hence the n - 1 below. Document 1 is
    // docs[0] and goes to second 1; document 100 is docs[99] and goes to second 100, so the clips
    // lie side by side without overlapping.
    for (int n = 1; n <= kFlatCount; ++n) {
        docs.push_back(std::make_unique<ArrayDoc>(n));
    }
    PrintTiming(" Create 100 ingredients, time=%.3f\n", watch.Seconds());

    watch.Restart();
    for (int n = 1; n <= kFlatCount; ++n) {
        AddOneSecond(docFlat, docs[static_cast<std::size_t>(n - 1)]->meta, n);
    }
    PrintTiming(" Add 100 ingredients FLAT, time=%.3f\n", watch.Seconds());

    watch.Restart();
    docFlat.PrepareForSave("DocFlat-mimeType", "DocFlat-filePath", 0);
    PrintTiming(" PrepareForSave, time=%.3f\n", watch.Seconds());
}

void TimeVertical() {
    detail::PrintSection(kPerformancePrefix, "100 ingredients nested in a chain", "VERTICAL");
    XMPDocOpsTemporal docVertical;
    SXMPMeta metaVertical;
    docVertical.SetAppName("orvtemporalxmp 100 Ingredients-Vertical Test");
    docVertical.NewXMP(&metaVertical, "DocVertical-mimeType", 0);

    std::printf("%s Create Doc[0]..Doc[99]\n", kPerformancePrefix);
    detail::Stopwatch watch;
    std::vector<std::unique_ptr<ArrayDoc>> docs;
    for (int v = 0; v < kVerticalCount; ++v) {
        docs.push_back(std::make_unique<ArrayDoc>(v));
    }
    PrintTiming(" Create 100 ingredients, time=%.3f\n", watch.Seconds());

    // Each link is saved before the next takes it, so that it carries the whole chain below
    // it in its pantry.
    watch.Restart();
    // Starts at 1 because document 0 is the bottom of the chain and takes nothing in. The loop
    // makes 99 links, and adding the last document to DocVertical makes the hundredth. The figure
    // printed afterwards therefore includes 99 saves as well as 100 additions, unlike the flat
    // one, which times additions alone.
    for (int v = 1; v < kVerticalCount; ++v) {
        ArrayDoc& link = *docs[static_cast<std::size_t>(v)];
        AddOneSecond(link.doc, docs[static_cast<std::size_t>(v - 1)]->meta, v);
        link.doc.PrepareForSave("");
    }
    AddOneSecond(docVertical, docs.back()->meta, kVerticalCount);
    PrintTiming(" Add 100 ingredients VERTICAL, time=%.3f\n", watch.Seconds());

    watch.Restart();
    docVertical.PrepareForSave("DocVertical-mimeType", "DocVertical-filePath", 0);
    PrintTiming(" PrepareForSave, time=%.3f\n", watch.Seconds());
}

// Everything that needs the XMP layer; the layer goes last, after every document.
void RunTimedScenarios() {
    detail::XmpLayerRun layer;
    TimeMarkers();
    TimeFlat();
    TimeVertical();
    detail::PrintProgress(kPerformancePrefix,
                          "Releasing every document and stopping the XMP layer");
}

} // namespace

// The scenarios run in a function of their own so that the layer, a local there, is destroyed
// before the Exiting line is printed. Creating the layer here instead would stop it only after
// that line.
void detail::RunPerformancePart() {
    detail::PrintRunEntering(kPerformancePrefix);
    RunTimedScenarios();
    detail::PrintRunExiting(kPerformancePrefix);
}

} // namespace orvtemporalxmp
