// Small compositions for the collector tests, built with plain metadata calls: a top document
// and the documents of its pantry, each with tracks of markers and ingredients. A null text
// leaves its property out, so fixtures can show what missing fields do.
#ifndef ORVTEMPORALXMP_TESTS_COLLECTOR_COLLECTOR_FIXTURE_H
#define ORVTEMPORALXMP_TESTS_COLLECTOR_COLLECTOR_FIXTURE_H

#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#ifdef ORVTEMPORALXMP_TEST_PROVENANCE_AGREEMENT
#include "exchange/provenance_agreement.h"
#endif

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orvtemporalxmp::collector_fixture {

// Rows use it as an open duration and tests also do arithmetic with it as the end of the time
// range: a clip placed at U - 10 s for 10 s ends exactly at U.
constexpr std::int64_t U = TIME_UNSPECIFIED;

// The XMP layer runs for the whole test program.
class XmpLayerEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this before the first test and TearDown after the last, so an SXMPMeta
    // belongs inside a test body; one at namespace scope would be built before the layer is up.
    void SetUp() override { SXMPMeta::Initialize(); }
    void TearDown() override { SXMPMeta::Terminate(); }
};
// Being an inline variable, this is one object however many test files include the header, so the
// environment is registered once per program. Its initializer runs before main starts the tests,
// and GoogleTest takes ownership of the new object, so nothing here deletes it.
inline ::testing::Environment* const kXmpLayerEnvironment =
    ::testing::AddGlobalTestEnvironment(new XmpLayerEnvironment);

// Takes whole seconds, negative ones too. The product must fit in 64 bits; nothing checks that at
// run time.
constexpr std::int64_t Sec(std::int64_t seconds) {
    return seconds * kTicksPerSecond;
}

// Initializers are positional: name, start, duration. The times are text and are written
// unchanged, so a test can give "maximum" as easily as a number. The pointers are not owned and
// must stay valid until the document is written.
struct MarkerDesc {
    const char* name = nullptr;
    const char* startTime = nullptr;
    const char* duration = nullptr;
};

// The rarer fields come last, so {"t", {...}} leaves frameRate and type null and both properties
// out.
struct TrackDesc {
    const char* name = nullptr;
    std::vector<MarkerDesc> markers{};
    const char* frameRate = nullptr;
    const char* type = nullptr;
};

// Parts are ready-made text, as CreatePartString produces it. When they are built at run time, the
// caller must keep the strings alive, as a deque does, whose elements stay put while it grows at
// the end.
struct IngredientDesc {
    const char* instanceID = nullptr;
    const char* fromPart = nullptr;
    const char* toPart = nullptr;
    const char* partMapping = nullptr;
    const char* maskMarkers = nullptr;
};

// Nesting is not expressed here: an ingredient refers to its document only by an equal instanceID,
// and nothing checks that the pantry holds one.
struct DocDesc {
    const char* instanceID = nullptr;
    std::vector<TrackDesc> tracks{};
    std::vector<IngredientDesc> ingredients{};
};

// Where one document's properties live: at the top of the metadata object, or as fields of a
// pantry item.
class DocScope {
public:
    // An empty itemPath selects the top of the object. A path such as "Pantry[2]" goes by
    // position, so it stays right only while items are appended behind it.
    DocScope(SXMPMeta* meta, std::string itemPath)
        : m_meta(meta), m_itemPath(std::move(itemPath)) {}

    // The namespace goes with the first step of the path from ArrayPath, so the two must be used
    // together. For Tracks at the top that is the array's own namespace; in a pantry item the path
    // begins at Pantry, which lives in kXMP_NS_XMP_MM.
    const char* ArrayNamespace(const char* topNamespace) const {
        return m_itemPath.empty() ? topNamespace : kXMP_NS_XMP_MM;
    }
    std::string ArrayPath(const char* fieldNamespace, const char* name) const {
        if (m_itemPath.empty()) {
            return name;
        }
        std::string path;
        SXMPUtils::MakeStructFieldPath(kXMP_NS_XMP_MM, m_itemPath.c_str(), fieldNamespace, name,
                                       &path);
        return path;
    }
    void SetInstanceID(const char* value) const {
        if (m_itemPath.empty()) {
            m_meta->SetProperty(kXMP_NS_XMP_MM, "InstanceID", value);
        } else {
            m_meta->SetStructField(kXMP_NS_XMP_MM, m_itemPath.c_str(), kXMP_NS_XMP_MM, "InstanceID",
                                   value);
        }
    }

private:
    SXMPMeta* m_meta;
    std::string m_itemPath;
};

// Only null leaves the property out; an empty string is still passed on to SetStructField.
inline void SetFieldIfGiven(SXMPMeta* meta, const char* ns, const std::string& structPath,
                            const char* fieldNS, const char* name, const char* value) {
    if (value != nullptr) {
        meta->SetStructField(ns, structPath.c_str(), fieldNS, name, value);
    }
}

