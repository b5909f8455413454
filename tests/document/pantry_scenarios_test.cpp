// Compositions nested several levels deep, built with the public API the way a host builds
// them, and the pantry each document ends up with, clipped and unclipped.
#include "document/document_fixture.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

constexpr std::int64_t kSec = kTicksPerSecond;
constexpr std::int64_t kOpen = TIME_UNSPECIFIED;

// A time with the rate it is written at.
struct Time {
    std::int64_t ticks;
    std::int64_t rateNumerator;
    std::int64_t rateDenominator;
};

Time Frames(std::int64_t frames, std::int64_t rate) {
    return Time{frames * kSec / rate, rate, 1};
}
Time Seconds(std::int64_t seconds, std::int64_t rate) {
    return Time{seconds * kSec, rate, 1};
}
Time Ticks(std::int64_t ticks) {
    return Time{ticks, kSec, 1};
}
Time Open(std::int64_t rate) {
    return Time{kOpen, rate, 1};
}

struct Placement {
    Time toStart, toDuration, fromStart, fromDuration;
};

// Documents by name. Every document is saved after each change, as the host would before
// using it elsewhere, and every instance ID it has had is remembered under its name.
class Workshop {
public:
    XMPDocOpsTemporal& New(const std::string& name) {
        auto& slot = m_documents[name];
        slot = std::make_unique<Document>();
        slot->doc.NewXMP(&slot->meta, (name + "-mimeType").c_str());
        Save(name);
        return slot->doc;
    }

    void Add(const std::string& into, const std::string& ingredient, const Placement& at, bool clip,
             bool mask = false) {
        Document& target = *m_documents.at(into);
        target.doc.AddIngredientXMPTemporal(
            m_documents.at(ingredient)->meta, at.toStart.ticks, at.toStart.rateNumerator,
            at.toStart.rateDenominator, at.toDuration.ticks, at.toDuration.rateNumerator,
            at.toDuration.rateDenominator, at.fromStart.ticks, at.fromStart.rateNumerator,
            at.fromStart.rateDenominator, at.fromDuration.ticks, at.fromDuration.rateNumerator,
            at.fromDuration.rateDenominator, nullptr, nullptr, "", mask, clip);
        Save(into);
    }

    void Save(const std::string& name) {
        Document& document = *m_documents.at(name);
        document.doc.PrepareForSave((name + "-mimeType").c_str());
        std::string id;
        document.meta.GetProperty(kXMP_NS_XMP_MM, "InstanceID", &id, nullptr);
        m_nameOfID[id] = name;
    }

    XMPDocOpsTemporal& Doc(const std::string& name) { return m_documents.at(name)->doc; }

