// The XMP layer at the sizes hosts reach: serialising packets of many markers, cloning large
// documents (which must cost the same at any size), a write after a clone, and the bulk marker
// read and write.
//
// The program counts the bytes of every allocation, so that the bulk write can report what the
// written tree holds per marker (tree_bytes_per_marker: the heap a fresh write adds, divided by
// the number of markers).
#include "xmp/marker_records.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

namespace {

// Net bytes held at the moment: CountedAlloc adds a block's usable size and CountedFree takes it
// away again. It is atomic because allocations may come from several threads, and
// constant-initialised, so it is ready for those made before main.
std::atomic<std::int64_t> g_heapBytes{0};

// A request for 0 bytes becomes 1, since malloc may answer null for 0 while operator new has to
// return a real pointer. Counting the usable size, which can exceed the request, lets CountedFree
// find the figure from the pointer alone.
void* CountedAlloc(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    g_heapBytes += static_cast<std::int64_t>(malloc_usable_size(block));
    return block;
}

// The size is read before the block is freed, as the pointer must not be used afterwards. Null has
// to be accepted because delete may be given it.
void CountedFree(void* block) noexcept {
    if (block != nullptr) {
        g_heapBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
        std::free(block);
    }
}

} // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
// The nothrow forms must answer null on failure; an exception leaving a noexcept function would
// end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    CountedFree(block);
}
void operator delete[](void* block) noexcept {
    CountedFree(block);
}
// The size passed in is ignored, because the count is kept in usable sizes and not in requested
// ones.
void operator delete(void* block, std::size_t) noexcept {
    CountedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    CountedFree(block);
}

namespace {

using namespace orvtemporalxmp;
using detail::DMO_CuePointEntry;
using detail::DMO_MarkerInfo;

// Array indices in XMP paths start at 1, so this is the first track. The benchmarks append that
// track before they write here.
constexpr const char* kMarkers = "Tracks[1]/xmpDM:markers";

// Handed to BulkReadMarkers to make room for cue points. The pointer is taken after the resize,
// which may move the list. It is the start of the list, and so the first new entry for a record
// that was blank, as those in BM_BulkRead are.
DMO_CuePointEntry* AppendEntries(DMO_MarkerInfo* record, std::size_t count) {
    record->cuePointEntries.resize(record->cuePointEntries.size() + count);
    return record->cuePointEntries.data();
}

// Leaves *first untouched when there are no entries, so a caller must look at the count before
// using the pointer.
void GetEntries(const DMO_MarkerInfo* record, const DMO_CuePointEntry** first, std::size_t* count) {
    *count = record->cuePointEntries.size();
    if (*count != 0) {
        *first = record->cuePointEntries.data();
    }
}

// Marker records with the texts a track typically has; every tenth marker carries a cue point.
// With `distinct`, every marker also has a duration and comment of its own, so that no field
// node can be shared between markers.
struct MarkerSet {
    std::vector<std::string> starts;
    std::vector<std::string> names;
    std::vector<std::string> durations;
    std::vector<std::string> comments;
    // The records hold bare pointers into the strings of this object. The strings must keep their
    // place and text while the records are in use; in a copied MarkerSet, the records would still
    // point into the one it was copied from.
    std::vector<DMO_MarkerInfo> records;
    std::string duration = "25";
    std::string comment = "a comment & more";
    std::string key = "key";
    std::string value = "value";

    // The vectors get their full size here and must not grow later: growing would move the
    // strings, and since short strings usually keep their characters inside the string object, the
    // records would be left with dangling pointers.
    explicit MarkerSet(std::size_t count, bool distinct = false)
        : starts(count), names(count), durations(distinct ? count : 0),
          comments(distinct ? count : 0), records(count) {
        for (std::size_t i = 0; i < count; ++i) {
            // Marker i starts at second i: marker 3 gets 75f25, which is 75 frames at 25 a second.
            starts[i] = std::to_string(i * 25) + "f25";
            names[i] = "Marker " + std::to_string(i);
            // Both arms are lvalues of the same type, so the reference binds to the stored string
            // and not to a temporary. Distinct durations run from 1 to 997 and begin again: marker
            // 996 has 997 and marker 997 has 1.
            const std::string& markerDuration =
                distinct ? (durations[i] = std::to_string(i % 997 + 1)) : duration;
            const std::string& markerComment =
                distinct ? (comments[i] = "comment number " + std::to_string(i)) : comment;
            DMO_MarkerInfo& record = records[i];
            record.startTimePtr = starts[i].data();
            record.startTimeLen = starts[i].size();
            record.durationPtr = markerDuration.data();
            record.durationLen = markerDuration.size();
            record.namePtr = names[i].data();
            record.nameLen = names[i].size();
            record.commentPtr = markerComment.data();
            record.commentLen = markerComment.size();
            // Counting from marker 0, 50 markers carry 5 cue points, which share one key string
            // and one value string.
            if (i % 10 == 0) {
                record.cuePointEntries.push_back(
                    {key.data(), key.size(), value.data(), value.size()});
            }
        }
    }
};

SXMPMeta DocumentWithMarkers(std::size_t count) {
    SXMPMeta meta;
    meta.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:0123456789abcdef");
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "trackName", "Chapters");
    meta.SetStructField(kXMP_NS_DM, "Tracks[1]", kXMP_NS_DM, "frameRate", "f25");
    const MarkerSet markers(count);
    detail::BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, count, markers.records.data(), GetEntries);
    return meta;
}