// Appends a struct item to the array and answers its path.
inline std::string AppendStruct(SXMPMeta* meta, const char* ns, const std::string& arrayPath,
                                XMP_OptionBits arrayOptions) {
    // The item gets a null value because a struct takes no value text; its fields are set
    // afterwards through the returned path.
    meta->AppendArrayItem(ns, arrayPath.c_str(), arrayOptions, nullptr, kXMP_PropValueIsStruct);
    std::string itemPath;
    // Items count from 1 and the new one is last, so the count is its index: after a third append
    // the path ends in "[3]". A fixed number keeps naming this item after later appends, which
    // "[last()]" would not.
    SXMPUtils::MakeArrayItemPath(ns, arrayPath.c_str(),
                                 meta->CountArrayItems(ns, arrayPath.c_str()), &itemPath);
    return itemPath;
}

// Appends a track to the document and answers the path of its markers array.
inline std::string WriteTrack(SXMPMeta* meta, const DocScope& scope, const TrackDesc& track) {
    // Used for each path below the track as well, since they all start with the same first step.
    const char* ns = scope.ArrayNamespace(kXMP_NS_DM);
    const std::string trackPath =
        AppendStruct(meta, ns, scope.ArrayPath(kXMP_NS_DM, "Tracks"), kXMP_PropValueIsArray);
    SetFieldIfGiven(meta, ns, trackPath, kXMP_NS_DM, "trackName", track.name);
    SetFieldIfGiven(meta, ns, trackPath, kXMP_NS_DM, "trackType", track.type);
    SetFieldIfGiven(meta, ns, trackPath, kXMP_NS_DM, "frameRate", track.frameRate);
    std::string markersPath;
    // Only the path is made here. The array comes into being with the first marker appended, so a
    // track without markers has no markers property, though its path is still returned.
    SXMPUtils::MakeStructFieldPath(ns, trackPath.c_str(), kXMP_NS_DM, "markers", &markersPath);
    for (const MarkerDesc& marker : track.markers) {
        const std::string markerPath =
            AppendStruct(meta, ns, markersPath, kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered);
        SetFieldIfGiven(meta, ns, markerPath, kXMP_NS_DM, "startTime", marker.startTime);
        SetFieldIfGiven(meta, ns, markerPath, kXMP_NS_DM, "duration", marker.duration);
        SetFieldIfGiven(meta, ns, markerPath, kXMP_NS_DM, "name", marker.name);
    }
    return markersPath;
}

inline void WriteDocument(SXMPMeta* meta, const DocScope& scope, const DocDesc& doc) {
    if (doc.instanceID != nullptr) {
        scope.SetInstanceID(doc.instanceID);
    }
    for (const TrackDesc& track : doc.tracks) {
        WriteTrack(meta, scope, track);
    }
    // No ArrayNamespace call is needed: Ingredients and Pantry share one namespace, so the path
    // starts in kXMP_NS_XMP_MM in either scope.
    const std::string ingredientsPath = scope.ArrayPath(kXMP_NS_XMP_MM, "Ingredients");
    for (const IngredientDesc& ingredient : doc.ingredients) {
        const std::string itemPath =
            AppendStruct(meta, kXMP_NS_XMP_MM, ingredientsPath, kXMP_PropValueIsArray);
        const char* stRef = kXMP_NS_XMP_ResourceRef;
        SetFieldIfGiven(meta, kXMP_NS_XMP_MM, itemPath, stRef, "instanceID", ingredient.instanceID);
        SetFieldIfGiven(meta, kXMP_NS_XMP_MM, itemPath, stRef, "fromPart", ingredient.fromPart);
        SetFieldIfGiven(meta, kXMP_NS_XMP_MM, itemPath, stRef, "toPart", ingredient.toPart);
        SetFieldIfGiven(meta, kXMP_NS_XMP_MM, itemPath, stRef, "partMapping",
                        ingredient.partMapping);
        SetFieldIfGiven(meta, kXMP_NS_XMP_MM, itemPath, stRef, "maskMarkers",
                        ingredient.maskMarkers);
    }
}

// Answers the path of the new pantry item.
inline std::string AddPantryItem(SXMPMeta* meta, const DocDesc& doc) {
    const std::string itemPath =
        AppendStruct(meta, kXMP_NS_XMP_MM, "Pantry", kXMP_PropValueIsArray);
    WriteDocument(meta, DocScope(meta, itemPath), doc);
    return itemPath;
}

// The pantry is flat: documents at any nesting depth become items of the top object's one Pantry,
// in the order given, so pantry[0] is "Pantry[1]".
inline SXMPMeta BuildComposition(const DocDesc& top, const std::vector<DocDesc>& pantry = {}) {
    SXMPMeta meta;
    WriteDocument(&meta, DocScope(&meta, std::string()), top);
    for (const DocDesc& doc : pantry) {
        AddPantryItem(&meta, doc);
    }
    return meta;
}

