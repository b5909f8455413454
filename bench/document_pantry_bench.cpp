// Adding ingredients at scale: a flat composition of many clips, and a vertical chain in which
// every document holds the whole chain below it in its pantry; and reading a large pantry back.
//
// Besides time, each run reports the heap it needed: this program counts the bytes of every
// allocation, and peak_heap_MB is the highest count reached during the timed part above the
// count at its start (the documents created for the run, untimed, included). max_rss_MB is the
// process's peak resident size so far, which only grows from one benchmark to the next.
#include "bench_support.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

constexpr std::int64_t kSec = kTicksPerSecond;

struct Document {
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
};

// Documents numbered from `first`, each new and saved, as a host makes them before use.
std::vector<std::unique_ptr<Document>> MakeDocuments(int count, int first) {
    std::vector<std::unique_ptr<Document>> documents;
    documents.reserve(static_cast<std::size_t>(count));
    for (int n = first; n < first + count; ++n) {
        auto document = std::make_unique<Document>();
        const std::string name = "DocArray[" + std::to_string(n) + "]";
        document->doc.NewXMP(&document->meta, (name + "-mimeType").c_str());
        document->doc.PrepareForSave("", (name + "-filePath").c_str());
        documents.push_back(std::move(document));
    }
    return documents;
}

using bench_support::HeapWindow;
using bench_support::ReportMemory;

// Document n lands at n s for 1 s; each brings an empty pantry, so adding is a clone, a
// record and one pantry entry, and the save writes n records and n items.
void BM_AddIngredientsFlat(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double peak = 0.0;
    for (auto _ : state) {
        const HeapWindow heap;
        state.PauseTiming();
        auto ingredients = MakeDocuments(count, 1);
        state.ResumeTiming();
        Document flat;
        flat.doc.NewXMP(&flat.meta, "DocFlat-mimeType");
        for (int n = 1; n <= count; ++n) {
            flat.doc.AddIngredientXMPTemporal(ingredients[static_cast<std::size_t>(n - 1)]->meta,
                                              n * kSec, kSec, 0, kSec, nullptr, nullptr, "linear");
        }
        flat.doc.PrepareForSave("DocFlat-mimeType", "DocFlat-filePath");
        benchmark::DoNotOptimize(flat.meta.CountArrayItems(kXMP_NS_XMP_MM, "Pantry"));
        peak = heap.PeakMegabytes();
    }
    state.SetItemsProcessed(state.iterations() * count);
    ReportMemory(state, peak);
}
BENCHMARK(BM_AddIngredientsFlat)
    ->ArgName("ingredients")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// Document v adds document v - 1 and is saved, so it files the whole chain below it; the top
// document then adds the last one. Every document of the chain stays alive, as in a host that
// keeps them open. The chain's pantries hold depth^2 / 2 items in all, so the work cannot be
// less than quadratic; what keeps it small is that no item's XMP is copied.
void BM_AddIngredientsVertical(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    double peak = 0.0;
    for (auto _ : state) {
        const HeapWindow heap;
        state.PauseTiming();
        auto chain = MakeDocuments(depth, 0);
        state.ResumeTiming();
        for (int v = 1; v < depth; ++v) {
            Document& document = *chain[static_cast<std::size_t>(v)];
            document.doc.AddIngredientXMPTemporal(chain[static_cast<std::size_t>(v - 1)]->meta,
                                                  v * kSec, kSec, 0, kSec, nullptr, nullptr,
                                                  "linear");
            document.doc.PrepareForSave("");
        }
        Document vertical;
        vertical.doc.NewXMP(&vertical.meta, "DocVertical-mimeType");
        vertical.doc.AddIngredientXMPTemporal(chain.back()->meta, depth * kSec, kSec, 0, kSec,
                                              nullptr, nullptr, "linear");
        vertical.doc.PrepareForSave("DocVertical-mimeType", "DocVertical-filePath");
        benchmark::DoNotOptimize(vertical.meta.CountArrayItems(kXMP_NS_XMP_MM, "Pantry"));
        peak = heap.PeakMegabytes();
    }
    state.SetItemsProcessed(state.iterations() * depth);
    ReportMemory(state, peak);
}
BENCHMARK(BM_AddIngredientsVertical)
    ->ArgName("ingredients")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// The same chain added with clipping: each level walks the nested placements down to the
// bottom of the chain.
void BM_AddIngredientsVerticalClipped(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto chain = MakeDocuments(depth, 0);
        state.ResumeTiming();
        for (int v = 1; v < depth; ++v) {
            Document& document = *chain[static_cast<std::size_t>(v)];
            document.doc.AddIngredientXMPTemporal(chain[static_cast<std::size_t>(v - 1)]->meta, 0,
                                                  1, 1, kSec, 1, 1, 0, 1, 1, kSec, 1, 1, nullptr,
                                                  nullptr, "linear", false, true);
            document.doc.PrepareForSave("");
        }
        benchmark::DoNotOptimize(chain.back()->meta.CountArrayItems(kXMP_NS_XMP_MM, "Pantry"));
    }
    state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK(BM_AddIngredientsVerticalClipped)
    ->ArgName("ingredients")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// Opening a saved composition and reading its pantry of `count` items, each a document with
// a few fields: every item is extracted into an entry of its own before the list is kept.
void BM_LoadPantryList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SXMPMeta saved;
    for (int n = 1; n <= count; ++n) {
        saved.AppendArrayItem(kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray, nullptr,
                              kXMP_PropValueIsStruct);
        const std::string id = "xmp.iid:" + std::to_string(n);
        saved.SetStructField(kXMP_NS_XMP_MM, "Pantry[last()]", kXMP_NS_XMP_MM, "InstanceID",
                             id.c_str());
        saved.SetStructField(kXMP_NS_XMP_MM, "Pantry[last()]", kXMP_NS_XMP_MM, "DocumentID",
                             id.c_str());
        saved.SetStructField(kXMP_NS_XMP_MM, "Pantry[last()]", kXMP_NS_DM, "duration", "10");
    }
    double peak = 0.0;
    for (auto _ : state) {
        const HeapWindow heap;
        state.PauseTiming();
        SXMPMeta meta = saved.Clone(0);
        state.ResumeTiming();
        XMPDocOpsTemporal doc;
        doc.OpenXMP(&meta, "video/mp4");
        doc.PantryListChanged();
        benchmark::DoNotOptimize(doc.IsDirty());
        peak = heap.PeakMegabytes();
    }
    state.SetItemsProcessed(state.iterations() * count);
    ReportMemory(state, peak);
}
BENCHMARK(BM_LoadPantryList)
    ->ArgName("ingredients")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvtemporalxmp

BENCHMARK_MAIN();
