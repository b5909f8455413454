// Packets that declare namespaces by the thousand, as hostile or careless writers make them.
// Every benchmark doubles its size from one argument to the next and counts namespaces as
// items: items_per_second that stays level from one size to the next is linear growth.
//
// The namespaces the process has met stay registered, so each parse benchmark declares URIs
// no run has used before, and runs a fixed, small number of iterations to stay far inside
// the bound on what the process keeps.
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using orvtemporalxmp::SXMPMeta;

// Sizes: 12,500 to 100,000 namespaces, doubling.
void ManyNamespaceSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("namespaces")->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000);
}

// A packet with one top-level property in each of `count` namespaces, one description each.
std::string ManyNamespacePacket(int count, const std::string& stem) {
    std::string rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        rdf += "<rdf:Description rdf:about=\"\" xmlns:m" + n + "=\"http://example.com/bench/" +
               stem + "/" + n + "/\"><m" + n + ":p>value</m" + n + ":p></rdf:Description>";
    }
    rdf += "</rdf:RDF>";
    return rdf;
}

// The parsed packet, kept for the serialising benchmark.
const SXMPMeta& ManyNamespaceDocument(int count) {
    static std::map<int, SXMPMeta> documents;
    auto found = documents.find(count);
    if (found == documents.end()) {
        const std::string rdf = ManyNamespacePacket(count, "many");
        SXMPMeta meta;
        meta.ParseFromBuffer(rdf.data(), rdf.size());
        found = documents.emplace(count, meta).first;
    }
    return found->second;
}

void BM_SerializeManyNamespaces(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const SXMPMeta& meta = ManyNamespaceDocument(count);
    std::string rdf;
    for (auto _ : state) {
        meta.SerializeToString(&rdf);
        benchmark::DoNotOptimize(rdf.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["packet_bytes"] = static_cast<double>(rdf.size());
}
BENCHMARK(BM_SerializeManyNamespaces)->Apply(ManyNamespaceSizes)->Unit(benchmark::kMillisecond);

void BM_ParseManyNamespaces(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string rdf = ManyNamespacePacket(count, "many");
    for (auto _ : state) {
        SXMPMeta meta;
        meta.ParseFromBuffer(rdf.data(), rdf.size());
        benchmark::DoNotOptimize(meta.GetInternalRef());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ParseManyNamespaces)->Apply(ManyNamespaceSizes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