// One report, as much of it as the walk and the mapping decide.
struct Row {
    std::string name;
    std::int64_t clippedStart;
    std::int64_t clippedDuration;
    std::int64_t start;
    std::int64_t duration;
    std::string partMapping = "linear";
    std::string containingID = "";

    // A field added to Row must be added here and to the output operator too, or tests would pass
    // over a difference or fail without showing it.
    bool operator==(const Row& other) const {
        return name == other.name && clippedStart == other.clippedStart &&
               clippedDuration == other.clippedDuration && start == other.start &&
               duration == other.duration && partMapping == other.partMapping &&
               containingID == other.containingID;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Row's namespace.
inline std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{" << row.name << " clipped " << row.clippedStart << "+" << row.clippedDuration
               << " start " << row.start << "+" << row.duration << " " << row.partMapping << " in '"
               << row.containingID << "'}";
}

// A document report: start 0 and duration TIME_UNSPECIFIED, whatever its span.
inline Row DocRow(const char* name, const char* instanceID, std::int64_t clippedStart,
                  std::int64_t clippedDuration, const char* partMapping = "linear") {
    // The given times fill only the clipped pair: 5 and 10 give clipped 5+10 but start 0+U.
    return Row{name, clippedStart, clippedDuration, 0, U, partMapping, instanceID};
}

inline Row BaseRow(const char* instanceID, std::int64_t start, std::int64_t duration) {
    return DocRow("Base Document", instanceID, start, duration);
}

inline Row ComponentRow(const char* instanceID, std::int64_t clippedStart,
                        std::int64_t clippedDuration, const char* partMapping = "linear") {
    return DocRow("ComponentMetadata", instanceID, clippedStart, clippedDuration, partMapping);
}

// Uses the same times for both pairs, so it suits only markers reported unclipped and unshifted;
// others need a Row written out.
inline Row MarkerRow(const char* name, const char* containingID, std::int64_t start,
                     std::int64_t duration) {
    return Row{name, start, duration, start, duration, "linear", containingID};
}

inline std::vector<Row> Rows(const XMPTemporalMetadataInfoCollection& collection) {
    std::vector<Row> rows;
    // Rows keep the collection's order, so comparing two vectors checks the order of reports as
    // well.
    for (const auto& [key, info] : collection) {
        EXPECT_EQ(key, info.GetReportedClippedStartTime())
            << "key of " << info.GetMarkerFieldPtr(XMPTemporalMetadataInfo::kInfoField_Name);
        std::string name;
        std::string mapping;
        std::string containing;
        info.GetMarkerField(&name, XMPTemporalMetadataInfo::kInfoField_Name);
        info.GetMarkerField(&mapping, XMPTemporalMetadataInfo::kInfoField_ReportedPartMapping);
        info.GetMarkerField(&containing,
                            XMPTemporalMetadataInfo::kInfoField_ReportedContainingInstanceID);
        rows.push_back(Row{name, info.GetReportedClippedStartTime(),
                           info.GetReportedClippedDuration(), info.GetStartTime(),
                           info.GetDuration(), mapping, containing});
    }
    return rows;
}

// In the build that runs these tests again collecting with provenance too, the records must
// hold the reports of `collection`, made with the same arguments; elsewhere this does nothing.
inline void
ExpectProvenanceAgrees([[maybe_unused]] const SXMPMeta& meta, [[maybe_unused]] std::uint8_t flags,
                       [[maybe_unused]] std::int64_t start, [[maybe_unused]] std::int64_t duration,
                       [[maybe_unused]] const XMPTemporalMetadataInfoCollection& collection) {
#ifdef ORVTEMPORALXMP_TEST_PROVENANCE_AGREEMENT
    provenance_agreement::ExpectAgreement(meta, flags, start, duration, collection);
#endif
}

// The same for a collection that fails: collecting with provenance must fail alike.
inline void ExpectProvenanceFailsAlike([[maybe_unused]] const SXMPMeta& meta,
                                       [[maybe_unused]] std::uint8_t flags,
                                       [[maybe_unused]] std::int64_t start,
                                       [[maybe_unused]] std::int64_t duration) {
#ifdef ORVTEMPORALXMP_TEST_PROVENANCE_AGREEMENT
    provenance_agreement::ExpectSameError(meta, flags, start, duration);
#endif
}

inline std::vector<Row> Collect(const SXMPMeta& meta, std::uint8_t flags, std::int64_t start,
                                std::int64_t duration) {
    const XMPTemporalMetadataCollector collector(flags, meta, start, duration);
    // Placed here so that each test going through Collect gets this check without asking for it.
    ExpectProvenanceAgrees(meta, flags, start, duration,
                           collector.GetXMPTemporalMetadataInfoCollection());
    // Rows copies the texts into strings, so the result outlives the local collector.
    return Rows(collector.GetXMPTemporalMetadataInfoCollection());
}

} // namespace orvtemporalxmp::collector_fixture

#endif // ORVTEMPORALXMP_TESTS_COLLECTOR_COLLECTOR_FIXTURE_H
