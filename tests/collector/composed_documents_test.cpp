// Collectors over documents composed through the temporal document's own operations, as a
// host builds them: tracks added and saved, ingredients added with their placements, and the
// pantry filled by the document.
#include "collector/collector_fixture.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_metadata_info.h>
#include <orvtemporalxmp/track.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtemporalxmp::collector_fixture {
namespace {

constexpr std::int64_t kTickRate = kTicksPerSecond; // frame rate of tick counts, over 1

// The result of GetProperty is not looked at: a document without an instance ID gives an empty
// string, which the window test rules out with an assert before it uses the ID.
std::string InstanceIDOf(const SXMPMeta& meta) {
    std::string id;
    meta.GetProperty(kXMP_NS_XMP_MM, "InstanceID", &id, nullptr);
    return id;
}

// Both times are passed in ticks; the rates beside them, 24 over 1 for the start and kTickRate
// over 1 for the duration, say how each is counted. The starts used in these tests are whole
// seconds, so they fall exactly on a frame at 24.
XMPTemporalMetadataInfo ExampleMarker(const char* name, std::int64_t start24,
                                      std::int64_t durationTicks,
                                      const std::vector<XMPCuePointParam>& params = {}) {
    return XMPTemporalMetadataInfo(name, "exampleComment", start24, 24, 1, durationTicks, kTickRate,
                                   1, "exampleMarkerType", "exampleLocation", "exampleTarget",
                                   "exampleCuePointType", params, "exampleSpeaker",
                                   "exampleProbability");
}

// Doc1 holds three markers in a track counted in ticks and five words in a track counted in
// milliseconds; Doc2 uses Doc1 from 1000 s for 2000 s, stretched over 1000 s to 7000 s, so
// that its markers run three times as long.
struct Doc2Fixture {
    SXMPMeta doc1Meta;
    SXMPMeta doc2Meta;
    std::string doc1ID;
    std::string doc2ID;

