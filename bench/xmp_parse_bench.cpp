// Reading packets of many markers, against the floor of expat alone tokenising the same bytes
// (same namespace processing, callbacks that only count).
//
// Run with --write_sidecars=DIR to also write the packets as DIR/markers_<N>_<form>.xmp, for
// timing other readers of the same files by hand (e.g. `time exiftool -j -struct FILE`).
#include "xmp/namespace_registry.h"
#include "xmp/rdf_parser.h"
#include "xmp/rdf_parser_names.h"
#include "xmp/xmp_node.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using orvtemporalxmp::SXMPMeta;
using orvtemporalxmp::XMP_OptionBits;
using orvtemporalxmp::detail::XmpNode;
using orvtemporalxmp::detail::XmpNodePtr;

XmpNodePtr Simple(const char* name, std::string value) {
    auto node = std::make_shared<XmpNode>();
    node->nsURI = orvtemporalxmp::kXMP_NS_DM;
    node->name = name;
    node->value = std::move(value);
    return node;
}

// One track of `count` markers, as the track storage writes them.
SXMPMeta MarkerDocument(int count) {
    using namespace orvtemporalxmp;
    auto markers = Simple("xmpDM:markers", "");
    markers->options = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered;
    for (int i = 0; i < count; ++i) {
        auto marker = std::make_shared<XmpNode>();
        marker->name = detail::kArrayItemName;
        marker->options = kXMP_PropValueIsStruct;
        marker->children.push_back(Simple("xmpDM:name", "Marker " + std::to_string(i)));
        marker->children.push_back(Simple("xmpDM:startTime", std::to_string(i * 25) + "f25"));
        marker->children.push_back(Simple("xmpDM:duration", "25"));
        marker->children.push_back(Simple("xmpDM:type", "Chapter"));
        if (i % 5 == 0) {
            marker->children.push_back(
                Simple("xmpDM:comment", "Scene & take <" + std::to_string(i) + ">"));
            auto params = Simple("xmpDM:cuePointParams", "");
            params->options = kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered;
            for (const char* key : {"scene", "take"}) {
                auto param = std::make_shared<XmpNode>();
                param->name = detail::kArrayItemName;
                param->options = kXMP_PropValueIsStruct;
                param->children.push_back(Simple("xmpDM:key", key));
                param->children.push_back(Simple("xmpDM:value", std::to_string(i)));
                params->children.push_back(param);
            }
            marker->children.push_back(params);
        }
        markers->children.push_back(marker);
    }
    auto track = std::make_shared<XmpNode>();
    track->name = detail::kArrayItemName;
    track->options = kXMP_PropValueIsStruct;
    track->children.push_back(Simple("xmpDM:trackName", "Chapters"));
    track->children.push_back(Simple("xmpDM:frameRate", "f25"));
    track->children.push_back(markers);
    auto tracks = Simple("xmpDM:Tracks", "");
    tracks->options = kXMP_PropValueIsArray;
    tracks->children.push_back(track);

    SXMPMeta meta;
    detail::MetaAccess::Object(meta).root->children.push_back(tracks);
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

// The floor: expat set up as the reader sets it up, with handlers that only count.
void BM_ExpatTokenise(benchmark::State& state) {
    const std::string& packet = Packet(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        Counts counts;
        XML_Parser parser = XML_ParserCreateNS(nullptr, orvtemporalxmp::detail::kXmlNameSeparator);
        XML_SetReturnNSTriplet(parser, XML_TRUE);
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(parser, CountStart, CountEnd);
        XML_SetCharacterDataHandler(parser, CountText);
        if (XML_Parse(parser, packet.data(), static_cast<int>(packet.size()), XML_TRUE) !=
            XML_STATUS_OK) {
            state.SkipWithError("expat refused the packet");
        }
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
    state.counters["markers"] = static_cast<double>(state.range(0));
}

void BM_ParsePacket(benchmark::State& state) {
    const std::string& packet = Packet(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        auto meta = std::make_unique<SXMPMeta>();
        meta->ParseFromBuffer(packet.data(), packet.size());
        benchmark::DoNotOptimize(orvtemporalxmp::detail::MetaAccess::Object(*meta).root.get());
        // Freeing the tree is the data model's cost, not the reader's; the floor frees nothing.
        state.PauseTiming();
        meta.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
    state.counters["markers"] = static_cast<double>(state.range(0));
}

// Arguments: markers, compact form (0 or 1).
void PacketSizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"markers", "compact"});
    for (const int markers : {500, 5000, 50000}) {
        for (const int compact : {0, 1}) {
            bench->Args({markers, compact});
        }
    }
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ExpatTokenise)->Apply(PacketSizes);
BENCHMARK(BM_ParsePacket)->Apply(PacketSizes);

void WriteSidecars(const std::string& directory) {
    for (const int markers : {5000, 50000}) {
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
