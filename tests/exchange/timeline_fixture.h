// The example composition collected with its provenance, for the tests of the timeline picture
// and page.
#ifndef ORVTEMPORALXMP_TESTS_EXCHANGE_TIMELINE_FIXTURE_H
#define ORVTEMPORALXMP_TESTS_EXCHANGE_TIMELINE_FIXTURE_H

#include <orvtemporalxmp/provenance.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/timeline.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace orvtemporalxmp::test {

constexpr std::uint8_t kCollectAll = kCollect_BaseDocumentReport | kCollect_ComponentReports |
                                     kCollect_BaseMarkers | kCollect_IngredientMarkers;

// Only the first packet of the example is parsed, and front() needs the list to hold at least one
// file. The defaults ask for all four kinds of report and marker, from time 0 with no stated
// duration.
inline XMPProvenanceCollection CollectExample(std::uint8_t flags = kCollectAll,
                                              std::int64_t start = 0,
                                              std::int64_t duration = TIME_UNSPECIFIED) {
    const std::vector<XMPExampleFile> files = BuildExampleComposition();
    SXMPMeta meta;
    meta.ParseFromBuffer(files.front().packet.data(), files.front().packet.size());
    return CollectWithProvenance(flags, meta, start, duration);
}

// GoogleTest builds a new fixture for each test, so SXMPMeta is initialized and terminated around
// every one. CollectExample creates an SXMPMeta, so tests that call it belong on this class.
class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override { SXMPMeta::Initialize(); }
    void TearDown() override { SXMPMeta::Terminate(); }
};

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_EXCHANGE_TIMELINE_FIXTURE_H
