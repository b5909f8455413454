// The document's heavy paths at scale: a track of N markers is built, handed to a document,
// saved; the saved metadata is cloned into a second document, whose markers are loaded and
// saved again. Each step is measured on its own at 5,000, 50,000 and 500,000 markers, so the
// figures show whether each grows linearly with the number of markers.
#include "example_markers.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace orvtemporalxmp;

constexpr std::int64_t kRateTicks = kTicksPerSecond; // tick-counting rate, numerator
constexpr const char* kMime = "video/mp4";

using bench_support::AddExampleMarkers;

XMPTrack NewExampleTrack() {
    return XMPTrack("exampleTrackName", "", kRateTicks, 1);
}

// Inputs shared by the benchmarks of one size, built once: building them is what the earlier
// steps measure.
struct Inputs {
    XMPTrack track = NewExampleTrack();
    SXMPMeta saved; // the XMP of a document holding `track`, prepared for saving
};

const Inputs& InputsFor(std::int64_t count) {
    static std::map<std::int64_t, std::unique_ptr<Inputs>> cache;
    std::unique_ptr<Inputs>& inputs = cache[count];
    if (!inputs) {
        inputs = std::make_unique<Inputs>();
        AddExampleMarkers(&inputs->track, count);
        XMPDocOpsTemporal doc;
        doc.NewXMP(&inputs->saved, kMime);
        doc.AddTrack("exampleTrackName", inputs->track);
        doc.PrepareForSave(kMime);
    }
    return *inputs;
}

// The minor page faults of the timed stretches only: a step that grows faster than its input
// while its instructions grow linearly is paying for fresh memory, and this shows how much.
class FaultCount {
public:
    void Resume() { m_started = Now(); }
    void Pause() { m_total += Now() - m_started; }
    std::int64_t Total() const { return m_total; }

private:
    static std::int64_t Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }
    std::int64_t m_started = 0;
    std::int64_t m_total = 0;
};

// Each timed step starts with caches that hold none of its data, unless
// ORVTEMPORALXMP_DOCUMENT_BENCH_WARM is set. At 5,000 markers a step's data fits in the
// last-level cache and stays there from one iteration to the next, since the heap hands the same
// blocks back, while at 50,000 and more it cannot: warm, the growth per 10x measures that
// difference rather than the work, so the growth is measured cold. Warm, the small sizes show
// what a host that works on one document again and again sees.
bool ColdSteps() {
    static const bool cold = std::getenv("ORVTEMPORALXMP_DOCUMENT_BENCH_WARM") == nullptr;
    return cold;
}

// Writes over twice the size of any last-level cache here, outside the timing.
void EvictCaches() {
    if (!ColdSteps()) {
        return;
    }
    static std::vector<char> sweep(std::size_t{64} << 20);
    for (std::size_t i = 0; i < sweep.size(); i += 64) {
        sweep[i] = static_cast<char>(sweep[i] + 1);
    }
    benchmark::ClobberMemory();
}

void ReportMarkers(benchmark::State& state, const FaultCount& faults) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults.Total()), benchmark::Counter::kAvgIterations);
}

// Step 1: markers added to a track.
void BM_AddMarkersToTrack(benchmark::State& state) {
    FaultCount faults;
    for (auto _ : state) {
        faults.Resume();
        std::optional<XMPTrack> track(NewExampleTrack());
        AddExampleMarkers(&*track, state.range(0));
        benchmark::DoNotOptimize(track->GetMarkers().size());
        faults.Pause();
        state.PauseTiming();
        track.reset();
        EvictCaches();
        state.ResumeTiming();
    }
    ReportMarkers(state, faults);
}

// A document for one timed step. It is made, and afterwards dropped with everything the step
// wrote into its metadata, while the timing is paused, so only the step itself is measured.
struct BoundDocument {
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
};