    // The names of the documents in the saved pantry, sorted; a repeated name would show twice.
    std::vector<std::string> Pantry(const std::string& name) const {
        const SXMPMeta& meta = m_documents.at(name)->meta;
        std::vector<std::string> names;
        for (const std::string& id : document_fixture::PantryIDs(meta)) {
            const auto known = m_nameOfID.find(id);
            names.push_back(known != m_nameOfID.end() ? known->second : "unknown " + id);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    struct Document {
        SXMPMeta meta;
        XMPDocOpsTemporal doc;
    };
    std::map<std::string, std::unique_ptr<Document>> m_documents;
    std::map<std::string, std::string> m_nameOfID;
};

using Names = std::vector<std::string>;

XMPTrack TrackWithMarkers(const std::vector<std::int64_t>& startSeconds,
                          std::int64_t durationSeconds, std::int64_t startRate,
                          const std::string& namePrefix) {
    XMPTrack track("exampleTrackName", kSec, 1);
    int number = 1;
    for (std::int64_t start : startSeconds) {
        const std::string name = namePrefix + std::to_string(number++);
        track.AddMarker(XMPTemporalMetadataInfo(
            name.c_str(), "exampleComment", start * kSec, startRate, 1, durationSeconds * kSec,
            kSec, 1, "exampleMarkerType", "exampleLocation", "exampleTarget", "exampleCuePointType",
            {}, "exampleSpeaker", "exampleProbability"));
    }
    return track;
}

// Doc2 places Doc1's 1000 s to 3000 s on 1000 s to 7000 s. A placement of the first 1000
// frames of Doc2 ends long before 1000 s, so with clipping Doc1 is not seen.
TEST(PantryScenarios, ClippingLeavesOutADocumentPlacedAfterTheUsedStretch) {
    Workshop w;
    w.New("Doc1").AddTrack("exampleTrackName",
                           TrackWithMarkers({1015}, 6, 24, "exampleMarkerName-"));
    w.Save("Doc1");
    w.New("Doc2");
    w.Add("Doc2", "Doc1",
          {Seconds(1000, 24), Seconds(6000, 24), Seconds(1000, 24), Seconds(2000, 24)}, false);
    w.Doc("Doc2").NoteChange("nothing");
    w.Save("Doc2");

    const Placement first1000Frames{Frames(0, 24), Frames(1000, 24), Frames(0, 24), Open(24)};
    w.New("Doc9");
    w.Add("Doc9", "Doc2", first1000Frames, false);
    w.New("Doc10");
    w.Add("Doc10", "Doc2", first1000Frames, true, true);

    EXPECT_EQ(w.Pantry("Doc9"), (Names{"Doc1", "Doc2"}));
    EXPECT_EQ(w.Pantry("Doc10"), (Names{"Doc2"}));
}

// Frames at 15 per second. Doc13 shows Doc12 at 14 to 28 and Doc99 before 14 and after 28;
// Doc16 shows frames 14 to 28 of the nesting, where only Doc12 is.
TEST(PantryScenarios, ClippingThroughThreeUnclippedLevelsKeepsOnlyTheShownClip) {
    Workshop w;
    w.New("Doc12");
    w.New("Doc99");
    w.New("Doc13");
    w.Add("Doc13", "Doc12", {Frames(14, 15), Frames(14, 15), Frames(14, 15), Frames(14, 15)}, true);
    w.Add("Doc13", "Doc99", {Frames(0, 15), Frames(14, 15), Frames(14, 15), Open(15)}, true);
    w.Add("Doc13", "Doc99", {Frames(28, 15), Open(15), Frames(14, 15), Frames(14, 15)}, false);
    const Placement same{Frames(14, 15), Frames(14, 15), Frames(14, 15), Frames(14, 15)};
    w.New("Doc14");
    w.Add("Doc14", "Doc13", same, false);
    w.New("Doc15");
    w.Add("Doc15", "Doc14", same, false);
    w.New("Doc16");
    w.Add("Doc16", "Doc15", {Frames(0, 15), Frames(14, 15), Frames(14, 15), Frames(14, 15)}, true);

    EXPECT_EQ(w.Pantry("Doc13"), (Names{"Doc12", "Doc99"}));
    EXPECT_EQ(w.Pantry("Doc14"), (Names{"Doc12", "Doc13", "Doc99"}));
    EXPECT_EQ(w.Pantry("Doc15"), (Names{"Doc12", "Doc13", "Doc14", "Doc99"}));
    EXPECT_EQ(w.Pantry("Doc16"), (Names{"Doc12", "Doc13", "Doc14", "Doc15"}));
}

// Tick-exact placements at 240000 frames per second: P14 shows P99 up to a third of a second
// and again from frame 104104, P12 and P13 across frames 88088 to 104104; P16 uses exactly
// frames 88088 to 104104 (twice), so P99 lies just outside on both sides.
TEST(PantryScenarios, ClipsEndingExactlyWhereTheUsedStretchBeginsOrEndsAreLeftOut) {
    constexpr std::int64_t kRate = 240000;
    const Time third = Ticks(84671915328);
    Workshop w;
    w.New("P12");
    w.New("P99");
    w.New("P13");
    w.New("P14");
    w.Add("P14", "P13", {Ticks(0), Ticks(169343830656), Ticks(0), Ticks(169343830656)}, true);
    w.Add("P14", "P99", {Ticks(0), third, Ticks(0), third}, true);
    w.Add(
        "P14", "P99",
        {Frames(104104, kRate), Frames(16016, kRate), Frames(104104, kRate), Frames(16016, kRate)},
        true);
    w.Add("P14", "P12", {third, third, Ticks(0), third}, true);
    const Placement used{Frames(88088, kRate), Frames(16016, kRate), Frames(88088, kRate),
                         Frames(16016, kRate)};
    w.New("P15");
    w.Add("P15", "P14", used, false);
    w.New("P15A");
    w.Add("P15A", "P15", used, false);
    w.New("P16");
    w.Add("P16", "P15A",
          {Frames(0, kRate), Frames(16016, kRate), Frames(88088, kRate), Frames(16016, kRate)},
          true);
    w.Add("P16", "P15A",
          {Seconds(1, kRate), Frames(16016, kRate), Frames(88088, kRate), Frames(16016, kRate)},
          true);

    EXPECT_EQ(w.Pantry("P14"), (Names{"P12", "P13", "P99"}));
    EXPECT_EQ(w.Pantry("P15"), (Names{"P12", "P13", "P14", "P99"}));
    EXPECT_EQ(w.Pantry("P15A"), (Names{"P12", "P13", "P14", "P15", "P99"}));
    EXPECT_EQ(w.Pantry("P16"), (Names{"P12", "P13", "P14", "P15", "P15A"}));
}

// Q15 lays Q12, Q13 and Q14 end to end from 60 s; Q18 shows 121 s to 125 s, inside Q13.
TEST(PantryScenarios, ClippingANarrowStretchOfASequenceKeepsOnlyItsMiddleClip) {
    constexpr std::int64_t kRate = 240000;
    Workshop w;
    w.New("Q12");
    w.New("Q13").AddTrack("exampleTrackName",
                          TrackWithMarkers({62, 122, 182}, 2, kRate, "exampleMarkerName-"));
    w.Save("Q13");
    w.New("Q14");
    w.New("Q15");
    const char* sequence[] = {"Q12", "Q13", "Q14"};
    for (int i = 0; i < 3; ++i) {
        const Time start = Seconds(60 * (i + 1), kRate);
        w.Add("Q15", sequence[i], {start, Seconds(60, kRate), start, Seconds(60, kRate)}, false);
    }
    w.New("Q16");
    w.Add("Q16", "Q15",
          {Seconds(0, kRate), Seconds(480, kRate), Seconds(0, kRate), Seconds(480, kRate)}, false);
    w.New("Q17");
    w.Add("Q17", "Q16",
          {Seconds(121, kRate), Seconds(4, kRate), Seconds(121, kRate), Seconds(4, kRate)}, false);
    w.New("Q18");
    w.Add("Q18", "Q17",
          {Seconds(0, kRate), Seconds(4, kRate), Seconds(121, kRate), Seconds(4, kRate)}, true);

    EXPECT_TRUE(w.Pantry("Q12").empty());
    EXPECT_TRUE(w.Pantry("Q13").empty());
    EXPECT_EQ(w.Pantry("Q15"), (Names{"Q12", "Q13", "Q14"}));
    EXPECT_EQ(w.Pantry("Q16"), (Names{"Q12", "Q13", "Q14", "Q15"}));
    EXPECT_EQ(w.Pantry("Q17"), (Names{"Q12", "Q13", "Q14", "Q15", "Q16"}));
    EXPECT_EQ(w.Pantry("Q18"), (Names{"Q13", "Q15", "Q16", "Q17"}));
}

// Masking decides which markers a collector reports, never what the pantry holds.
TEST(PantryScenarios, AMaskingChainHoldsEveryDocumentBelowEachLevel) {
    Workshop w;
    for (int n = 17; n <= 21; ++n) {
        const std::string name = "Doc" + std::to_string(n);
        w.New(name).AddTrack("exampleTrackName",
                             TrackWithMarkers({n}, 6, 24, "exampleMarkerName_" + name + "-"));
        w.Save(name);
    }
    const Placement whole{Frames(0, 15), Open(15), Frames(0, 15), Open(15)};
    const bool masks[] = {false, true, false, true}; // Doc18 to Doc21
    for (int n = 18; n <= 21; ++n) {
        const std::string name = "Doc" + std::to_string(n);
        w.Add(name, "Doc" + std::to_string(n - 1), whole, false, masks[n - 18]);
        EXPECT_EQ(w.Doc(name).IngredientListIteratorBegin()->second.m_maskMarkers,
                  masks[n - 18] ? "All" : "None");
    }

    EXPECT_EQ(w.Pantry("Doc18"), (Names{"Doc17"}));
    EXPECT_EQ(w.Pantry("Doc19"), (Names{"Doc17", "Doc18"}));
    EXPECT_EQ(w.Pantry("Doc20"), (Names{"Doc17", "Doc18", "Doc19"}));
    EXPECT_EQ(w.Pantry("Doc21"), (Names{"Doc17", "Doc18", "Doc19", "Doc20"}));
}

} // namespace
} // namespace orvtemporalxmp
