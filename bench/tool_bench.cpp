// temporal-xmp as a user runs it, whole process against whole process: `collect --format json`
// on a large sidecar, and expat merely tokenising the same file. Each run is a fresh process,
// so the figures include starting up, reading the file and writing the output (to /dev/null).
//
// Each sidecar is written once, outside the timed loop: a top document whose tracks hold most
// of the markers, and a pantry document, placed twice, that holds the rest. The largest is
// ORVTEMPORALXMP_TOOL_BENCH_MB megabytes (default 50); the others a tenth and a hundredth of it.
//
// Counters: vs_expat, the run's time over expat's best time on the same file, streamed through
// a small buffer (the target is at most 3); vs_expat_whole, over expat's best time when it is
// given the whole file at once, as a reader that holds its input is; max_rss_MB, the child's
// peak resident size, and rss_per_packet, that over the file's size (the target is at most 4).
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::int64_t LargestKibibytes() {
    const char* megabytes = std::getenv("ORVTEMPORALXMP_TOOL_BENCH_MB");
    const long value = megabytes != nullptr ? std::strtol(megabytes, nullptr, 10) : 50;
    return static_cast<std::int64_t>(std::max(1L, value)) * 1024;
}

std::string FileName(std::int64_t kibibytes) {
    return ORVTEMPORALXMP_TOOL_BENCH_DIR "/tool_bench_sidecar_" + std::to_string(kibibytes) +
           "k.xmp";
}

void AppendMarkers(std::string* out, int track, std::size_t bytes) {
    *out += "<rdf:li rdf:parseType='Resource'><xmpDM:trackName>Track " + std::to_string(track) +
            "</xmpDM:trackName><xmpDM:trackType>Comment</xmpDM:trackType>"
            "<xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers><rdf:Seq>\n";
    const std::size_t end = out->size() + bytes;
    for (long k = 0; out->size() < end; ++k) {
        const std::string n = std::to_string(k);
        *out += "<rdf:li rdf:parseType='Resource'><xmpDM:name>Marker " + n +
                "</xmpDM:name><xmpDM:startTime>" + std::to_string(k * 25) +
                "</xmpDM:startTime><xmpDM:duration>" + std::to_string(10 + k % 40) +
                "</xmpDM:duration><xmpDM:comment>A remark on marker " + n +
                "</xmpDM:comment></rdf:li>\n";
    }
    *out += "</rdf:Seq></xmpDM:markers></rdf:li>\n";
}

// Writes a sidecar of about `target` bytes and answers its size, or 0 when it cannot be
// written.
std::size_t WriteSidecar(const std::string& fileName, std::size_t target) {
    std::string text = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                       "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                       "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                       "rdf:about='' xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
                       "xmlns:xmpDM='http://ns.adobe.com/xmp/1.0/DynamicMedia/' "
                       "xmlns:stRef='http://ns.adobe.com/xap/1.0/sType/ResourceRef#'>\n"
                       "<xmpMM:InstanceID>xmp.iid:top</xmpMM:InstanceID><xmpDM:Tracks><rdf:Bag>\n";
    text.reserve(target + target / 8);
    for (int track = 0; track < 4; ++track) {
        AppendMarkers(&text, track, target / 5);
    }
    text += "</rdf:Bag></xmpDM:Tracks><xmpMM:Ingredients><rdf:Bag>\n";
    for (const char* toPart : {"time:0d600", "time:3600d600"}) {
        text += std::string("<rdf:li rdf:parseType='Resource'><stRef:instanceID>xmp.iid:"
                            "nested</stRef:instanceID><stRef:fromPart>time:0d600"
                            "</stRef:fromPart><stRef:toPart>") +
                toPart + "</stRef:toPart></rdf:li>\n";
    }
    text += "</rdf:Bag></xmpMM:Ingredients><xmpMM:Pantry><rdf:Bag>\n"
            "<rdf:li rdf:parseType='Resource'><xmpMM:InstanceID>xmp.iid:nested"
            "</xmpMM:InstanceID><xmpDM:Tracks><rdf:Bag>\n";
    AppendMarkers(&text, 4, target > text.size() ? target - text.size() : 0);
    text += "</rdf:Bag></xmpDM:Tracks></rdf:li></rdf:Bag></xmpMM:Pantry>\n"
            "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>\n";
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    const bool written = file != nullptr &&
                         std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fclose(file) == 0;
    return written ? text.size() : 0;
}