void BM_Serialize(benchmark::State& state) {
    const SXMPMeta meta = DocumentWithMarkers(static_cast<std::size_t>(state.range(0)));
    const XMP_OptionBits options = static_cast<XMP_OptionBits>(state.range(1));
    // Declared outside the loop because its size is needed afterwards: the bytes processed are the
    // number of passes times the size of the last packet.
    std::string rdf;
    for (auto _ : state) {
        meta.SerializeToString(&rdf, options);
        benchmark::DoNotOptimize(rdf.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(rdf.size()));
    state.counters["packet_bytes"] = static_cast<double>(rdf.size());
}
BENCHMARK(BM_Serialize)
    ->ArgNames({"markers", "options"})
    ->Args({500, 0})
    ->Args({5000, 0})
    ->Args({50000, 0})
    ->Args({500, kXMP_OmitPacketWrapper | kXMP_UseCompactFormat})
    ->Args({5000, kXMP_OmitPacketWrapper | kXMP_UseCompactFormat})
    ->Args({50000, kXMP_OmitPacketWrapper | kXMP_UseCompactFormat})
    ->Unit(benchmark::kMillisecond);

void BM_Clone(benchmark::State& state) {
    const SXMPMeta meta = DocumentWithMarkers(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The copy is destroyed at the end of each pass, so the time covers releasing it as well
        // as making it.
        SXMPMeta copy = meta.Clone();
        benchmark::DoNotOptimize(copy.GetInternalRef());
    }
}
BENCHMARK(BM_Clone)->ArgName("markers")->Arg(50)->Arg(500)->Arg(5000)->Arg(50000)->Unit(
    benchmark::kNanosecond);

// The write copies the nodes on its path and, of the markers array's list of children, the
// blocks on the way to the marker (three at 50,000): a few times the cost at 50 markers.
void BM_CloneThenWriteOneField(benchmark::State& state) {
    const SXMPMeta meta = DocumentWithMarkers(static_cast<std::size_t>(state.range(0)));
    // With in_marker 0 the write goes to a top-level property, outside the markers array; with 1
    // it changes the name of the first marker.
    const char* path = state.range(1) == 0 ? "InstanceID" : "Tracks[1]/xmpDM:markers[1]/xmpDM:name";
    const char* ns = state.range(1) == 0 ? kXMP_NS_XMP_MM : kXMP_NS_DM;
    for (auto _ : state) {
        SXMPMeta copy = meta.Clone();
        copy.SetProperty(ns, path, "changed");
        benchmark::DoNotOptimize(copy.GetInternalRef());
    }
}
BENCHMARK(BM_CloneThenWriteOneField)
    ->ArgNames({"markers", "in_marker"})
    ->Args({50, 0})
    ->Args({500, 0})
    ->Args({5000, 0})
    ->Args({50000, 0})
    ->Args({50, 1})
    ->Args({500, 1})
    ->Args({5000, 1})
    ->Args({50000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_BulkWrite(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const MarkerSet markers(count, state.range(1) != 0);
    // This document takes all the timed passes, so from the second pass on the writes go to a path
    // that has been written before.
    SXMPMeta meta;
    meta.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                         kXMP_PropValueIsStruct);
    for (auto _ : state) {
        detail::BulkWriteMarkers(meta, kXMP_NS_DM, kMarkers, count, markers.records.data(),
                                 GetEntries);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(count));

    // The heap is measured outside the timed loop, on a document with no markers yet, so that
    // nothing left by earlier writes enters the difference.
    SXMPMeta fresh;
    fresh.AppendArrayItem(kXMP_NS_DM, "Tracks", kXMP_PropValueIsArray, nullptr,
                          kXMP_PropValueIsStruct);
    // Read after the track has been made, so the track itself is not counted. The marker set was
    // built earlier and is still alive, so it drops out of the difference too.
    const std::int64_t before = g_heapBytes.load();
    detail::BulkWriteMarkers(fresh, kXMP_NS_DM, kMarkers, count, markers.records.data(),
                             GetEntries);
    state.counters["tree_bytes_per_marker"] =
        static_cast<double>(g_heapBytes.load() - before) / static_cast<double>(count);
}
BENCHMARK(BM_BulkWrite)
    ->ArgNames({"markers", "distinct"})
    ->Args({5000, 0})
    ->Args({50000, 0})
    ->Args({500000, 0})
    ->Args({5000, 1})
    ->Args({50000, 1})
    ->Args({500000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_BulkRead(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const SXMPMeta meta = DocumentWithMarkers(count);
    for (auto _ : state) {
        // Fresh blank records each time, as the library side makes them.
        std::vector<DMO_MarkerInfo> records(count);
        // The count goes in by address, so it is set to the number of records again before each
        // call.
        std::size_t filled = count;
        detail::BulkReadMarkers(meta, kXMP_NS_DM, kMarkers, &filled, records.data(), AppendEntries);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(count));
}
BENCHMARK(BM_BulkRead)
    ->ArgName("markers")
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
