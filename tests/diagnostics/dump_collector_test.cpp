/*
 * Pins the text a metadata collector prints, once for a saved document with two markers and once
 * for an empty metadata object. The document is written into the XMP first, the collector then
 * reads it from there, and the captured output is compared.
 */
#include "support/capture_stdout.h"
#include "support/golden_file.h"
#include "support/mask.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_metadata_collector.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_meta.h>

#include <gtest/gtest.h>

namespace orvtemporalxmp::test {
namespace {

// The assertion in SetUp makes a failed Initialize skip the test body. The SXMPMeta objects local
// to a body are destroyed before TearDown calls Terminate.
class DumpCollector : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SXMPMeta::Initialize()); }
    void TearDown() override { SXMPMeta::Terminate(); }
};

TEST_F(DumpCollector, EntriesPrintInKeyOrderWithTheirKeysInTicksAndSeconds) {
    // A marker at 0 shares its key with the "Base Document" report and comes after it; the
    // open-ended report duration carries the suffix.
    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/mp4");
    XMPTrack track("Chapters", "Chapter", 25, 1);
    // Added before the marker at 0, so that key order and insertion order differ.
    track.AddMarker(XMPTemporalMetadataInfo("Late", "", 2 * kTicksPerSecond, 25, 1, kTicksPerSecond,
                                            25, 1, "Cue", "", "", "", {XMPCuePointParam("k", "v")},
                                            "", ""));
    track.AddMarker(XMPTemporalMetadataInfo("Start", "c", 0, 25, 1, 0, 25, 1, "Chapter", "", "", "",
                                            {}, "", ""));
    doc.AddTrack("Chapters", track);
    // The collector is handed meta, not doc, so the track has to be written there first.
    doc.PrepareForSave("video/mp4");

    const XMPTemporalMetadataCollector collector(meta, 0, TIME_UNSPECIFIED);
    ExpectMatchesGolden("collector_dump.txt",
                        MaskVolatile(CaptureStdout([&] { collector.debug_Dump(); })));
}

TEST_F(DumpCollector, EmptyCollectionPrintsOnlyItsFrame) {
    const SXMPMeta meta;
    // With 0x00 as the first argument, the empty object yields no entry, not even a "Base
    // Document" report.
    const XMPTemporalMetadataCollector collector(0x00, meta, 0, TIME_UNSPECIFIED);
    EXPECT_EQ(CaptureStdout([&] { collector.debug_Dump(); }),
              "[DEBUG orvtemporalxmp::XMPTemporalMetadataCollector::debug_Dump()] Entering\n"
              "[DEBUG orvtemporalxmp::XMPTemporalMetadataCollector::debug_Dump()] Exiting\n\n");
}

} // namespace
} // namespace orvtemporalxmp::test
