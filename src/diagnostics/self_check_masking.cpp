// The masking scenario of the general self-check: a chain of documents, every other link
// masking the markers of everything below it.
#include "diagnostics/self_check_report.h"
#include "diagnostics/self_check_scenario.h"

#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/track.h>

#include <array>

namespace orvtemporalxmp::detail {

namespace {

// Builds five documents with one marker each, then places each in the next and saves it, so that
// the last one contains all the others. The top two documents are then collected twice, once with
// flags that should return every marker and once with flags that should honour the masks. Each
// result is reported against a list of expected names worked out by hand.
constexpr std::int64_t kMaskRate = 15;
constexpr int kFirstNumber = 17;
constexpr int kChainLength = 5; // Doc17 to Doc21

std::string MarkerName(int number) {
    return "exampleMarkerName_Doc" + std::to_string(number);
}

// Both ends are included: 19 and 20 give two names, equal ends give one, and a first above last
// gives an empty list.
std::vector<std::string> MarkerNames(int first, int last) {
    std::vector<std::string> names;
    for (int number = first; number <= last; ++number) {
        names.push_back(MarkerName(number));
    }
    return names;
}

std::vector<std::string> DocNames(int first, int last) {
    std::vector<std::string> names;
    for (int number = first; number <= last; ++number) {
        names.push_back("Doc" + std::to_string(number));
    }
    return names;
}

void ShowMasking(const ScenarioDoc& doc, const char* label, std::uint8_t flags,
                 const std::vector<std::string>& expected) {
    PrintProgress(kGeneralPrefix,
                  "XMPTemporalMetadataCollector over " + doc.name + ", " + label + ", 0 to MAX");
    XMPTemporalMetadataCollector collector(flags, doc.meta, 0, TIME_UNSPECIFIED);
    collector.debug_Dump();
    ReportCollectedMarkers("markers of " + doc.name + " (" + label + ")",
                           collector.GetXMPTemporalMetadataInfoCollection(), expected);
}

} // namespace

void RunMaskingScenario(GeneralRun& run) {
    PrintSection(kGeneralPrefix, "Masking: Doc17 to Doc21", "MASKING");
    std::array<std::unique_ptr<ScenarioDoc>, kChainLength> docs;
    for (int i = 0; i < kChainLength; ++i) {
        const int number = kFirstNumber + i;
        docs[i] = ScenarioDoc::New("Doc" + std::to_string(number));
        XMPTrack track("exampleTrackName", kTickRate, 1);
        track.AddMarker(ExampleMarker(MarkerName(number).c_str(), Seconds(number), kFilmRate,
                                      Seconds(6), kTickRate, {}));
        docs[i]->doc.AddTrack("exampleTrackName", track);
    }
    SaveAndReport(run, *docs[0], {});
    const Placement whole{0, TIME_UNSPECIFIED, kMaskRate, 1};
    // Starts at 1 because Doc17 has nothing below it. Each document is saved before the next takes
    // it in; at i = 2, Doc19 takes Doc18 and should then list Doc17 and Doc18.
    for (int i = 1; i < kChainLength; ++i) {
        // Doc19 and Doc21 mask what they hold; Doc18 and Doc20 do not.
        const bool mask = i % 2 == 0;
        AddPlaced(run, *docs[i], *docs[i - 1], whole, whole, mask, false);
        SaveAndReport(run, *docs[i], DocNames(kFirstNumber, kFirstNumber + i - 1));
    }

    // The indexes follow from the first number: docs[3] is 17 + 3. They and the literal ranges
    // below must change together with kFirstNumber or kChainLength.
    const ScenarioDoc& doc20 = *docs[3];
    const ScenarioDoc& doc21 = *docs[4];
    ShowMasking(doc20, "ALL", kScenarioCollectAllFlags, MarkerNames(17, 20));
    // Doc20 leaves Doc19 visible, but Doc19 masks Doc18 and so also Doc17 beneath it.
    ShowMasking(doc20, "MASK", kScenarioCollectFlags, MarkerNames(19, 20));
    ShowMasking(doc21, "ALL", kScenarioCollectAllFlags, MarkerNames(17, 21));
    // Doc21 masks Doc20 and with it the whole chain, which leaves its own marker alone.
    ShowMasking(doc21, "MASK", kScenarioCollectFlags, MarkerNames(21, 21));
}

} // namespace orvtemporalxmp::detail