// The size in bytes of the sidecar of about `kibibytes` KiB, written on first use. It is
// written by a child process: a program's peak resident size passes to the programs it starts
// (the kernel keeps it across exec), so this one must never hold the file itself.
std::size_t Sidecar(std::int64_t kibibytes) {
    static std::map<std::int64_t, std::size_t> sizes;
    const auto found = sizes.find(kibibytes);
    if (found != sizes.end()) {
        return found->second;
    }
    const std::string fileName = FileName(kibibytes);
    const pid_t writer = fork();
    if (writer == 0) {
        _exit(WriteSidecar(fileName, static_cast<std::size_t>(kibibytes) * 1024) > 0 ? 0 : 1);
    }
    int status = 0;
    if (writer < 0 || waitpid(writer, &status, 0) != writer || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", fileName.c_str());
        std::exit(1);
    }
    struct stat info {};
    stat(fileName.c_str(), &info);
    return sizes[kibibytes] = static_cast<std::size_t>(info.st_size);
}

// Expat's best time on each size, streaming and given the whole file, for the runs of
// temporal-xmp that follow them.
std::map<std::int64_t, double> g_expatBestSeconds;
std::map<std::int64_t, double> g_expatWholeBestSeconds;

// Runs `arguments` as the benchmark's processes. `floor`, where not null, is a map of expat's
// best times that these runs are the floor for.
void RunProcesses(benchmark::State& state, const std::vector<std::string>& arguments,
                  std::map<std::int64_t, double>* floor) {
    const std::size_t bytes = Sidecar(state.range(0));
    const bool isExpat = floor != nullptr;
    double& expatBest = (isExpat ? *floor : g_expatBestSeconds)[state.range(0)];
    double maxRss = 0;
    double totalSeconds = 0;
    for (auto _ : state) {
        const bench_support::ProcessRun run = bench_support::RunProcess(arguments);
        if (!run.Succeeded()) {
            state.SkipWithError((arguments[0] + " failed").c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        totalSeconds += run.seconds;
        maxRss = std::max(maxRss, run.maxRssMegabytes);
        if (isExpat && (expatBest == 0 || run.seconds < expatBest)) {
            expatBest = run.seconds;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["max_rss_MB"] = maxRss;
    state.counters["rss_per_packet"] = maxRss * 1024.0 * 1024.0 / static_cast<double>(bytes);
    const double mean = totalSeconds / static_cast<double>(state.iterations());
    const double wholeBest = g_expatWholeBestSeconds[state.range(0)];
    if (!isExpat && expatBest > 0) {
        // The mean time of this benchmark's runs over expat's best.
        state.counters["vs_expat"] = mean / expatBest;
    }
    if (!isExpat && wholeBest > 0) {
        state.counters["vs_expat_whole"] = mean / wholeBest;
    }
}

void Sizes(benchmark::internal::Benchmark* bench) {
    const std::int64_t largest = LargestKibibytes();
    bench->ArgName("KiB")->Arg(largest / 100)->Arg(largest / 10)->Arg(largest);
    bench->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_ExpatTokenise(benchmark::State& state) {
    RunProcesses(state, {ORVTEMPORALXMP_EXPAT_TOKENISE, FileName(state.range(0))},
                 &g_expatBestSeconds);
}
BENCHMARK(BM_ExpatTokenise)->Apply(Sizes);

void BM_ExpatTokeniseWhole(benchmark::State& state) {
    RunProcesses(state, {ORVTEMPORALXMP_EXPAT_TOKENISE, "--whole", FileName(state.range(0))},
                 &g_expatWholeBestSeconds);
}
BENCHMARK(BM_ExpatTokeniseWhole)->Apply(Sizes);

void BM_CollectJson(benchmark::State& state) {
    const char* format = std::getenv("ORVTEMPORALXMP_TOOL_BENCH_FORMAT");
    RunProcesses(state,
                 {ORVTEMPORALXMP_TEMPORAL_XMP, "collect", FileName(state.range(0)), "--format",
                  format != nullptr ? format : "json"},
                 nullptr);
}
BENCHMARK(BM_CollectJson)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
