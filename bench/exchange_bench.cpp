// What `temporal-xmp collect --format json` costs in the library on a large sidecar: parsing
// the packet, collecting with provenance and writing JSON (and the other formats of this
// layer that list every report), each stage alone and all together,
// against the floor of expat merely tokenising the same bytes (as the reader sets it up, with
// callbacks that only count). The whole run reports its time as a multiple of that floor
// (x_expat) and its peak heap as a multiple of the packet (heap_x_packet).
//
// Packets hold one track of markers as the track storage writes them: every fifth with a
// comment and cue point parameters, every other typed by its track alone. 170000 markers make
// about 50 MB.
#include "bench_support.h"
#include "xmp/rdf_parser_names.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/export_formats.h>
#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orvtemporalxmp;
using detail::NewNode;
using detail::XmpNode;
using detail::XmpNodePtr;

constexpr std::uint8_t kDefaultFlags = 0x0F; // as the collector's three-argument constructor

XmpNodePtr Simple(const char* name, std::string value) {
    auto node = NewNode();
    node->name = detail::NodeName(detail::InternedURI(kXMP_NS_DM), name);
    node->value = std::move(value);
    return node;
}

XmpNodePtr Item() {
    auto item = NewNode();
    item->name = detail::NodeName(detail::kArrayItemName);
    item->options = kXMP_PropValueIsStruct;
    return item;
}

std::string MakePacket(int count) {
    auto markers = Simple("xmpDM:markers", "");
    markers->options = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered;
    for (int i = 0; i < count; ++i) {
        auto marker = Item();
        marker->children.push_back(Simple("xmpDM:name", "Marker " + std::to_string(i)));
        marker->children.push_back(Simple("xmpDM:startTime", std::to_string(i * 25)));
        marker->children.push_back(Simple("xmpDM:duration", "25"));
        if (i % 2 == 0) {
            marker->children.push_back(Simple("xmpDM:type", "Cue"));
        }
        if (i % 5 == 0) {
            marker->children.push_back(
                Simple("xmpDM:comment", "Scene & take <" + std::to_string(i) + ">"));
            auto params = Simple("xmpDM:cuePointParams", "");
            params->options = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered;
            for (const char* key : {"scene", "take"}) {
                auto param = Item();
                param->children.push_back(Simple("xmpDM:key", key));
                param->children.push_back(Simple("xmpDM:value", std::to_string(i)));
                params->children.push_back(param);
            }
            marker->children.push_back(params);
        }
        markers->children.push_back(marker);
    }
    auto track = Item();
    track->children.push_back(Simple("xmpDM:trackName", "Chapters"));
    track->children.push_back(Simple("xmpDM:trackType", "Chapter"));
    track->children.push_back(Simple("xmpDM:frameRate", "f25"));
    track->children.push_back(markers);
    auto tracks = Simple("xmpDM:Tracks", "");
    tracks->options = kXMP_PropValueIsArray;
    tracks->children.push_back(track);

    SXMPMeta meta;
    detail::MetaAccess::Object(meta).root->children.push_back(tracks);
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:bench");
    std::string packet;
    meta.SerializeToString(&packet);
    return packet;
}

// Packets are built once per size, outside the timed loops.
const std::string& Packet(int count) {
    static std::map<int, std::string> packets;
    std::string& packet = packets[count];
    if (packet.empty()) {
        packet = MakePacket(count);
    }
    return packet;
}

struct Counts {
    std::size_t elements = 0;
    std::size_t textBytes = 0;
};

void CountStart(void* user, const XML_Char*, const XML_Char**) {
    ++static_cast<Counts*>(user)->elements;
}
void CountEnd(void*, const XML_Char*) {}
void CountText(void* user, const XML_Char*, int length) {
    static_cast<Counts*>(user)->textBytes += static_cast<std::size_t>(length);
}

bool Tokenise(const std::string& packet) {
    Counts counts;
    XML_Parser parser = XML_ParserCreateNS(nullptr, detail::kXmlNameSeparator);
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, CountStart, CountEnd);
    XML_SetCharacterDataHandler(parser, CountText);
    const bool parsed = XML_Parse(parser, packet.data(), static_cast<int>(packet.size()),
                                  XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(counts);
    return parsed;
}

// The floor in seconds: the best of three runs, measured once per size.
double FloorSeconds(int count) {
    static std::map<int, double> floors;
    auto found = floors.find(count);
    if (found != floors.end()) {
        return found->second;
    }
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        Tokenise(Packet(count));
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return floors[count] = best;
}

void Report(benchmark::State& state, const std::string& packet) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
    state.counters["packet_MB"] = static_cast<double>(packet.size()) / (1024.0 * 1024.0);
}

void BM_ExpatTokenise(benchmark::State& state) {
    const std::string& packet = Packet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!Tokenise(packet)) {
            state.SkipWithError("expat refused the packet");
        }
    }
    Report(state, packet);
}

