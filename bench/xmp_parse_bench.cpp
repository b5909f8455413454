// Reading packets of many markers, against the floor of expat alone tokenising the same bytes
// (same namespace processing, callbacks that only count).
//
// Run with --write_sidecars=DIR to also write the packets as DIR/markers_<N>_<form>.xmp, for
// timing other readers of the same files by hand (e.g. `time exiftool -j -struct FILE`).
#include "example_markers.h"
#include "xmp/rdf_parser_names.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

using orvtemporalxmp::SXMPMeta;
using orvtemporalxmp::XMP_OptionBits;

// One track of `count` markers as a host writes them (see AddExampleMarkers).
SXMPMeta MarkerDocument(int count) {
    using namespace orvtemporalxmp;
    XMPTrack track("exampleTrackName", "", kTicksPerSecond, 1);
    bench_support::AddExampleMarkers(&track, count);
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    doc.AddTrack("exampleTrackName", track);
    doc.PrepareForSave("video/mp4");
    return meta;
}

// Packets are built once per size and form, outside the timed loops.
const std::string& Packet(int count, bool compact) {
    static std::map<std::pair<int, bool>, std::string> packets;
    std::string& packet = packets[{count, compact}];
    if (packet.empty()) {
        MarkerDocument(count).SerializeToString(
            &packet, compact ? orvtemporalxmp::kXMP_UseCompactFormat : XMP_OptionBits{0});
    }
    return packet;
}

std::int64_t MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Minor page faults per iteration of the timed stretches: fresh memory the parse touches, which
// expat, keeping nothing, hardly ever does.
void ReportFaults(benchmark::State& state, std::int64_t faults) {
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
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

// The floor: expat set up as the reader sets it up, with handlers that only count, given the
// whole packet as its last piece. False when expat refused it.
bool ExpatTokenise(const std::string& packet) {
    Counts counts;
    XML_Parser parser = XML_ParserCreateNS(nullptr, orvtemporalxmp::detail::kXmlNameSeparator);
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, CountStart, CountEnd);
    XML_SetCharacterDataHandler(parser, CountText);
    const bool read = XML_Parse(parser, packet.data(), static_cast<int>(packet.size()), XML_TRUE) ==
                      XML_STATUS_OK;
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(counts);
    return read;
}

void BM_ExpatTokenise(benchmark::State& state) {
    const std::string& packet = Packet(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::int64_t faults = 0;
    for (auto _ : state) {
        const std::int64_t faultsBefore = MinorFaults();
        if (!ExpatTokenise(packet)) {
            state.SkipWithError("expat refused the packet");
        }
        faults += MinorFaults() - faultsBefore;
    }
    ReportFaults(state, faults);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
    state.counters["markers"] = static_cast<double>(state.range(0));
}

// The bytes the heap has handed out and not yet had back, by every route: operator new, and
// the aligned blocks the node arena asks malloc for directly, which a count kept by operator
// new alone would miss.
std::int64_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

void BM_ParsePacket(benchmark::State& state) {
    const std::string& packet = Packet(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::int64_t faults = 0;
    std::int64_t treeBytes = 0;
    for (auto _ : state) {
        const std::int64_t faultsBefore = MinorFaults();
        const std::int64_t heapBefore = HeapInUse();
        auto meta = std::make_unique<SXMPMeta>();
        meta->ParseFromBuffer(packet.data(), packet.size());
        benchmark::DoNotOptimize(orvtemporalxmp::detail::MetaAccess::Object(*meta).root.get());
        faults += MinorFaults() - faultsBefore;
        // Freeing the tree is the data model's cost, not the reader's; the floor frees nothing.
        state.PauseTiming();
        treeBytes = HeapInUse() - heapBefore;
        meta.reset();
        state.ResumeTiming();
    }
    ReportFaults(state, faults);
    // What the parsed tree holds, nodes, values and lists, per byte of packet.
    state.counters["tree_x_packet"] =
        static_cast<double>(treeBytes) / static_cast<double>(packet.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
    state.counters["markers"] = static_cast<double>(state.range(0));
}

// The target in one figure, for a machine whose load changes from one second to the next: each
// round times expat and the reader on the same packet back to back, each first in turn, so
// that a change of load moves both alike, and `vs_expat` is the median of the rounds' ratios.
// The time reported is the reader's.
void BM_ParseOverExpat(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& packet = Packet(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool expatFirst = ratios.size() % 2 == 0;
        double expatSeconds = 0;
        double parseSeconds = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const Clock::time_point start = Clock::now();
            if ((turn == 0) == expatFirst) {
                if (!ExpatTokenise(packet)) {
                    state.SkipWithError("expat refused the packet");
                }
                expatSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            } else {
                auto meta = std::make_unique<SXMPMeta>();
                meta->ParseFromBuffer(packet.data(), packet.size());
                parseSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            }
        }
        ratios.push_back(parseSeconds / expatSeconds);
        state.SetIterationTime(parseSeconds);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["vs_expat"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["rounds"] = static_cast<double>(ratios.size());
    state.counters["markers"] = static_cast<double>(state.range(0));
}

// 500, 5,000 and 50,000 markers; with ORVTEMPORALXMP_PARSE_BENCH_LARGE set, 250,000 as well: a
// packet of about 260 MB, too large for the test run and close to the default packet size
// limit, which is raised for it.
std::vector<int> MarkerCounts() {
    if (std::getenv("ORVTEMPORALXMP_PARSE_BENCH_LARGE") != nullptr) {
        SXMPMeta::SetPacketSizeLimit(std::size_t{1} << 30);
        return {500, 5000, 50000, 250000};
    }
    return {500, 5000, 50000};
}

// Arguments: markers, compact form (0 or 1).
void PacketSizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"markers", "compact"});
    for (const int markers : MarkerCounts()) {
        for (const int compact : {0, 1}) {
            bench->Args({markers, compact});
        }
    }
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ExpatTokenise)->Apply(PacketSizes);
BENCHMARK(BM_ParsePacket)->Apply(PacketSizes);
BENCHMARK(BM_ParseOverExpat)->Apply(PacketSizes)->UseManualTime();

void WriteSidecars(const std::string& directory) {
    for (const int markers : MarkerCounts()) {
        for (const bool compact : {false, true}) {
            std::ofstream out(directory + "/markers_" + std::to_string(markers) +
                                  (compact ? "_compact" : "_full") + ".xmp",
                              std::ios::binary);
            out << Packet(markers, compact);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* kSidecarFlag = "--write_sidecars=";
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], kSidecarFlag, std::strlen(kSidecarFlag)) == 0) {
            WriteSidecars(argv[i] + std::strlen(kSidecarFlag));
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
