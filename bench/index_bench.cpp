// temporal-xmp index and search as a user runs them, whole process.
//
// BM_Index: an archive of ORVTEMPORALXMP_INDEX_BENCH_FILES files (default 10,000), a third each
// of XMP sidecars and of JPEG and MP4 files that ExifTool wrote, 20 markers each, indexed into
// a fresh index on 1, 2, 4 and 8 threads. The counter speedup is the one-thread time of the
// same run over this one's (the aim: at least 5 at 8 threads); cores says how many the machine
// has, since a machine of fewer cores cannot show more; load and cpu_s (the CPU time of a run)
// tell a busy machine from a slow index. BM_Search: a word query over an index of
// ORVTEMPORALXMP_INDEX_BENCH_MARKERS markers (default 1,000,000), in 1,000 files; the aim is under
// 50 ms. Both run at a tenth and a hundredth of their size too, to show how they grow.
//
// The archives are written once into the build tree, outside the timed loops.
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kDir = ORVTEMPORALXMP_INDEX_BENCH_DIR "/index_bench_data";

long Setting(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return std::max(1L, text != nullptr ? std::strtol(text, nullptr, 10) : fallback);
}

// The archive is made of three templates written once by the programs that own their formats:
// an XMP sidecar and a JPEG and an MP4 file, into which ExifTool writes one speech track of
// kMarkers words whose names are placeholders of six characters ("wKK000" for marker KK) and
// the instance ID "xmp.iid:00000000". Every file of the archive is a copy of one of them with
// those placeholders overwritten in place, so that each file says other words and has an
// identity of its own while every box and segment length stays valid.
constexpr long kMarkers = 20;

struct Template {
    std::string extension;
    std::string bytes;
    std::vector<std::size_t> names; // offset of marker k's name
    std::size_t instance = 0;       // offset of the eight digits of the instance ID
};

bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the three templates into `folder` with ffmpeg and exiftool; empty when either fails
// or a placeholder is not where it should be.
std::vector<Template> MakeTemplates(const std::string& folder) {
    fs::create_directories(folder);
    std::string markers;
    for (long k = 0; k < kMarkers; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "w%02ld000", k);
        markers += std::string(k == 0 ? "" : ",") + "{Name=" + name +
                   ",Speaker=" + (k % 2 != 0 ? "Ann" : "Bob") +
                   ",StartTime=" + std::to_string(k * 25) + ",Duration=20}";
    }
    const std::string arguments = folder + "/arguments.txt";
    std::ofstream(arguments) << "-XMP-xmpMM:InstanceID=xmp.iid:00000000\n"
                             << "-XMP-xmpDM:Tracks=[{TrackName=Words,TrackType=Speech,"
                             << "FrameRate=f25,Markers=[" << markers << "]}]\n";
    const std::string ffmpeg = "ffmpeg -y -v error -nostdin -f lavfi ";
    const std::string exiftool = "exiftool -q -overwrite_original -@ " + arguments + " ";
    std::vector<Template> templates;
    for (const char* extension : {"xmp", "jpg", "mp4"}) {
        const std::string path = folder + "/template." + extension;
        fs::remove(path);
        bool made = false;
        if (std::string(extension) == "xmp") {
            made = Shell("exiftool -q -@ " + arguments + " -o " + path);
        } else if (std::string(extension) == "jpg") {
            made = Shell(ffmpeg + "-i color=c=red:s=64x64 -frames:v 1 " + path) &&
                   Shell(exiftool + path);
        } else {
            made = Shell(ffmpeg + "-i testsrc=s=64x64:r=25 -t 1 -c:v mpeg4 " + path) &&
                   Shell(exiftool + path);
        }
        if (!made) {
            return {};
        }
        Template t{extension, ReadAll(path), {}, 0};
        for (long k = 0; k < kMarkers; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, ">w%02ld000<", k);
            const std::size_t at = t.bytes.find(name);
            if (at == std::string::npos) {
                return {};
            }
            t.names.push_back(at + 1);
        }
        const std::size_t instance = t.bytes.find("xmp.iid:00000000");
        if (instance == std::string::npos) {
            return {};
        }
        t.instance = instance + 8;
        templates.push_back(std::move(t));
    }
    return templates;
}

// File `file` of the archive: its template's bytes with words of its own, every 97th marker
// of the archive "budget".
std::string ArchiveFile(const Template& t, long file) {
    std::string bytes = t.bytes;
    for (long k = 0; k < kMarkers; ++k) {
        const long n = file * kMarkers + k;
        char name[8];
        if (n % 97 == 0) {
            std::snprintf(name, sizeof name, "budget");
        } else {
            std::snprintf(name, sizeof name, "w%05ld", n % 100000);
        }
        bytes.replace(t.names[static_cast<std::size_t>(k)], 6, name);
    }
    char instance[16];
    std::snprintf(instance, sizeof instance, "%08ld", file % 100000000);
    bytes.replace(t.instance, 8, instance);
    return bytes;
}

// Writes `files` files into `folder` once, a third of each kind in a hundred subfolders; false
// when it cannot. The mark of a complete archive lies beside it and holds its size, so that
// indexing it counts only the archive's files and an archive of another size is made anew.
bool WriteArchive(const std::string& folder, long files) {
    const std::string done = folder + ".complete";
    if (ReadAll(done) == std::to_string(files)) {
        return true;
    }
    fs::remove(done);
    fs::remove_all(folder);
    const std::vector<Template> templates = MakeTemplates(folder + "-templates");
    if (templates.empty()) {
        return false;
    }
    for (long f = 0; f < files; ++f) {
        const Template& t = templates[static_cast<std::size_t>(f) % templates.size()];
        const std::string sub = folder + "/" + std::to_string(f % 100);
        fs::create_directories(sub);
        std::ofstream(sub + "/clip" + std::to_string(f) + "." + t.extension, std::ios::binary)
            << ArchiveFile(t, f);
    }
    std::ofstream(done) << files;
    return ReadAll(done) == std::to_string(files);
}