    Doc2Fixture() {
        XMPTrack examples("exampleTrackName", "exampleTrackType", kTickRate, 1);
        const std::vector<XMPCuePointParam> params = {{"aKey", "aValue"}, {"bKey", "bValue"}};
        // The three markers meet the used part, 1000 s to 3000 s, in different ways: the first
        // begins before it and ends at 1018 s, the second lies inside from 1015 s to 1021 s and
        // overlaps both others, and the third runs from 1018 s to 3018 s, past its end.
        examples.AddMarker(ExampleMarker("exampleMarkerName-1", 0, Sec(1018)));
        examples.AddMarker(ExampleMarker("exampleMarkerName-2", Sec(1015), Sec(6), params));
        examples.AddMarker(ExampleMarker("exampleMarkerName-3", Sec(1018), Sec(2000)));
        XMPTrack speech("SpeechToText", "Speech", 1000, 1);
        const struct {
            const char* word;
            std::int64_t startMs;
            std::int64_t durationMs;
            const char* probability;
        } words[] = {{"There", 500, 500, "90.0"},
                     {"are", 1050, 200, "60.0"},
                     {"some", 1300, 300, "85.0"},
                     {"words", 1650, 300, "76.0"},
                     {"here.", 2100, 400, "82.0"}};
        for (const auto& word : words) {
            // Milliseconds become ticks before they are passed, though the rate given is 1000. The
            // last word ends at 2.5 s, far before the used part starts, so no speech marker may
            // show up in Doc2.
            speech.AddMarker(
                XMPTemporalMetadataInfo(word.word, "", word.startMs * (kTicksPerSecond / 1000),
                                        1000, 1, word.durationMs * (kTicksPerSecond / 1000), 1000,
                                        1, "Speech", "", "", "", {}, "John", word.probability));
        }

        XMPDocOpsTemporal doc1;
        doc1.NewXMP(&doc1Meta, "Doc1-mimeType", 0);
        doc1.AddTrack("exampleTrackName", examples);
        doc1.AddTrack("SpeechToText", speech);
        doc1.PrepareForSave("Doc1-mimeType", "file:///C:/Doc1.unk", 0);

        XMPDocOpsTemporal doc2;
        doc2.NewXMP(&doc2Meta, "Doc2-mimeType", 0);
        // The part filled in Doc2 comes first, start 1000 s and duration 6000 s, then the part
        // taken from Doc1, start 1000 s and duration 2000 s. Swapping the pairs would shrink the
        // markers to a third instead of stretching them threefold. The first of the two closing
        // flags masks the markers.
        doc2.AddIngredientXMPTemporal(doc1Meta, Sec(1000), 24, 1, Sec(6000), 24, 1, Sec(1000), 24,
                                      1, Sec(2000), 24, 1, "exampleFilePath", "exampleFileModTime",
                                      "linear", false, false);
        doc2.PrepareForSave("Doc2-mimeType");
        doc2.NoteChange("nothing");
        doc2.PrepareForSave("Doc2-mimeType");

        // The IDs are read after the last save of each document, so that they are the ones the
        // finished metadata carries and the expected rows can name them.
        doc1ID = InstanceIDOf(doc1Meta);
        doc2ID = InstanceIDOf(doc2Meta);
    }
};

TEST(ComposedDocuments, Doc2WindowsAroundTheEndsOfThePlacementAndOfAMarker) {
    const Doc2Fixture fixture;
    const char* doc1 = fixture.doc1ID.c_str();
    const char* doc2 = fixture.doc2ID.c_str();
    ASSERT_FALSE(fixture.doc1ID.empty());

    // Doc1 lands on [1000 s, 7000 s). Its markers, mapped: -1 on [-2000 s, 1054 s), -2 on
    // [1045 s, 1063 s), -3 on [1054 s, 7054 s); the words all end before 1000 s.
    const Row component = ComponentRow(doc1, Sec(1000), Sec(6000));
    // The arguments are the span cut to the window and the placement; the fixed values are the
    // whole mapped span, which no window changes. A time t of Doc1 maps to 1000 s + (t - 1000 s) *
    // 3, so the start 0 gives -2000 s and the length 1018 s gives 3054 s.
    auto M1 = [doc1](std::int64_t clippedStart, std::int64_t clippedDuration) {
        return Row{"exampleMarkerName-1",
                   clippedStart,
                   clippedDuration,
                   -Sec(2000),
                   Sec(3054),
                   "linear",
                   doc1};
    };
    auto M2 = [doc1](std::int64_t clippedStart, std::int64_t clippedDuration) {
        return Row{"exampleMarkerName-2",
                   clippedStart,
                   clippedDuration,
                   Sec(1045),
                   Sec(18),
                   "linear",
                   doc1};
    };
    // Maps to 1054 s for 6000 s and so would end at 7054 s, but the placement ends at 7000 s. The
    // cut span is therefore at most 7000 - 1054 = 5946 s long.
    auto M3 = [doc1](std::int64_t clippedStart, std::int64_t clippedDuration) {
        return Row{"exampleMarkerName-3",
                   clippedStart,
                   clippedDuration,
                   Sec(1054),
                   Sec(6000),
                   "linear",
                   doc1};
    };
    // A window of duration 0 still covers one tick: the document's own row keeps the duration 0,
    // while each marker it meets is cut to a duration of 1.
    auto Instant = [doc2](std::int64_t at) { return BaseRow(doc2, at, 0); };

    struct Case {
        std::int64_t start;
        std::int64_t duration;
        std::vector<Row> expected;
    };
    // Rows come in order of their start, cut to the window for markers, and rows with equal starts
    // keep the order of the walk. At 1000 s the document's row precedes the component row; one
    // tick later the component row comes first, since it keeps its start of 1000 s whatever the
    // window. Ends are exclusive: at 1063 s the second marker is gone, one tick earlier it is
    // still there.
    const Case cases[] = {
        {0,
         U,
         {BaseRow(doc2, 0, U), component, M1(Sec(1000), Sec(54)), M2(Sec(1045), Sec(18)),
          M3(Sec(1054), Sec(5946))}},
        // Doc1 starts where the window ends: not visited.
        {0, Sec(1000), {BaseRow(doc2, 0, Sec(1000))}},
        {0, Sec(1000) + 1, {BaseRow(doc2, 0, Sec(1000) + 1), component, M1(Sec(1000), 1)}},
        {Sec(1000) - 1, 0, {Instant(Sec(1000) - 1)}},
        {Sec(1000), 0, {Instant(Sec(1000)), component, M1(Sec(1000), 1)}},
        {Sec(1000) + 1, 0, {component, Instant(Sec(1000) + 1), M1(Sec(1000) + 1, 1)}},
        {Sec(1045) - 1, 0, {component, Instant(Sec(1045) - 1), M1(Sec(1045) - 1, 1)}},
        {Sec(1045), 0, {component, Instant(Sec(1045)), M1(Sec(1045), 1), M2(Sec(1045), 1)}},
        {Sec(1045) + 1,
         0,
         {component, Instant(Sec(1045) + 1), M1(Sec(1045) + 1, 1), M2(Sec(1045) + 1, 1)}},
        {Sec(1063) - 1,
         0,
         {component, Instant(Sec(1063) - 1), M2(Sec(1063) - 1, 1), M3(Sec(1063) - 1, 1)}},
        {Sec(1063), 0, {component, Instant(Sec(1063)), M3(Sec(1063), 1)}},
        {Sec(1063) + 1, 0, {component, Instant(Sec(1063) + 1), M3(Sec(1063) + 1, 1)}},
        {Sec(1000),
         Sec(6000),
         {BaseRow(doc2, Sec(1000), Sec(6000)), component, M1(Sec(1000), Sec(54)),
          M2(Sec(1045), Sec(18)), M3(Sec(1054), Sec(5946))}},
        {Sec(7000) - 1, U, {component, BaseRow(doc2, Sec(7000) - 1, U), M3(Sec(7000) - 1, 1)}},
        // Doc1 ends where the window starts: not visited.
        {Sec(7000), U, {BaseRow(doc2, Sec(7000), U)}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message()
                     << "window " << testCase.start << " for " << testCase.duration);
        EXPECT_EQ(Collect(fixture.doc2Meta, 0x2F, testCase.start, testCase.duration),
                  testCase.expected);
    }
}

// Doc17 to Doc21 each hold one marker; each uses the one before over its whole length, with
// the markers of Doc18 (in Doc19) and of Doc20 (in Doc21) masked.
struct MaskingChain {
    std::vector<SXMPMeta> metas; // Doc17 first

