// Building blocks of the general self-check: documents with a name, placements, the example
// markers, and the checks of pantries and collected markers.
#ifndef ORVTEMPORALXMP_DIAGNOSTICS_SELF_CHECK_SCENARIO_H
#define ORVTEMPORALXMP_DIAGNOSTICS_SELF_CHECK_SCENARIO_H

#include "diagnostics/self_check_report.h"

#include <orvtemporalxmp/cue_point_param.h>
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvtemporalxmp::detail {

// Rates of the scenarios.
constexpr std::int64_t kTickRate = kTicksPerSecond; // rT: times counted in ticks
constexpr std::int64_t kFilmRate = 24;              // r24
// Flags of the scenario collectors: the default 0x0F with reversed spans reported forwards.
constexpr std::uint8_t kScenarioCollectFlags = 0x2F;
// The same, with masks ignored.
constexpr std::uint8_t kScenarioCollectAllFlags = 0x3F;

constexpr std::int64_t Seconds(std::int64_t seconds) {
    return seconds * kTicksPerSecond;
}
// Whole frames at rate/1; every rate used here divides the tick base.
constexpr std::int64_t Frames(std::int64_t frames, std::int64_t rate) {
    return frames * (kTicksPerSecond / rate);
}

// A start and a duration in ticks, both written at one rate.
struct Placement {
    std::int64_t start;
    std::int64_t duration;
    std::int64_t rateNumerator;
    std::int64_t rateDenominator;
};

// One document of a scenario: its name, metadata object and temporal document.
struct ScenarioDoc {
    explicit ScenarioDoc(std::string docName) : name(std::move(docName)) {}

    // A new document on a new metadata object, bound with NewXMP to "<name>-mimeType".
    static std::unique_ptr<ScenarioDoc> New(const std::string& name);

    std::string MimeType() const { return name + "-mimeType"; }
    void Save() { doc.PrepareForSave(MimeType().c_str()); }

    std::string name;
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
};

// State that the steps of one general run share.
struct GeneralRun {
    DocumentNames names;
    XMPCuePointParam paramA{"aKey", "aValue"};
    XMPCuePointParam paramB{"bKey", "bValue"};
};

// A marker with the example texts of the report (comment, type, location, target, cue-point
// type, speaker and probability).
XMPTemporalMetadataInfo ExampleMarker(const char* name, std::int64_t start, std::int64_t startRate,
                                      std::int64_t duration, std::int64_t durationRate,
                                      const std::vector<XMPCuePointParam>& params);

// Adds `ingredient` to `holder` with the example file path, modification date and "linear"
// mapping, after filing the ingredient's current instance ID under its name.
void AddPlaced(GeneralRun& run, ScenarioDoc& holder, const ScenarioDoc& ingredient,
               const Placement& to, const Placement& from, bool maskMarkers, bool clipPantry);

// States the names expected in `holder`'s saved pantry next to those found there.
bool ReportPantry(const GeneralRun& run, const ScenarioDoc& holder,
                  const std::vector<std::string>& expected);

// States the names expected in `holder`'s ingredient list next to those found there.
bool ReportIngredients(const GeneralRun& run, ScenarioDoc& holder,
                       const std::vector<std::string>& expected);

// Saves and prints a document, then states its expected pantry.
void SaveAndReport(const GeneralRun& run, ScenarioDoc& doc,
                   const std::vector<std::string>& expectedPantry);

// States the marker names expected in a collection next to those found.
bool ReportCollectedMarkers(const std::string& what, const XMPTemporalMetadataInfoCollection& infos,
                            const std::vector<std::string>& expected);

// The steps after the document basics, each in its own file.
void RunNestedClipScenario(GeneralRun& run);
void RunSecondNestedClipScenario(GeneralRun& run);
void RunMaskingScenario(GeneralRun& run);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_DIAGNOSTICS_SELF_CHECK_SCENARIO_H
