// Collectors over the shapes hosts build: one long track, wide flat compositions, a deep
// chain of nested documents, and an edit that places a few sources many times. The documents are
// built once per size, outside the timed loop, with plain metadata calls.
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

namespace orvtemporalxmp {
namespace {

constexpr XMP_OptionBits kBag = kXMP_PropValueIsArray;
constexpr XMP_OptionBits kSeq = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered;

// Appends a struct item and answers its path.
std::string AppendStruct(SXMPMeta* meta, const char* ns, const std::string& arrayPath,
                         XMP_OptionBits arrayOptions) {
    meta->AppendArrayItem(ns, arrayPath.c_str(), arrayOptions, nullptr, kXMP_PropValueIsStruct);
    std::string itemPath;
    SXMPUtils::MakeArrayItemPath(ns, arrayPath.c_str(),
                                 meta->CountArrayItems(ns, arrayPath.c_str()), &itemPath);
    return itemPath;
}

// A track at `frameRate` whose marker k starts at k * step frames (followed by startRate, a
// rate of the start's own when not empty) and lasts `length`.
void AddTrack(SXMPMeta* meta, const char* ns, const std::string& tracksPath, int markerCount,
              const char* frameRate, std::int64_t step, const char* startRate, const char* length) {
    const std::string trackPath = AppendStruct(meta, ns, tracksPath, kBag);
    meta->SetStructField(ns, trackPath.c_str(), kXMP_NS_DM, "trackName", "exampleTrackName");
    meta->SetStructField(ns, trackPath.c_str(), kXMP_NS_DM, "frameRate", frameRate);
    std::string markersPath;
    SXMPUtils::MakeStructFieldPath(ns, trackPath.c_str(), kXMP_NS_DM, "markers", &markersPath);
    for (int k = 0; k < markerCount; ++k) {
        const std::string markerPath = AppendStruct(meta, ns, markersPath, kSeq);
        meta->SetStructField(ns, markerPath.c_str(), kXMP_NS_DM, "startTime",
                             (std::to_string(k * step) + startRate).c_str());
        meta->SetStructField(ns, markerPath.c_str(), kXMP_NS_DM, "duration", length);
        meta->SetStructField(ns, markerPath.c_str(), kXMP_NS_DM, "name",
                             ("exampleMarkerName_" + std::to_string(k + 1)).c_str());
        meta->SetStructField(ns, markerPath.c_str(), kXMP_NS_DM, "comment", "exampleComment");
    }
}

void AddIngredient(SXMPMeta* meta, const std::string& ingredientsPath, const std::string& id,
                   const std::string& toPart, const char* fromPart) {
    const std::string itemPath = AppendStruct(meta, kXMP_NS_XMP_MM, ingredientsPath, kBag);
    const char* stRef = kXMP_NS_XMP_ResourceRef;
    meta->SetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), stRef, "instanceID", id.c_str());
    meta->SetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), stRef, "fromPart", fromPart);
    meta->SetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), stRef, "toPart", toPart.c_str());
    meta->SetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), stRef, "partMapping", "linear");
}

std::string AddPantryItem(SXMPMeta* meta, const std::string& id) {
    const std::string itemPath = AppendStruct(meta, kXMP_NS_XMP_MM, "Pantry", kBag);
    meta->SetStructField(kXMP_NS_XMP_MM, itemPath.c_str(), kXMP_NS_XMP_MM, "InstanceID",
                         id.c_str());
    return itemPath;
}

std::string FieldPath(const std::string& itemPath, const char* fieldNS, const char* name) {
    std::string path;
    SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, itemPath.c_str(), fieldNS, name, &path);
    return path;
}

// Marker k starts at 6k s (at 24/1) and lasts 6 s (in ticks), in a track counted in ticks.
SXMPMeta LongTrack(int markerCount) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:long-track");
    AddTrack(&meta, kXMP_NS_DM, "Tracks", markerCount, "f254016000000", 6 * 24, "f24",
             "1524096000000");
    return meta;
}

// Ingredient i lands at i s for 1 s; each has ten markers of a tenth of a second.
SXMPMeta FlatComposition(int ingredientCount) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:flat");
    for (int i = 1; i <= ingredientCount; ++i) {
        const std::string id = "xmp.iid:flat-" + std::to_string(i);
        AddIngredient(&meta, "Ingredients", id, "time:" + std::to_string(i) + "d1", "time:0d1");
        const std::string itemPath = AddPantryItem(&meta, id);
        AddTrack(&meta, kXMP_NS_XMP_MM, FieldPath(itemPath, kXMP_NS_DM, "Tracks"), 10, "f10", 1, "",
                 "1");
    }
    return meta;
}