    MaskingChain() {
        for (int number = 17; number <= 21; ++number) {
            SXMPMeta meta;
            XMPDocOpsTemporal doc;
            doc.NewXMP(&meta, "Doc-mimeType", 0);
            XMPTrack track("exampleTrackName", kTickRate, 1);
            const std::string name = "exampleMarkerName_Doc" + std::to_string(number);
            // The marker of each document starts at its number in seconds, and the placements
            // below shift nothing. The collection is ordered by start, so the names come out from
            // 17 upwards although the walk begins at the top document.
            track.AddMarker(ExampleMarker(name.c_str(), Sec(number), Sec(6)));
            doc.AddTrack("exampleTrackName", track);
            // Doc17 has nothing to place, and metas is still empty then, so back() must not be
            // called.
            if (number > 17) {
                const bool mask = number == 19 || number == 21;
                doc.AddIngredientXMPTemporal(metas.back(), 0, 15, 1, U, 15, 1, 0, 15, 1, U, 15, 1,
                                             "exampleFilePath", "exampleFileModTime", "linear",
                                             mask, false);
            }
            doc.PrepareForSave("Doc-mimeType");
            // Added only after the save, so that the next round places the finished document,
            // together with the ingredients it already holds.
            metas.push_back(meta);
        }
    }

