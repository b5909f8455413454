// temporal-xmp index and search as a user runs them, whole process.
//
// BM_Index: an archive of ORVTEMPORALXMP_INDEX_BENCH_FILES sidecars (default 10,000) of 20
// markers each, indexed into a fresh index on 1, 2, 4 and 8 threads; the counter speedup is
// the one-thread time over this run's (the aim: at least 5 at 8 threads, on a machine that has
// 8 cores). BM_Search: a word query over an index of ORVTEMPORALXMP_INDEX_BENCH_MARKERS markers
// (default 1,000,000), in 1,000 files; the aim is under 50 ms.
//
// The archives are written once into the build tree, outside the timed loops.
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kDir = ORVTEMPORALXMP_INDEX_BENCH_DIR "/index_bench_data";

long Setting(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return std::max(1L, text != nullptr ? std::strtol(text, nullptr, 10) : fallback);
}

// A sidecar with one speech track of `markers` words, every 97th of them "budget".
std::string Sidecar(long file, long markers) {
    std::string text =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
        "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
        "xmlns:xmpDM='http://ns.adobe.com/xmp/1.0/DynamicMedia/' xmpMM:InstanceID='xmp.iid:" +
        std::to_string(file) +
        "'><xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
        "<xmpDM:trackName>Words</xmpDM:trackName><xmpDM:trackType>Speech</xmpDM:trackType>"
        "<xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers><rdf:Seq>";
    for (long k = 0; k < markers; ++k) {
        const long n = file * markers + k;
        text += "<rdf:li xmpDM:name='" +
                (n % 97 == 0 ? std::string("budget") : "word" + std::to_string(n % 5000)) +
                "' xmpDM:speaker='" + (k % 2 != 0 ? "Ann" : "Bob") + "' xmpDM:startTime='" +
                std::to_string(k * 25) + "' xmpDM:duration='20'/>";
    }
    return text + "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
                  "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// Writes `files` sidecars of `markers` markers into `folder` once; false when it cannot.
bool WriteArchive(const std::string& folder, long files, long markers) {
    const std::string done =
        folder + "/.complete-" + std::to_string(files) + "x" + std::to_string(markers);
    if (fs::exists(done)) {
        return true;
    }
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (long f = 0; f < files; ++f) {
        const std::string sub = folder + "/" + std::to_string(f % 100);
        fs::create_directories(sub);
        std::ofstream(sub + "/clip" + std::to_string(f) + ".xmp") << Sidecar(f, markers);
    }
    std::ofstream(done) << "";
    return fs::exists(done);
}

double g_maxRssMegabytes = 0;

// Runs a command with its output to /dev/null; answers its wall time, or a negative time when
// it failed. The highest peak resident size of the runs goes into g_maxRssMegabytes.
double Run(const std::vector<std::string>& arguments) {
    const bench_support::ProcessRun run = bench_support::RunProcess(arguments);
    g_maxRssMegabytes = std::max(g_maxRssMegabytes, run.maxRssMegabytes);
    return run.Succeeded() ? run.seconds : -1;
}

double g_oneThreadSeconds = 0;

void BM_Index(benchmark::State& state) {
    const long files = Setting("ORVTEMPORALXMP_INDEX_BENCH_FILES", 10000);
    const std::string folder = kDir + "/archive";
    if (!WriteArchive(folder, files, 20)) {
        state.SkipWithError("cannot write the archive");
        return;
    }
    const std::string index = kDir + "/archive.sqlite";
    const std::string jobs = std::to_string(state.range(0));
    g_maxRssMegabytes = 0;
    double total = 0;
    for (auto _ : state) {
        fs::remove(index);
        const double seconds =
            Run({ORVTEMPORALXMP_TEMPORAL_XMP, "index", folder, "-o", index, "--jobs", jobs});
        if (seconds < 0) {
            state.SkipWithError("temporal-xmp index failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mean = total / static_cast<double>(state.iterations());
    if (state.range(0) == 1) {
        g_oneThreadSeconds = mean;
    }
    state.counters["files_per_s"] = static_cast<double>(files) / mean;
    state.counters["max_rss_MB"] = g_maxRssMegabytes;
    if (g_oneThreadSeconds > 0) {
        state.counters["speedup"] = g_oneThreadSeconds / mean;
    }
}
BENCHMARK(BM_Index)->ArgName("jobs")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(
    benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
    const long markers = Setting("ORVTEMPORALXMP_INDEX_BENCH_MARKERS", 1000000);
    const long files = 1000;
    const std::string folder = kDir + "/search-archive";
    const std::string index = kDir + "/search.sqlite";
    const bool fresh = !fs::exists(folder + "/.complete-" + std::to_string(files) + "x" +
                                   std::to_string(std::max(1L, markers / files)));
    if (!WriteArchive(folder, files, std::max(1L, markers / files))) {
        state.SkipWithError("cannot write the archive");
        return;
    }
    if (fresh || !fs::exists(index)) {
        fs::remove(index);
        if (Run({ORVTEMPORALXMP_TEMPORAL_XMP, "index", folder, "-o", index}) < 0) {
            state.SkipWithError("temporal-xmp index failed");
            return;
        }
    }
    g_maxRssMegabytes = 0;
    for (auto _ : state) {
        const double seconds = Run({ORVTEMPORALXMP_TEMPORAL_XMP, "search", index, "budget",
                                    "--speaker", "Ann", "--limit", "100"});
        if (seconds < 0) {
            state.SkipWithError("temporal-xmp search failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["markers"] = static_cast<double>(markers);
    state.counters["max_rss_MB"] = g_maxRssMegabytes;
}
BENCHMARK(BM_Search)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