void BM_ParsePacket(benchmark::State& state) {
    const std::string& packet = Packet(static_cast<int>(state.range(0)));
    double peakMegabytes = 0;
    std::int64_t treeBytes = 0;
    for (auto _ : state) {
        const bench_support::HeapWindow heap;
        auto meta = std::make_unique<SXMPMeta>();
        meta->ParseFromBuffer(packet.data(), packet.size());
        benchmark::DoNotOptimize(meta.get());
        state.PauseTiming();
        peakMegabytes = std::max(peakMegabytes, heap.PeakMegabytes());
        treeBytes = bench_support::g_heapBytes.load() - heap.start;
        meta.reset();
        state.ResumeTiming();
    }
    Report(state, packet);
    bench_support::ReportMemory(state, peakMegabytes);
    // What the parsed tree keeps once the parse is over, per byte of packet.
    state.counters["tree_x_packet"] =
        static_cast<double>(treeBytes) / static_cast<double>(packet.size());
    state.counters["heap_x_packet"] =
        peakMegabytes * 1024.0 * 1024.0 / static_cast<double>(packet.size());
}

void BM_CollectWithProvenance(benchmark::State& state) {
    const std::string& packet = Packet(static_cast<int>(state.range(0)));
    SXMPMeta meta;
    meta.ParseFromBuffer(packet.data(), packet.size());
    double peakMegabytes = 0;
    for (auto _ : state) {
        const bench_support::HeapWindow heap;
        XMPProvenanceCollection records =
            CollectWithProvenance(kDefaultFlags, meta, 0, TIME_UNSPECIFIED);
        benchmark::DoNotOptimize(records.data());
        state.PauseTiming();
        peakMegabytes = std::max(peakMegabytes, heap.PeakMegabytes());
        records = {};
        state.ResumeTiming();
    }
    Report(state, packet);
    bench_support::ReportMemory(state, peakMegabytes);
}

void BM_ExportJson(benchmark::State& state) {
    const std::string& packet = Packet(static_cast<int>(state.range(0)));
    SXMPMeta meta;
    meta.ParseFromBuffer(packet.data(), packet.size());
    const XMPProvenanceCollection records =
        CollectWithProvenance(kDefaultFlags, meta, 0, TIME_UNSPECIFIED);
    const auto format = static_cast<XMPExportFormat>(state.range(1));
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        const XMPExportResult result =
            ExportCollection(records, format, XMPExportOptions{"bench.xmp"});
        outputBytes = result.text.size();
        benchmark::DoNotOptimize(result.text.data());
    }
    Report(state, packet);
    state.counters["output_MB"] = static_cast<double>(outputBytes) / (1024.0 * 1024.0);
}

// Parse, collect with provenance, write JSON: the library's share of the command.
void BM_ParseCollectJson(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string& packet = Packet(count);
    const double floor = FloorSeconds(count);
    double peakMegabytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const bench_support::HeapWindow heap;
        const auto start = std::chrono::steady_clock::now();
        {
            // As the tool does it: the tree goes once walked, before the records are made, and
            // the text goes out in pieces (here, to be counted).
            auto meta = std::make_unique<SXMPMeta>();
            meta->ParseFromBuffer(packet.data(), packet.size());
            XMPProvenanceWalk walk(kDefaultFlags, *meta, 0, TIME_UNSPECIFIED);
            meta.reset();
            const XMPProvenanceCollection records = walk.Take();
            std::size_t written = 0;
            ExportCollection(records, XMPExportFormat::Json, XMPExportOptions{"bench.xmp"},
                             [&written](const char*, std::size_t length) { written += length; });
            benchmark::DoNotOptimize(written);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakMegabytes = std::max(peakMegabytes, heap.PeakMegabytes());
    }
    Report(state, packet);
    bench_support::ReportMemory(state, peakMegabytes);
    state.counters["x_expat"] = seconds / static_cast<double>(state.iterations()) / floor;
    state.counters["heap_x_packet"] =
        peakMegabytes * 1024.0 * 1024.0 / static_cast<double>(packet.size());
}

// 170000 markers make about 50 MB; ORVTEMPORALXMP_EXCHANGE_BENCH_SMALL keeps to 17000.
std::vector<int> MarkerCounts() {
    if (std::getenv("ORVTEMPORALXMP_EXCHANGE_BENCH_SMALL") != nullptr) {
        return {1700, 17000};
    }
    return {1700, 17000, 170000};
}

void Sizes(benchmark::internal::Benchmark* bench) {
    bench->ArgName("markers");
    for (const int markers : MarkerCounts()) {
        bench->Arg(markers);
    }
    bench->Unit(benchmark::kMillisecond);
}

void Formats(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"markers", "format"});
    for (const int markers : MarkerCounts()) {
        for (const XMPExportFormat format : {XMPExportFormat::Json, XMPExportFormat::JsonLines,
                                             XMPExportFormat::Csv, XMPExportFormat::Table}) {
            bench->Args({markers, static_cast<int>(format)});
        }
    }
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ExpatTokenise)->Apply(Sizes);
BENCHMARK(BM_ParsePacket)->Apply(Sizes);
BENCHMARK(BM_CollectWithProvenance)->Apply(Sizes);
BENCHMARK(BM_ExportJson)->Apply(Formats);
BENCHMARK(BM_ParseCollectJson)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
