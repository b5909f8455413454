// temporal-xmp as a user runs it, whole process against whole process: `collect --format json`
// on a large sidecar, and expat merely tokenising the same file. Each run is a fresh process,
// so the figures include starting up, reading the file and writing the output (to /dev/null).
//
// The sidecar is written once, outside the timed loop: a top document whose tracks hold most
// of the markers, and a pantry document, placed twice, that holds the rest. Its size is
// ORVTEMPORALXMP_TOOL_BENCH_MB megabytes (default 50).
//
// Counters: vs_expat, the run's time over expat's best time on the same file (the target is
// at most 3); max_rss_MB, the child's peak resident size, and rss_per_packet, that over the
// file's size (the target is at most 4).
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kFileName = ORVTEMPORALXMP_TOOL_BENCH_DIR "/tool_bench_sidecar.xmp";

std::size_t TargetBytes() {
    const char* megabytes = std::getenv("ORVTEMPORALXMP_TOOL_BENCH_MB");
    const long value = megabytes != nullptr ? std::strtol(megabytes, nullptr, 10) : 50;
    return static_cast<std::size_t>(std::max(1L, value)) * 1024 * 1024;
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

// Writes the sidecar and answers its size, or 0 when it cannot be written.
std::size_t WriteSidecar() {
    const std::size_t target = TargetBytes();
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
    std::FILE* file = std::fopen(kFileName, "wb");
    const bool written = file != nullptr &&
                         std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fclose(file) == 0;
    return written ? text.size() : 0;
}

// The sidecar's size in bytes, written on first use. It is written by a child process: a
// program's peak resident size passes to the programs it starts (the kernel keeps it across
// exec), so this one must never hold the file itself.
std::size_t Sidecar() {
    static const std::size_t size = [] {
        const pid_t writer = fork();
        if (writer == 0) {
            _exit(WriteSidecar() > 0 ? 0 : 1);
        }
        int status = 0;
        if (writer < 0 || waitpid(writer, &status, 0) != writer || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s: cannot be written\n", kFileName);
            std::exit(1);
        }
        struct stat info {};
        stat(kFileName, &info);
        return static_cast<std::size_t>(info.st_size);
    }();
    return size;
}

double g_expatBestSeconds = 0;

void RunProcesses(benchmark::State& state, const std::vector<std::string>& arguments,
                  bool isExpat) {
    const std::size_t bytes = Sidecar();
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
        if (isExpat && (g_expatBestSeconds == 0 || run.seconds < g_expatBestSeconds)) {
            g_expatBestSeconds = run.seconds;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["max_rss_MB"] = maxRss;
    state.counters["rss_per_packet"] = maxRss * 1024.0 * 1024.0 / static_cast<double>(bytes);
    if (!isExpat && g_expatBestSeconds > 0) {
        // The mean time of this benchmark's runs over expat's best.
        state.counters["vs_expat"] =
            totalSeconds / static_cast<double>(state.iterations()) / g_expatBestSeconds;
    }
}

void BM_ExpatTokenise(benchmark::State& state) {
    RunProcesses(state, {ORVTEMPORALXMP_EXPAT_TOKENISE, kFileName}, true);
}
BENCHMARK(BM_ExpatTokenise)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CollectJson(benchmark::State& state) {
    const char* format = std::getenv("ORVTEMPORALXMP_TOOL_BENCH_FORMAT");
    RunProcesses(state,
                 {ORVTEMPORALXMP_TEMPORAL_XMP, "collect", kFileName, "--format",
                  format != nullptr ? format : "json"},
                 false);
}
BENCHMARK(BM_CollectJson)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
