// Importing a small text in the tests, and the imported markers in a form a table can compare.
#ifndef ORVTEMPORALXMP_TESTS_EXCHANGE_IMPORT_FIXTURE_H
#define ORVTEMPORALXMP_TESTS_EXCHANGE_IMPORT_FIXTURE_H

#include "support/expect_xmp_error.h"

#include <orvtemporalxmp/import_formats.h>
#include <orvtemporalxmp/temporal_types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace orvtemporalxmp::test {

// Runs an import on a text held in memory and flattens the resulting track into plain structs that
// compare with == and print readably. Import names its source "in", which is why expected refusal
// messages start with "in:". Successful imports go through MarkersOf, and ExpectRefusals sends a
// table of bad texts through the same Import.
inline XMPImportResult Import(const std::string& text, XMPImportFormat format,
                              XMPFrameRate rate = XMPFrameRate{}) {
    XMPImportOptions options;
    options.sourceName = "in";
    options.rate = rate;
    return ImportTracks(text.data(), text.size(), format, options);
}

// A marker's fields that imports fill, its times in ticks.
struct Imported {
    // Test tables fill these fields by position. Five strings follow each other, so a changed
    // order would still compile and silently compare the wrong fields.
    std::int64_t startTicks = 0;
    std::int64_t durationTicks = 0;
    std::string name;
    std::string speaker;
    std::string type;
    std::string probability;
    std::string comment;

    // A field added to the struct has to be added to both ties and to the printer below, or
    // differences in it go unnoticed.
    bool operator==(const Imported& other) const {
        return std::tie(startTicks, durationTicks, name, speaker, type, probability, comment) ==
               std::tie(other.startTicks, other.durationTicks, other.name, other.speaker,
                        other.type, other.probability, other.comment);
    }
};

// GoogleTest finds this operator through the namespace of Imported and uses it to print
// mismatches; without it a failure would show raw bytes.
inline std::ostream& operator<<(std::ostream& out, const Imported& marker) {
    return out << "{" << marker.startTicks << ", " << marker.durationTicks << ", \"" << marker.name
               << "\", \"" << marker.speaker << "\", \"" << marker.type << "\", \""
               << marker.probability << "\", \"" << marker.comment << "\"}";
}

// Ticks in a millisecond, so 1500 * kMs is 1.5 s. The integer division is exact only for a tick
// rate divisible by 1000.
constexpr std::int64_t kMs = kTicksPerSecond / 1000;

inline std::vector<Imported> MarkersOf(const XMPTrack& track) {
    using Info = XMPTemporalMetadataInfo;
    std::vector<Imported> markers;
    // The markers keep the track's own order, which the expected lists must follow, also for
    // markers with the same start.
    for (const auto& [start, marker] : track.GetMarkers()) {
        // The field texts are copied into strings, so the list stays valid after the track is
        // gone.
        markers.push_back(Imported{start, marker.GetDuration(),
                                   marker.GetMarkerFieldPtr(Info::kInfoField_Name),
                                   marker.GetMarkerFieldPtr(Info::kInfoField_Speaker),
                                   marker.GetMarkerFieldPtr(Info::kInfoField_MarkerType),
                                   marker.GetMarkerFieldPtr(Info::kInfoField_Probability),
                                   marker.GetMarkerFieldPtr(Info::kInfoField_Comment)});
    }
    return markers;
}

// A refusal: the input, the error number and the message.
struct BadImport {
    const char* note;
    // A string rather than a pointer, so that a table can join pieces or build very long inputs.
    std::string text;
    int id;
    std::string message;
};

inline void ExpectRefusals(XMPImportFormat format, const std::vector<BadImport>& cases) {
    for (const BadImport& bad : cases) {
        // The cases share one assertion, so without the trace a failure would not tell which of
        // them it was.
        SCOPED_TRACE(bad.note);
        ExpectXmpError([&] { Import(bad.text, format); }, bad.id, bad.message);
    }
}

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_EXCHANGE_IMPORT_FIXTURE_H