// A sidecar of the search archive: one speech track of `markers` words, every 97th of them
// "budget".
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

// Writes `files` sidecars of `markers` markers into `folder` once, for the search; false when
// it cannot.
bool WriteSidecars(const std::string& folder, long files, long markers) {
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
double g_cpuSeconds = 0;

// Runs a command with its output to `output`; answers its wall time, or a negative time when
// it failed. The highest peak resident size of the runs goes into g_maxRssMegabytes, their CPU
// time adds up in g_cpuSeconds.
double Run(const std::vector<std::string>& arguments, const std::string& output = "/dev/null") {
    const bench_support::ProcessRun run = bench_support::RunProcess(arguments, output);
    g_maxRssMegabytes = std::max(g_maxRssMegabytes, run.maxRssMegabytes);
    g_cpuSeconds += run.cpuSeconds;
    return run.Succeeded() ? run.seconds : -1;
}

// The largest size and a tenth and a hundredth of it (at least 1 each).
std::vector<long> SizesUpTo(long largest) {
    return {std::max(1L, largest / 100), std::max(1L, largest / 10), largest};
}

// Each archive's one-thread time, for the runs on more threads that follow it.
std::map<long, double> g_oneThreadSeconds;

void BM_Index(benchmark::State& state) {
    const long files = static_cast<long>(state.range(0));
    const std::string name = "archive-" + std::to_string(files);
    const std::string folder = kDir + "/" + name;
    if (!WriteArchive(folder, files)) {
        state.SkipWithError("cannot write the archive");
        return;
    }
    const std::string index = kDir + "/" + name + ".sqlite";
    const std::string summary = kDir + "/" + name + "-summary.txt";
    // What a run must say, so that a figure never comes from files it failed to read.
    const std::string expected = std::to_string(files) + " files indexed (" +
                                 std::to_string(files * kMarkers) + " markers), 0 unchanged";
    const std::string jobs = std::to_string(state.range(1));
    g_maxRssMegabytes = 0;
    g_cpuSeconds = 0;
    // The machine's load as the benchmark starts: on a busy machine the threads wait for
    // cores, and the wall time tells more of the machine than of the index.
    double load = 0;
    getloadavg(&load, 1);
    double total = 0;
    for (auto _ : state) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(index + suffix);
        }
        const double seconds = Run(
            {ORVTEMPORALXMP_TEMPORAL_XMP, "index", folder, "-o", index, "--jobs", jobs}, summary);
        if (seconds < 0 || ReadAll(summary).rfind(expected, 0) != 0) {
            state.SkipWithError(("temporal-xmp index failed: " + ReadAll(summary)).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mean = total / static_cast<double>(state.iterations());
    double& oneThread = g_oneThreadSeconds[files];
    if (state.range(1) == 1) {
        oneThread = mean;
    }
    state.counters["files_per_s"] = static_cast<double>(files) / mean;
    state.counters["max_rss_MB"] = g_maxRssMegabytes;
    if (oneThread > 0) {
        state.counters["speedup"] = oneThread / mean;
    }
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["load"] = load;
    state.counters["cpu_s"] = g_cpuSeconds / static_cast<double>(state.iterations());
}

void IndexSizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"files", "jobs"});
    for (const long files : SizesUpTo(Setting("ORVTEMPORALXMP_INDEX_BENCH_FILES", 10000))) {
        for (const long jobs : {1, 2, 4, 8}) {
            bench->Args({files, jobs});
        }
    }
    bench->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Index)->Apply(IndexSizes);

void BM_Search(benchmark::State& state) {
    const long markers = static_cast<long>(state.range(0));
    const long files = 1000;
    const std::string folder = kDir + "/search-archive-" + std::to_string(markers);
    const std::string index = folder + ".sqlite";
    const bool fresh = !fs::exists(folder + "/.complete-" + std::to_string(files) + "x" +
                                   std::to_string(std::max(1L, markers / files)));
    if (!WriteSidecars(folder, files, std::max(1L, markers / files))) {
        state.SkipWithError("cannot write the archive");
        return;
    }
    const std::vector<std::string> search = {ORVTEMPORALXMP_TEMPORAL_XMP,
                                             "search",
                                             index,
                                             "budget",
                                             "--speaker",
                                             "Ann",
                                             "--limit",
                                             "100"};
    // An index that an earlier build left of another schema is refused: it is made again.
    if (fresh || !fs::exists(index) || Run(search) < 0) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(index + suffix);
        }
        if (Run({ORVTEMPORALXMP_TEMPORAL_XMP, "index", folder, "-o", index}) < 0) {
            state.SkipWithError("temporal-xmp index failed");
            return;
        }
    }
    g_maxRssMegabytes = 0;
    for (auto _ : state) {
        const double seconds = Run(search);
        if (seconds < 0) {
            state.SkipWithError("temporal-xmp search failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["markers"] = static_cast<double>(files * std::max(1L, markers / files));
    state.counters["max_rss_MB"] = g_maxRssMegabytes;
}

void SearchSizes(benchmark::internal::Benchmark* bench) {
    bench->ArgName("markers");
    for (const long markers : SizesUpTo(Setting("ORVTEMPORALXMP_INDEX_BENCH_MARKERS", 1000000))) {
        bench->Arg(markers);
    }
    bench->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Search)->Apply(SearchSizes);

} // namespace

BENCHMARK_MAIN();