// Each document uses the next one down; the last holds the markers.
SXMPMeta Chain(int depth, int markerCount) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:chain");
    AddIngredient(&meta, "Ingredients", "xmp.iid:chain-1", "time:0d100", "time:0d100");
    for (int level = 1; level <= depth; ++level) {
        const std::string itemPath = AddPantryItem(&meta, "xmp.iid:chain-" + std::to_string(level));
        if (level < depth) {
            AddIngredient(&meta, FieldPath(itemPath, kXMP_NS_XMP_MM, "Ingredients"),
                          "xmp.iid:chain-" + std::to_string(level + 1), "time:0d100", "time:0d100");
        } else {
            AddTrack(&meta, kXMP_NS_XMP_MM, FieldPath(itemPath, kXMP_NS_DM, "Tracks"), markerCount,
                     "f10", 1, "", "1");
        }
    }
    return meta;
}

// An edit of `placements` clips, cut in turn from three sequences; each sequence holds five
// markers of its own and places each of four camera clips twice, and each clip holds twenty
// markers. Every sequence and clip is entered once per path down to it, so the walk enters
// the same seven pantry documents placements x 9 times.
SXMPMeta ReusedSources(int placements) {
    constexpr int kSequences = 3;
    constexpr int kClips = 4;
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:edit");
    for (int p = 0; p < placements; ++p) {
        AddIngredient(&meta, "Ingredients", "xmp.iid:sequence-" + std::to_string(p % kSequences),
                      "time:" + std::to_string(p * 10) + "d10", "time:0d10");
    }
    for (int s = 0; s < kSequences; ++s) {
        const std::string itemPath = AddPantryItem(&meta, "xmp.iid:sequence-" + std::to_string(s));
        AddTrack(&meta, kXMP_NS_XMP_MM, FieldPath(itemPath, kXMP_NS_DM, "Tracks"), 5, "f10", 20, "",
                 "5");
        const std::string ingredientsPath = FieldPath(itemPath, kXMP_NS_XMP_MM, "Ingredients");
        for (int c = 0; c < 2 * kClips; ++c) {
            const std::string part = "time:" + std::to_string(c) + "d1";
            AddIngredient(&meta, ingredientsPath, "xmp.iid:clip-" + std::to_string(c % kClips),
                          part, part.c_str());
        }
    }
    for (int c = 0; c < kClips; ++c) {
        const std::string itemPath = AddPantryItem(&meta, "xmp.iid:clip-" + std::to_string(c));
        AddTrack(&meta, kXMP_NS_XMP_MM, FieldPath(itemPath, kXMP_NS_DM, "Tracks"), 20, "f10", 4, "",
                 "2");
    }
    return meta;
}

struct XmpLayerLifetime {
    XmpLayerLifetime() { SXMPMeta::Initialize(); }
    ~XmpLayerLifetime() { SXMPMeta::Terminate(); }
};

// Google Benchmark calls each function several times while it settles the iteration count;
// the documents are built once per size.
template <SXMPMeta (*Build)(int)> const SXMPMeta& Fixture(int size) {
    static XmpLayerLifetime layer;
    static std::map<int, SXMPMeta> built;
    auto found = built.find(size);
    if (found == built.end()) {
        found = built.emplace(size, Build(size)).first;
    }
    return found->second;
}

SXMPMeta ChainOf1000(int markerCount) {
    return Chain(1000, markerCount);
}

void RunCollector(benchmark::State& state, const SXMPMeta& meta, std::int64_t markers) {
    std::size_t reports = 0;
    for (auto _ : state) {
        const XMPTemporalMetadataCollector collector(meta, 0, TIME_UNSPECIFIED);
        reports = collector.GetXMPTemporalMetadataInfoCollection().size();
        benchmark::DoNotOptimize(reports);
    }
    state.SetItemsProcessed(state.iterations() * markers);
    state.counters["reports"] = static_cast<double>(reports);
}

void BM_CollectLongTrack(benchmark::State& state) {
    const int markers = static_cast<int>(state.range(0));
    RunCollector(state, Fixture<LongTrack>(markers), markers);
}
BENCHMARK(BM_CollectLongTrack)
    ->ArgName("markers")
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond);

void BM_CollectFlatIngredients(benchmark::State& state) {
    const int ingredients = static_cast<int>(state.range(0));
    RunCollector(state, Fixture<FlatComposition>(ingredients), ingredients * 10);
}
BENCHMARK(BM_CollectFlatIngredients)
    ->ArgName("ingredients")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_CollectChain1000Deep(benchmark::State& state) {
    const int markers = static_cast<int>(state.range(0));
    RunCollector(state, Fixture<ChainOf1000>(markers), markers);
}
BENCHMARK(BM_CollectChain1000Deep)
    ->ArgName("markers")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_CollectReusedSources(benchmark::State& state) {
    const int placements = static_cast<int>(state.range(0));
    RunCollector(state, Fixture<ReusedSources>(placements), placements * (5 + 8 * 20));
}
// The placements are the top document's ingredients, the size the table grows by.
BENCHMARK(BM_CollectReusedSources)
    ->ArgName("ingredients")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvtemporalxmp

BENCHMARK_MAIN();
