// Walking a tree with TXMPIterator: the heap a walk needs as the tree gets deeper, and the time
// for a tree of many namespaces.
//
// BM_IterateDeep walks one chain of nested structs whose field names are long; its
// peak_heap_MB is the heap above the parsed tree while the walk runs. A walk keeps a small
// frame per open level and one path text, so the figure grows with depth times name length
// (the path of the deepest node), not with its square. BM_IterateNamespaces walks one
// property in each of many namespaces, and should grow linearly with their number.
#include "bench_support.h"

#include <orvtemporalxmp/xmp_meta.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace orvtemporalxmp {
namespace {

constexpr const char* kDeepNS = "http://example.com/deep/";

// A packet of `depth` nested structs, each field named by `nameLength` letters, and a value at
// the bottom.
std::string DeepPacket(int depth, int nameLength) {
    const std::string name = "d:" + std::string(static_cast<std::size_t>(nameLength), 'n');
    std::string packet = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                         "<rdf:Description rdf:about=\"\" xmlns:d=\"";
    packet += kDeepNS;
    packet += "\">";
    for (int level = 0; level < depth; ++level) {
        packet += "<" + name + (level + 1 < depth ? " rdf:parseType=\"Resource\">" : ">");
    }
    packet += "value";
    for (int level = 0; level < depth; ++level) {
        packet += "</" + name + ">";
    }
    packet += "</rdf:Description></rdf:RDF>";
    return packet;
}

void BM_IterateDeep(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const std::string packet = DeepPacket(depth, 1000);
    SXMPMeta meta;
    meta.ParseFromBuffer(packet.data(), packet.size());
    double peak = 0;
    std::int64_t nodes = 0;
    for (auto _ : state) {
        bench_support::HeapWindow window;
        TXMPIterator iterator(meta, "", "", 0);
        std::string ns;
        std::string path;
        nodes = 0;
        while (iterator.Next(&ns, &path, nullptr, nullptr)) {
            ++nodes;
        }
        benchmark::DoNotOptimize(path.data());
        peak = window.PeakMegabytes();
    }
    if (nodes != depth + 1) {
        state.SkipWithError("the walk did not reach every level");
    }
    state.counters["depth"] = depth;
    bench_support::ReportMemory(state, peak);
}
BENCHMARK(BM_IterateDeep)
    ->ArgName("depth")
    ->Arg(2)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond);

void BM_IterateNamespaces(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string packet = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                         "<rdf:Description rdf:about=\"\"";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        packet +=
            " xmlns:it" + n + "=\"http://example.com/iterate/" + n + "/\" it" + n + ":p=\"v\"";
    }
    packet += "/></rdf:RDF>";
    SXMPMeta meta;
    meta.ParseFromBuffer(packet.data(), packet.size());
    for (auto _ : state) {
        TXMPIterator iterator(meta, "", "", 0);
        std::string path;
        std::int64_t nodes = 0;
        while (iterator.Next(nullptr, &path, nullptr, nullptr)) {
            ++nodes;
        }
        benchmark::DoNotOptimize(nodes);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_IterateNamespaces)
    ->ArgName("namespaces")
    ->Arg(160)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvtemporalxmp

BENCHMARK_MAIN();
