// The example composition, built with the library itself: what it promises a new user to see
// is in what the collector finds.
#include "exchange/timeline_fixture.h"

#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

using ExampleCompositionTest = TimelineTest;

// Follows the example composition from its written sidecars to the records the collector returns.
// The first test parses each file and counts the pantry. The second collects the composition,
// tallies markers by source file and looks for one instance of each feature. It then collects
// again with masks ignored, to show that the mask alone hid the music. Field turns a null report
// field into an empty string, because building a std::string from null is undefined.
std::string Field(const XMPProvenanceRecord& record,
                  XMPTemporalMetadataInfo::_infoFieldEnum field) {
    const char* text = record.report.GetMarkerFieldPtr(field);
    return text != nullptr ? text : "";
}

TEST_F(ExampleCompositionTest, SidecarsParseAndThePantryIsClipped) {
    const std::vector<XMPExampleFile> files = BuildExampleComposition();
    std::vector<std::string> names;
    for (const XMPExampleFile& file : files) {
        names.push_back(file.name);
        SXMPMeta meta;
        EXPECT_NO_THROW(meta.ParseFromBuffer(file.packet.data(), file.packet.size())) << file.name;
    }
    // The order matters as well as the names: the composition comes first and is read below as
    // files[0].
    EXPECT_EQ(names,
              (std::vector<std::string>{"composition.xmp", "answer-take2.xmp", "outtake.xmp",
                                        "interview.xmp", "drone.xmp", "broll.xmp", "music.xmp"}));
    SXMPMeta composition;
    composition.ParseFromBuffer(files[0].packet.data(), files[0].packet.size());
    // Every source but the outtake, which the part of the interview used does not show.
    EXPECT_EQ(composition.CountArrayItems(kXMP_NS_XMP_MM, "Pantry"), 5);
}

TEST_F(ExampleCompositionTest, CollectorFindsSpeechCuesReversalAndMaskTwoLevelsDeep) {
    const XMPProvenanceCollection collection = CollectExample();
    std::map<std::string, int> bySource;
    std::size_t deepest = 0;
    bool speech = false;
    bool cue = false;
    bool reversed = false;
    for (const XMPProvenanceRecord& record : collection) {
        // Depth is taken before component reports are skipped, so a nested document counts even if
        // none of its markers were collected.
        deepest = std::max(deepest, record.nestingPath.size());
        if (record.isComponent()) {
            continue;
        }
        ++bySource[record.sourceFilePath];
        // All three conditions must hold on the same record; a speaker on one marker and a
        // probability on another would not do.
        if (record.effectiveType == "Speech" &&
            Field(record, XMPTemporalMetadataInfo::kInfoField_Speaker) == "Anna Berg" &&
            !Field(record, XMPTemporalMetadataInfo::kInfoField_Probability).empty()) {
            speech = true;
        }
        if (record.effectiveType == "Cue" && !record.report.GetCuePointParamList().empty()) {
            cue = true;
        }
        reversed = reversed || (record.reversed && record.sourceFilePath == "drone.xmp");
    }
    EXPECT_EQ(deepest, 2u);
    EXPECT_TRUE(speech);
    EXPECT_TRUE(cue);
    EXPECT_TRUE(reversed);
    EXPECT_EQ(bySource.count("music.xmp"), 0u); // masked
    EXPECT_EQ(bySource.count("outtake.xmp"), 0u);
    // Markers of the composition itself have an empty source path, which is their key in the map.
    EXPECT_EQ(bySource[""], 6);                 // four chapters, two cues
    EXPECT_EQ(bySource["answer-take2.xmp"], 1); // its second marker lies past the cut

    const XMPProvenanceCollection unmasked =
        CollectExample(kCollectAll | kCollect_IgnoreMaskMarkers);
    std::size_t beats = 0;
    for (const XMPProvenanceRecord& record : unmasked) {
        // The conjunction binds tighter than the conditional operator, so this adds 1 for each
        // music marker and 0 otherwise.
        beats += record.sourceFilePath == "music.xmp" && !record.isComponent() ? 1 : 0;
    }
    EXPECT_EQ(beats, 15u);
}

} // namespace
} // namespace orvtemporalxmp::test
