/*
 * Creates and combines the scenario documents and checks what they hold by name. AddPlaced files
 * each ingredient's ID in the run's names, and ReportPantry and ReportIngredients translate IDs
 * back through the same names, so an ingredient added by another route shows as a raw ID and fails
 * its expectation. Pantries are read from the metadata object, which is why SaveAndReport saves
 * first.
 */
#include "diagnostics/self_check_scenario.h"

#include <orvtemporalxmp/xmp_namespaces.h>

#include <utility>

namespace orvtemporalxmp::detail {

std::unique_ptr<ScenarioDoc> ScenarioDoc::New(const std::string& name) {
    auto scenarioDoc = std::make_unique<ScenarioDoc>(name);
    // The document lives on the heap, so the address of its metadata object stays the same when
    // the returned pointer is moved.
    scenarioDoc->doc.NewXMP(&scenarioDoc->meta, scenarioDoc->MimeType().c_str(), 0);
    return scenarioDoc;
}

XMPTemporalMetadataInfo ExampleMarker(const char* name, std::int64_t start, std::int64_t startRate,
                                      std::int64_t duration, std::int64_t durationRate,
                                      const std::vector<XMPCuePointParam>& params) {
    return XMPTemporalMetadataInfo(name, "exampleComment", start, startRate, 1, duration,
                                   durationRate, 1, "exampleMarkerType", "exampleLocation",
                                   "exampleTarget", "exampleCuePointType", params, "exampleSpeaker",
                                   "exampleProbability");
}

void AddPlaced(GeneralRun& run, ScenarioDoc& holder, const ScenarioDoc& ingredient,
               const Placement& to, const Placement& from, bool maskMarkers, bool clipPantry) {
    // Filed at each add, with the ID the ingredient has at that moment; if the ID changes later,
    // the one used here can still be named.
    run.names.Remember(ingredient.meta, ingredient.name);
    // A placement has a single rate, so it is passed twice, once for the start and once for the
    // duration.
    holder.doc.AddIngredientXMPTemporal(
        ingredient.meta, to.start, to.rateNumerator, to.rateDenominator, to.duration,
        to.rateNumerator, to.rateDenominator, from.start, from.rateNumerator, from.rateDenominator,
        from.duration, from.rateNumerator, from.rateDenominator, "exampleFilePath",
        "exampleFileModTime", "linear", maskMarkers, clipPantry);
}

bool ReportPantry(const GeneralRun& run, const ScenarioDoc& holder,
                  const std::vector<std::string>& expected) {
    std::vector<std::string> found;
    for (const std::string& instanceID : PantryInstanceIDs(holder.meta)) {
        found.push_back(run.names.NameOf(instanceID));
    }
    return PrintExpectation("pantry of " + holder.name, JoinNames(expected), JoinNames(found));
}

bool ReportIngredients(const GeneralRun& run, ScenarioDoc& holder,
                       const std::vector<std::string>& expected) {
    std::vector<std::string> found;
    // Walks the temporal document's own list rather than its metadata. Each record gives one name,
    // so two records of one document need its name twice in the expectation.
    for (auto record = holder.doc.IngredientListIteratorBegin();
         record != holder.doc.IngredientListIteratorEnd(); ++record) {
        found.push_back(run.names.NameOf(record->second.m_instanceID));
    }
    return PrintExpectation("ingredients of " + holder.name, JoinNames(expected), JoinNames(found));
}

void SaveAndReport(const GeneralRun& run, ScenarioDoc& doc,
                   const std::vector<std::string>& expectedPantry) {
    doc.Save();
    PrintProgress(kGeneralPrefix, doc.name);
    PrintRdf(doc.meta);
    // The answer is dropped here, but a mismatch has already been printed and filed with the
    // current tally.
    ReportPantry(run, doc, expectedPantry);
}

bool ReportCollectedMarkers(const std::string& what, const XMPTemporalMetadataInfoCollection& infos,
                            const std::vector<std::string>& expected) {
    // Only names are compared; a marker with the right name and wrong times still matches.
    return PrintExpectation(what, JoinNames(expected), JoinNames(CollectedMarkerNames(infos)));
}

} // namespace orvtemporalxmp::detail
