// Packets from outside, read as temporal documents: everything above the XMP reader must take
// whatever a packet holds. Each step may refuse the input with XMP_Error and the next step
// goes on; anything else escaping (or a crash, a hang, unbounded memory) is a finding.
//   1. the collector over the packet, with several flag values and windows,
//   2. the packet opened as a document: tracks and ingredients loaded, marked changed, saved,
//      written, and what was written read back as the same lists,
//   3. the pantry items named by the packet's ingredients looked up and taken out,
//   4. the packet added as an ingredient of a fresh document, clipped and not, and saved.
//
// The windows come from a fold of the input's first bytes, so mutations there move them.
#include "fuzz_target.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using orvtemporalxmp::kTicksPerSecond;
using orvtemporalxmp::SXMPMeta;
using orvtemporalxmp::SXMPUtils;
using orvtemporalxmp::TIME_UNSPECIFIED;
using orvtemporalxmp::XMP_Error;
using orvtemporalxmp::XMPDocOpsTemporal;
using orvtemporalxmp::XMPTemporalMetadataCollector;
using orvtemporalxmp::fuzz::Finding;

constexpr const char* kMime = "video/mp4";
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Ingredients looked at in step 3: enough to reach every seed's pantry, few enough that one
// input stays fast.
constexpr int kMaxLookups = 16;

struct Window {
    std::int64_t start;
    std::int64_t duration;
};

std::uint64_t Fold(const std::uint8_t* data, std::size_t size) {
    std::uint64_t fold = 14695981039346656037ull;
    for (std::size_t i = 0; i < size && i < 16; ++i) {
        fold = (fold ^ data[i]) * 1099511628211ull;
    }
    return fold ^ size;
}

std::vector<Window> Windows(std::uint64_t fold) {
    const std::int64_t tenth = kTicksPerSecond / 10;
    const auto narrowStart = static_cast<std::int64_t>(fold % 1000) * tenth;
    const auto narrowDuration = static_cast<std::int64_t>((fold >> 10) % 64) * tenth;
    // One extreme window as well, so arithmetic near both ends of the tick range is reached.
    constexpr Window kExtremes[] = {
        {kMin, TIME_UNSPECIFIED}, {TIME_UNSPECIFIED - 1, 10}, {kMin, 1}, {-1, 0}, {0, 0},
    };
    const Window extreme = kExtremes[(fold >> 16) % std::size(kExtremes)];
    return {{0, TIME_UNSPECIFIED}, {narrowStart, narrowDuration}, extreme};
}

// Whether the collector gave up at one of its bounds on how much nesting may multiply.
bool HitCollectorBound(const XMP_Error& error) {
    constexpr std::string_view kBound = "XMPTemporalMetadataCollector: the composition ";
    return std::string_view(error.GetErrMsg()).substr(0, kBound.size()) == kBound;
}

// Answers false when the collector gave up at a bound: that walk took as long as any can.
bool CollectOnce(const SXMPMeta& meta, std::uint8_t flags, const Window& window) {
    try {
        const XMPTemporalMetadataCollector collector(flags, meta, window.start, window.duration);
        // Touch every report so a bad record shows under the sanitizers.
        std::int64_t sum = 0;
        for (const auto& entry : collector.GetXMPTemporalMetadataInfoCollection()) {
            sum ^= entry.second.GetReportedClippedDuration();
        }
        (void)sum;
    } catch (const XMP_Error& error) {
        return !HitCollectorBound(error);
    }
    return true;
}

// The whole document once, then each flag value over one of the other windows. A walk that
// runs into the collector's bounds costs seconds under the sanitizers, and a document that
// multiplies that far does so over the other windows too: after the first such walk the
// input collects no more, so that fuzzing keeps its pace on the pantries that double.
void Collect(const SXMPMeta& meta, std::uint64_t fold) {
    const std::vector<Window> windows = Windows(fold);
    if (!CollectOnce(meta, 0x0F, windows[0])) {
        return;
    }
    std::size_t pick = fold % windows.size();
    for (const std::uint8_t flags : {0x0F, 0x2F, 0x3F, 0x7F}) {
        if (!CollectOnce(meta, flags, windows[pick])) {
            return;
        }
        pick = (pick + 1) % windows.size();
    }
}

std::string Written(const SXMPMeta& meta) {
    std::string written;
    try {
        meta.SerializeToString(&written);
    } catch (const XMP_Error& error) {
        std::fprintf(stderr, "%d %s\n", error.GetID(), error.GetErrMsg());
        Finding("a saved document could not be written");
    }
    return written;
}

SXMPMeta ReadBack(const std::string& written) {
    SXMPMeta back;
    try {
        back.ParseFromBuffer(written.data(), written.size());
    } catch (const XMP_Error& error) {
        std::fprintf(stderr, "%d %s\n%s\n", error.GetID(), error.GetErrMsg(), written.c_str());
        Finding("what a saved document wrote does not read back");
    }
    return back;
}

