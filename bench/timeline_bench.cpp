// Drawing a large composition: 1,000 nested documents and 50,000 markers must draw in well
// under a second, and thinning keeps the picture small enough for a browser to open. Smaller
// compositions of 10 and 100 documents show how the drawing grows.
#include "model/report_back.h"

#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/timeline.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvtemporalxmp;

constexpr std::int64_t kSecond = kTicksPerSecond;

// An empty path puts the marker in the top document; otherwise the last step of the path names the
// document and file that hold it. Mapped and clipped ranges are set equal, so no marker here is
// cut short by its parent.
XMPProvenanceRecord MarkerRecord(const std::string& name, const char* track, const char* type,
                                 std::int64_t start, std::int64_t duration,
                                 const XMPNestingPath& path) {
    XMPProvenanceRecord record;
    record.report = detail::TemporalMetadataInfoAccess::MakeMarkerReport(
        name.c_str(), "", "iid:doc", track, type, start, 25, 1, duration, 25, 1, start, duration,
        "linear", "", "", "", "", {}, "Speaker", "0.9");
    record.nestingPath = path;
    record.sourceInstanceID = path.empty() ? "iid:top" : path.back().instanceID;
    record.sourceFilePath = path.empty() ? "" : path.back().filePath;
    record.trackName = track;
    record.trackType = type;
    record.effectiveType = type;
    record.mappedStart = record.clippedStart = start;
    record.mappedDuration = record.clippedDuration = duration;
    return record;
}

// An ingredient accounts for 50 markers, these 49 and its chapter marker, so 1,000 ingredients
// make 50,000.
constexpr int kMarkersEach = 49;

// A two-hour composition: `ingredients` (1,000 at most) ingredients side by side, each with 49
// markers of its own (speech lines and points), and one chapter marker each on the top
// document.
XMPProvenanceCollection LargeComposition(int ingredients) {
    // The ingredient count must not be zero. The division is in whole ticks: 1,000 ingredients get
    // 7.2 seconds each, and the three counts registered below divide two hours without a
    // remainder.
    const std::int64_t length = 7200 * kSecond / ingredients;
    XMPProvenanceCollection collection;
    // The 2 covers the chapter marker and the component record, so 1,000 ingredients reserve
    // 51,000 records and the collection need not grow while it is filled.
    collection.reserve(static_cast<std::size_t>(ingredients) * (kMarkersEach + 2));
    for (int i = 0; i < ingredients; ++i) {
        const std::int64_t start = i * length;
        collection.push_back(
            MarkerRecord("Chapter " + std::to_string(i), "Chapters", "Chapter", start, length, {}));
        XMPIngredientStep step;
        step.instanceID = "iid:clip-" + std::to_string(i);
        step.filePath = "clips/clip-" + std::to_string(i) + ".mov";
        step.fromPart = "time:0d" + std::to_string(length);
        step.toPart = "time:" + std::to_string(start) + "d" + std::to_string(length);
        // The two remainders run on different cycles: ingredients 3, 10 and 17 are reversed, 5, 16
        // and 27 masked, and 38 is the first to be both. The run with 10 ingredients therefore has
        // one of each.
        step.reversed = i % 7 == 3;
        step.masked = i % 11 == 5;
        step.mappedStart = start;
        step.mappedDuration = length;
        // A single step makes the nested document a direct child of the top one; its component
        // record and its 49 markers share this path.
        const XMPNestingPath path(std::vector<XMPIngredientStep>{step});
        XMPProvenanceRecord document;
        document.report = detail::TemporalMetadataInfoAccess::MakeComponentReport(
            "ComponentMetadata", step.instanceID.c_str(), 0, 1, 1, TIME_UNSPECIFIED, 1, 1, start,
            length, "linear", step.instanceID.c_str());
        document.nestingPath = path;
        collection.push_back(document);
        for (int m = 0; m < kMarkersEach; ++m) {
            // Multiplying before dividing keeps the rounding under one tick instead of letting it
            // add up from marker to marker. An even m gives speech lasting half the gap to the
            // next marker, an odd m a point with no duration, so an ingredient has 25 lines and 24
            // points.
            const std::int64_t at = start + m * length / kMarkersEach;
            collection.push_back(MarkerRecord("line " + std::to_string(m), "Transcript",
                                              m % 2 == 0 ? "Speech" : "Beat", at,
                                              m % 2 == 0 ? length / kMarkersEach / 2 : 0, path));
        }
    }
    return collection;
}

void BM_DrawTimelineSVG(benchmark::State& state) {
    const int ingredients = static_cast<int>(state.range(0));
    // Built before the loop, so that only the drawing is timed.
    const XMPProvenanceCollection collection = LargeComposition(ingredients);
    XMPTimelineOptions options;
    options.width = static_cast<int>(state.range(1));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = DrawTimelineSVG(collection, options);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["markers"] = ingredients * (kMarkersEach + 1);
    state.counters["svg_MB"] = static_cast<double>(bytes) / 1e6;
}

// Arguments: ingredients, picture width.
void DrawingSizes(benchmark::internal::Benchmark* bench) {
    // The names follow the order of the arguments: range(0) is the ingredient count and range(1)
    // the width. Two widths by three counts make six runs.
    bench->ArgNames({"ingredients", "width"});
    for (const int width : {1200, 20000}) {
        for (const int ingredients : {10, 100, 1000}) {
            bench->Args({ingredients, width});
        }
    }
    bench->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_DrawTimelineSVG)->Apply(DrawingSizes);

void BM_MakeTimelinePage(benchmark::State& state) {
    const XMPProvenanceCollection collection = LargeComposition(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The options stay at their defaults, so only the number of ingredients varies here.
        const std::string page = MakeTimelinePage(collection, XMPTimelineOptions{});
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["page_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_MakeTimelinePage)
    ->ArgName("ingredients")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
