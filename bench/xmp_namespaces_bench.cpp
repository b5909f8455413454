// Packets that declare namespaces by the thousand, as hostile or careless writers make them.
// Every benchmark doubles its size from one argument to the next and counts namespaces as
// items: items_per_second that stays level from one size to the next is linear growth.
//
// The namespaces the process has met stay registered. The benchmarks of new namespaces declare
// URIs no run has used before, in a fixed number of iterations, so later iterations meet a
// registry that earlier ones filled: a registry that slows down as it grows shows as falling
// items_per_second. They lift the bound on what the registry keeps, which they would pass.
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using orvtemporalxmp::SXMPMeta;

// Sizes: 1,000, then 12,500 to 100,000 namespaces, doubling.
void ManyNamespaceSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("namespaces")->Arg(1000)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000);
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

// A serial number for every namespace the new-namespace benchmarks declare, so no URI is
// declared twice in the process.
std::string FreshURI() {
    static std::uint64_t serial = 0;
    return "http://example.com/bench/fresh/" + std::to_string(serial++) + "/";
}

void RoomForNamespaces() {
    SXMPMeta::SetNamespaceMemoryLimit(std::size_t{4} << 30);
}

// One packet of `count` new namespaces that all ask for the prefix "p", which the first of
// them ever declared took: every other one needs a free suffixed form.
std::string SamePrefixPacket(int count) {
    std::string rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
    for (int i = 0; i < count; ++i) {
        rdf += "<rdf:Description rdf:about=\"\" xmlns:p=\"" + FreshURI() +
               "\"><p:v>value</p:v></rdf:Description>";
    }
    rdf += "</rdf:RDF>";
    return rdf;
}

void BM_ParseNewNamespacesOfOnePrefix(benchmark::State& state) {
    RoomForNamespaces();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string rdf = SamePrefixPacket(count);
        state.ResumeTiming();
        SXMPMeta meta;
        meta.ParseFromBuffer(rdf.data(), rdf.size());
        benchmark::DoNotOptimize(meta.GetInternalRef());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// 2,000 to 16,000 namespaces, doubling.
BENCHMARK(BM_ParseNewNamespacesOfOnePrefix)
    ->ArgName("namespaces")
    ->Arg(160)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// `count` small packets one after another, each declaring one new namespace that asks for the
// prefix "p", as a server that reads file after file meets them.
void BM_ParseSmallPacketsOfOnePrefix(benchmark::State& state) {
    RoomForNamespaces();
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> packets(static_cast<std::size_t>(count));
    for (auto _ : state) {
        state.PauseTiming();
        for (std::string& rdf : packets) {
            rdf = SamePrefixPacket(1);
        }
        state.ResumeTiming();
        for (const std::string& rdf : packets) {
            SXMPMeta meta;
            meta.ParseFromBuffer(rdf.data(), rdf.size());
            benchmark::DoNotOptimize(meta.GetInternalRef());
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// 4,000 to 32,000 packets, doubling.
BENCHMARK(BM_ParseSmallPacketsOfOnePrefix)
    ->ArgName("packets")
    ->Arg(320)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