struct ListSizes {
    std::size_t tracks = 0;
    std::size_t markers = 0;
    std::size_t ingredients = 0;
};

ListSizes WalkLists(XMPDocOpsTemporal& doc) {
    ListSizes sizes;
    for (auto track = doc.TrackListIteratorBegin(); track != doc.TrackListIteratorEnd(); ++track) {
        ++sizes.tracks;
        sizes.markers += track->GetMarkers().size();
    }
    for (auto ingredient = doc.IngredientListIteratorBegin();
         ingredient != doc.IngredientListIteratorEnd(); ++ingredient) {
        ++sizes.ingredients;
    }
    return sizes;
}

void OpenAndSave(const SXMPMeta& parsed) {
    SXMPMeta meta = parsed.Clone();
    ListSizes before;
    try {
        XMPDocOpsTemporal doc;
        doc.OpenXMP(&meta, kMime);
        before = WalkLists(doc);
        doc.TrackListChanged();
        doc.IngredientListChanged();
        doc.PrepareForSave(kMime);
    } catch (const XMP_Error&) {
        return;
    }
    SXMPMeta back = ReadBack(Written(meta));
    // What a save wrote must load as the lists it saved.
    ListSizes after;
    try {
        XMPDocOpsTemporal reopened;
        reopened.OpenXMP(&back, kMime);
        after = WalkLists(reopened);
    } catch (const XMP_Error& error) {
        std::fprintf(stderr, "%d %s\n", error.GetID(), error.GetErrMsg());
        Finding("a saved document does not open again");
    }
    if (after.tracks != before.tracks || after.markers != before.markers ||
        after.ingredients != before.ingredients) {
        std::fprintf(stderr, "tracks %zu -> %zu, markers %zu -> %zu, ingredients %zu -> %zu\n",
                     before.tracks, after.tracks, before.markers, after.markers, before.ingredients,
                     after.ingredients);
        Finding("a saved document reads back with other lists");
    }
}

void LookUpPantry(const SXMPMeta& meta) {
    int count = 0;
    try {
        count = meta.CountArrayItems(orvtemporalxmp::kXMP_NS_XMP_MM, "Ingredients");
    } catch (const XMP_Error&) {
        return;
    }
    for (int i = 1; i <= count && i <= kMaxLookups; ++i) {
        try {
            std::string item;
            SXMPUtils::MakeArrayItemPath(orvtemporalxmp::kXMP_NS_XMP_MM, "Ingredients", i, &item);
            std::string id;
            if (!meta.GetStructField(orvtemporalxmp::kXMP_NS_XMP_MM, item.c_str(),
                                     orvtemporalxmp::kXMP_NS_XMP_ResourceRef, "instanceID", &id,
                                     nullptr)) {
                continue;
            }
            std::string path;
            if (!XMPDocOpsTemporal::LookupXMPPantryPathGivenInstanceId(meta, id.c_str(), &path)) {
                continue;
            }
            SXMPMeta nested;
            XMPDocOpsTemporal::ExtractXMPMetaFromPantry(&nested, meta, path.c_str());
            // The nested document must be as usable as a top one.
            XMPDocOpsTemporal doc;
            SXMPMeta copy = nested.Clone();
            doc.OpenXMP(&copy, kMime);
            WalkLists(doc);
        } catch (const XMP_Error&) {
        }
    }
}

void AddAsIngredient(const SXMPMeta& parsed, std::uint64_t fold) {
    const std::int64_t second = kTicksPerSecond;
    const auto fromStart = static_cast<std::int64_t>(fold % 20) * second;
    const std::int64_t fromDuration = (fold >> 8) % 4 == 0 ? -5 * second : 5 * second;
    for (const bool clip : {true, false}) {
        try {
            SXMPMeta meta;
            XMPDocOpsTemporal doc;
            doc.NewXMP(&meta, kMime);
            doc.AddIngredientXMPTemporal(parsed, 10 * second, 1, 1, 5 * second, 1, 1, fromStart, 1,
                                         1, fromDuration, 1, 1, "/in.mp4", nullptr, nullptr, false,
                                         clip);
            doc.PrepareForSave(kMime);
            ReadBack(Written(meta));
        } catch (const XMP_Error&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SXMPMeta meta;
    try {
        meta.ParseFromBuffer(reinterpret_cast<const char*>(data), size);
    } catch (const XMP_Error&) {
        return 0;
    }
    const std::uint64_t fold = Fold(data, size);
    Collect(meta, fold);
    OpenAndSave(meta);
    LookUpPantry(meta);
    AddAsIngredient(meta, fold);
    return 0;
}