template <typename Setup, typename Step>
void TimeDocumentStep(benchmark::State& state, Setup setup, Step step) {
    FaultCount faults;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<BoundDocument>();
        setup(*document);
        EvictCaches();
        state.ResumeTiming();
        faults.Resume();
        step(*document);
        faults.Pause();
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    ReportMarkers(state, faults);
}

// A new document, or one bound to a clone of the saved metadata.
void BindNew(BoundDocument& document) {
    document.doc.NewXMP(&document.meta, kMime);
}

void BindSavedClone(BoundDocument& document, const Inputs& inputs) {
    document.meta = inputs.saved.Clone();
    BindNew(document);
}

// Step 2a: the track handed to a new document (one copy of every marker).
void BM_AddTrack(benchmark::State& state) {
    const Inputs& inputs = InputsFor(state.range(0));
    TimeDocumentStep(state, BindNew, [&inputs](BoundDocument& document) {
        document.doc.AddTrack("exampleTrackName", inputs.track);
    });
}

// Step 2b: the first save, which writes the whole xmpDM:Tracks.
void BM_PrepareForSave(benchmark::State& state) {
    const Inputs& inputs = InputsFor(state.range(0));
    TimeDocumentStep(
        state,
        [&inputs](BoundDocument& document) {
            BindNew(document);
            document.doc.AddTrack("exampleTrackName", inputs.track);
        },
        [](BoundDocument& document) { document.doc.PrepareForSave(kMime); });
}

// Step 3a: the saved metadata cloned and bound to a second document.
void BM_CloneAndBind(benchmark::State& state) {
    const Inputs& inputs = InputsFor(state.range(0));
    FaultCount faults;
    for (auto _ : state) {
        faults.Resume();
        SXMPMeta clone = inputs.saved.Clone();
        XMPDocOpsTemporal doc;
        doc.NewXMP(&clone, kMime);
        benchmark::DoNotOptimize(doc.IsDirty());
        faults.Pause();
        state.PauseTiming();
        clone = SXMPMeta();
        state.ResumeTiming();
    }
    ReportMarkers(state, faults);
}

// Step 3b: the second document loads the markers from the XMP.
void BM_LoadTrackList(benchmark::State& state) {
    const Inputs& inputs = InputsFor(state.range(0));
    TimeDocumentStep(
        state, [&inputs](BoundDocument& document) { BindSavedClone(document, inputs); },
        [](BoundDocument& document) {
            benchmark::DoNotOptimize(document.doc.TrackListIteratorBegin());
        });
}

// Step 3c: the loaded markers, marked changed, are saved again.
void BM_SaveLoadedTrackList(benchmark::State& state) {
    const Inputs& inputs = InputsFor(state.range(0));
    TimeDocumentStep(
        state,
        [&inputs](BoundDocument& document) {
            BindSavedClone(document, inputs);
            document.doc.TrackListIteratorBegin();
            document.doc.TrackListChanged();
        },
        [](BoundDocument& document) { document.doc.PrepareForSave(kMime); });
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("markers")->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_AddMarkersToTrack)->Apply(Sizes);
BENCHMARK(BM_AddTrack)->Apply(Sizes);
BENCHMARK(BM_PrepareForSave)->Apply(Sizes);
BENCHMARK(BM_CloneAndBind)->Apply(Sizes);
BENCHMARK(BM_LoadTrackList)->Apply(Sizes);
BENCHMARK(BM_SaveLoadedTrackList)->Apply(Sizes);

} // namespace

// The heap's policy is fixed before anything runs. Left to itself it changes with what was
// freed before (freeing one block larger than its limit for mapping blocks raises that limit,
// and with it how much free memory it keeps), so whether a step at 500,000 markers found its
// pages in the heap or had to fault them in again depended on which steps ran before it, by up
// to 35,000 faults an iteration. Blocks of 32 MiB and more are mapped apart, as the heap of a
// long-running host settles to, and none of the freed heap is given back between iterations.
int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