    // The number must be from 17 to 21, as the index is not checked; 21 gives index 4. The
    // reference is valid only as long as the chain lives.
    const SXMPMeta& Doc(int number) const { return metas[static_cast<std::size_t>(number - 17)]; }
};

struct NamesAndReports {
    std::vector<std::string> markers;
    int componentReports = 0;
};

NamesAndReports Gathered(const SXMPMeta& meta, std::uint8_t flags) {
    NamesAndReports gathered;
    for (const Row& row : Collect(meta, flags, 0, U)) {
        // The reports are told apart by name alone, so a marker in these documents must not be
        // called "ComponentMetadata" or "Base Document".
        if (row.name == "ComponentMetadata") {
            ++gathered.componentReports;
        } else if (row.name != "Base Document") {
            gathered.markers.push_back(row.name);
        }
    }
    return gathered;
}

TEST(ComposedDocuments, MaskingChainHidesMaskedIngredientsAndAllBelowThem) {
    const MaskingChain chain;
    auto Names = [](std::initializer_list<int> numbers) {
        std::vector<std::string> names;
        for (int number : numbers) {
            names.push_back("exampleMarkerName_Doc" + std::to_string(number));
        }
        return names;
    };
    struct Case {
        int doc;
        std::uint8_t flags;
        std::vector<std::string> markers;
        int componentReports;
    };
    // Masking hides markers but not the reports on the documents, so the component count is the
    // document's number less 17 under both flags. In Doc20 the mask on Doc18 also hides Doc17
    // below it. In Doc21 the mask on Doc20 hides everything from 20 down to 17, although Doc20
    // places Doc19 unmasked.
    const Case cases[] = {
        {20, 0x3F, Names({17, 18, 19, 20}), 3},
        {20, 0x2F, Names({19, 20}), 3},
        {21, 0x3F, Names({17, 18, 19, 20, 21}), 4},
        {21, 0x2F, Names({21}), 4},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Doc" << testCase.doc << " flags 0x" << std::hex << int(testCase.flags));
        const NamesAndReports gathered = Gathered(chain.Doc(testCase.doc), testCase.flags);
        EXPECT_EQ(gathered.markers, testCase.markers);
        EXPECT_EQ(gathered.componentReports, testCase.componentReports);
    }
}

SXMPMeta ThroughText(const SXMPMeta& meta) {
    std::string rdf;
    meta.SerializeToString(&rdf, kXMP_OmitPacketWrapper | kXMP_UseCompactFormat);
    SXMPMeta parsed;
    parsed.ParseFromBuffer(rdf.data(), rdf.size());
    return parsed;
}

TEST(ComposedDocuments, CollectingAParsedPacketGivesTheSameCollection) {
    const Doc2Fixture doc2;
    const MaskingChain chain;
    struct Case {
        const SXMPMeta* meta;
        std::uint8_t flags;
        std::int64_t start;
        std::int64_t duration;
        const char* note;
    };
    // The cases point into the two fixtures above, which must therefore outlive the loop.
    const Case cases[] = {
        {&doc2.doc2Meta, 0x2F, 0, U, "Doc2, whole"},
        {&doc2.doc2Meta, 0x2F, Sec(1045), 0, "Doc2, an instant"},
        {&chain.Doc(21), 0x3F, 0, U, "Doc21, masks ignored"},
        {&chain.Doc(21), 0x2F, 0, U, "Doc21, masked"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.note);
        const XMPTemporalMetadataCollector fromMemory(testCase.flags, *testCase.meta,
                                                      testCase.start, testCase.duration);
        // The parsed metadata is a temporary that is gone after this statement, so everything
        // compared below has to come from the collector itself.
        const XMPTemporalMetadataCollector fromText(testCase.flags, ThroughText(*testCase.meta),
                                                    testCase.start, testCase.duration);
        const auto& expected = fromMemory.GetXMPTemporalMetadataInfoCollection();
        const auto& got = fromText.GetXMPTemporalMetadataInfoCollection();
        ExpectProvenanceAgrees(*testCase.meta, testCase.flags, testCase.start, testCase.duration,
                               expected);
        // Keeps the comparison from passing on collections with nothing nested in them. The
        // smallest case, the instant at 1045 s, gives four rows: document, component and two
        // markers.
        EXPECT_GT(expected.size(), 1u);
        EXPECT_EQ(Rows(got), Rows(expected));
        // The texts and rates that Rows leaves out.
        for (auto e = expected.begin(), g = got.begin(); e != expected.end() && g != got.end();
             ++e, ++g) {
            // Relies on the enumerators from the name to the component instance ID being
            // consecutive. A field added after the last one is compared only if this bound moves
            // with it.
            for (int field = XMPTemporalMetadataInfo::kInfoField_Name;
                 field <= XMPTemporalMetadataInfo::kInfoField_ComponentMetadataInstanceId;
                 ++field) {
                const auto which = static_cast<XMPTemporalMetadataInfo::_infoFieldEnum>(field);
                // Compares the characters, since the two pointers belong to different collections
                // and would differ even for equal texts.
                EXPECT_STREQ(g->second.GetMarkerFieldPtr(which),
                             e->second.GetMarkerFieldPtr(which));
            }
            EXPECT_EQ(g->second.GetStartTimeFrameRateNumerator(),
                      e->second.GetStartTimeFrameRateNumerator());
            EXPECT_EQ(g->second.GetDurationFrameRateNumerator(),
                      e->second.GetDurationFrameRateNumerator());
            EXPECT_EQ(g->second.GetCuePointParamList().size(),
                      e->second.GetCuePointParamList().size());
        }
    }
}

} // namespace
} // namespace orvtemporalxmp::collector_fixture
