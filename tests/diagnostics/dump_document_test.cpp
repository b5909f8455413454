/*
 * Pins what a document, an ingredient and a pantry entry print about their internal state. Dumps
 * of a document show its lists as they are cached at that moment, so the calls made before the
 * dump decide what appears. Addresses and generated IDs differ between runs; output compared as a
 * whole therefore goes through MaskVolatile after it is captured, while the tests that search for
 * single passages use the raw text.
 */
#include "support/capture_stdout.h"
#include "support/golden_file.h"
#include "support/mask.h"

#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/ingredient.h>
#include <orvtemporalxmp/pantry_entry.h>
#include <orvtemporalxmp/temporal_types.h>
#include <orvtemporalxmp/track.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp::test {
namespace {

// The bodies build SXMPMeta objects, so the toolkit has to be initialised around them.
class DumpDocument : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SXMPMeta::Initialize()); }
    void TearDown() override { SXMPMeta::Terminate(); }
};

// An unbound document already owns a non-null m_xmpDocOpsPtr, which the mask turns into 0xADDRESS,
// while m_xmpMetaPtr is null. The mask leaves eight zeros alone, so the expected text still tells
// the two apart. The empty line before the closing delimiter of the raw string counts: the dump
// ends with two newlines.
TEST_F(DumpDocument, UnboundDocumentPrintsFlagsAddressesAndEmptyLists) {
    const XMPDocOpsTemporal doc;
    EXPECT_EQ(MaskVolatile(CaptureStdout([&] { doc.debug_Dump(); })),
              R"([DEBUG orvtemporalxmp::XMPDocOpsTemporal::debug_Dump()] Entering
  m_hasTrackDataChanged=      'false'
  m_hasIngredientDataChanged= 'false'
  m_hasPantryDataChanged=     'false'
  m_cachedTrackData=          'false'
  m_cachedIngredientData=     'false'
  m_cachedPantryData=         'false'
  m_xmpDocOpsPtr=             '0xADDRESS'
  m_xmpMetaPtr=               '0x00000000'
  [DEBUG orvtemporalxmp::XMPDocOpsTemporal::debug_DumpTrackList()] Entering
  [DEBUG orvtemporalxmp::XMPDocOpsTemporal::debug_DumpTrackList()] Exiting

  [DEBUG orvtemporalxmp::XMPDocOpsTemporal::debug_DumpIngredientList()] Entering
  [DEBUG orvtemporalxmp::XMPDocOpsTemporal::debug_DumpIngredientList()] Exiting

  [DEBUG orvtemporalxmp::XMPDocOpsTemporal::debug_DumpPantryList()] Entering
  [DEBUG orvtemporalxmp::XMPDocOpsTemporal::debug_DumpPantryList()] Exiting

[DEBUG orvtemporalxmp::XMPDocOpsTemporal::debug_Dump()] Exiting

)");
}

TEST_F(DumpDocument, DumpPrintsTheListsAsCachedWithoutLoadingThem) {
    // The XMP holds a track, but nothing has asked for the list yet.
    SXMPMeta meta;
    XMPDocOpsTemporal writer;
    writer.NewXMP(&meta, "video/mp4");
    writer.AddTrack("t", XMPTrack("t", 25, 1));
    writer.PrepareForSave("video/mp4");

    // A second document object on the same metadata starts with cold caches, whereas the writer
    // has already worked with its track list.
    XMPDocOpsTemporal reader;
    reader.OpenXMP(&meta, "video/mp4");
    const std::string text = CaptureStdout([&] { reader.debug_Dump(); });
    EXPECT_NE(text.find("  m_cachedTrackData=          'false'\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Track[1]"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("  m_xmpMetaPtr=               '0x")), std::string::npos);
    // The m_xmpMetaPtr line is the last one before the first list header, so this pattern can only
    // match a null metadata pointer and not a null m_xmpDocOpsPtr.
    EXPECT_EQ(text.find("'0x00000000'\n  [DEBUG"), std::string::npos)
        << "a bound document prints the address of its metadata object";
}

TEST_F(DumpDocument, DocumentWithAllThreeListsMatchesGolden) {
    // leaf <- mid <- top. Instance IDs are fixed by hand: the pantry prints in ID order, and
    // random IDs would shuffle it.
    SXMPMeta leaf;
    // An instance ID is all that leaf needs to serve as a source; it has no document object of its
    // own.
    leaf.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:aaaa-leaf");
    SXMPMeta mid;
    XMPDocOpsTemporal midDoc;
    midDoc.NewXMP(&mid, "video/mid");
    midDoc.AddIngredientXMPTemporal(leaf, 0, 5 * kTicksPerSecond, 0, 5 * kTicksPerSecond, "", "",
                                    "linear");
    midDoc.PrepareForSave("video/mid");
    // Set after NewXMP and PrepareForSave, and before top takes mid as an ingredient, so that the
    // fixed ID is the one top sees. By ID, aaaa-leaf sorts ahead of bbbb-mid.
    mid.SetProperty(kXMP_NS_XMP_MM, "InstanceID", "xmp.iid:bbbb-mid");

    SXMPMeta meta;
    XMPDocOpsTemporal doc;
    doc.NewXMP(&meta, "video/top");
    XMPTrack track("Chapters", "Chapter", 25, 1);
    // The duration is one frame at 25 frames per second: 254016000000 / 25 = 10160640000 ticks.
    track.AddMarker(XMPTemporalMetadataInfo("Intro", "first", 0, 25, 1, 10160640000, 25, 1,
                                            "Chapter", "", "", "", {}, "", ""));
    doc.AddTrack("Chapters", track);
    doc.AddIngredientXMPTemporal(mid, 10 * kTicksPerSecond, 24, 1, 5 * kTicksPerSecond, 24, 1, 0,
                                 24, 1, TIME_UNSPECIFIED, 24, 1, "mid.mov", "exampleFileModTime",
                                 "linear", true, false);
    // No PrepareForSave is called on doc before this point, so the golden file records the state
    // right after the track and the ingredient were added. A save added here could change the
    // flags and lists that are printed.
    ExpectMatchesGolden("document_dump.txt",
                        MaskVolatile(CaptureStdout([&] { doc.debug_Dump(); })));
}

// The dump splits a part into path, start and duration. For "/path/more/time:1d2" the path ends
// before "/time:", the start is 1 and the duration 2; with no rate given, both count in whole
// seconds, hence 254016000000 and 508032000000 ticks. The constructor takes a long row of strings
// by position, so two swapped arguments would still compile.
TEST_F(DumpDocument, IngredientPrintsBothPartsTakenApart) {
    const XMP_internalIngredient ingredient("key", "xmp.iid:x", "", "", "", "", "", "", "", "",
                                            "/path/more/time:1d2", "/path", "linear", "", "", "",
                                            "", "", "", "", "", "None");
    const std::string text = CaptureStdout([&] { ingredient.debug_Dump(); });
    const char* const blocks[] = {
        "        m_fromPart=              '/path/more/time:1d2'\n"
        "                                    m_fromPart.path:'/path/more'\n"
        "                                    m_fromPart.startTime:'   254016000000'='   "
        "1.000000000000000 secs'\n"
        "                                    m_fromPart.startTimeNumerator:'1'\n"
        "                                    m_fromPart.startTimeDenominator:'1'\n"
        "                                    m_fromPart.duration:'   508032000000'='   "
        "2.000000000000000 secs'\n"
        "                                    m_fromPart.durationNumerator:'1'\n"
        "                                    m_fromPart.durationDenominator:'1'\n"
        "        m_toPart=                '/path'\n",
        // Without a time segment only the duration is open-ended.
        "                                    m_toPart.startTime:'              0'='   "
        "0.000000000000000 secs'\n",
        "                                    m_toPart.duration:'9223372036854775807'='36310201."
        "077313147485256 secs'='TIME_UNSPECIFIED'\n"
        "                                    m_toPart.durationNumerator:'1'\n",
        "        m_maskMarkers=           'None'\n"
        "      [DEBUG orvtemporalxmp::XMP_internalIngredient::debug_Dump()] Exiting\n\n",
    };
    // The blocks are searched for independently, so lines between them may change without failing
    // the test, and their order relative to one another is not checked.
    for (const char* block : blocks) {
        EXPECT_NE(text.find(block), std::string::npos) << block << "\nin\n" << text;
    }
}

// The entry prints where its source metadata lives, not what it contains. Since a null address
// would survive the mask as 0x00000000, the expected 0xADDRESS also shows that the pointer is set.
TEST_F(DumpDocument, PantryEntryPrintsKeyAddressAndIndex) {
    const SXMPMeta meta;
    const XMP_internalPantryEntry entry("xmp.iid:x", meta, 3);
    EXPECT_EQ(MaskVolatile(CaptureStdout([&] { entry.debug_Dump(); })),
              R"(      [DEBUG orvtemporalxmp::XMP_internalPantryEntry::debug_Dump()] Entering
        m_PantryEntryKey=     'xmp.iid:x'
        m_SourceXMPMeta=      '0xADDRESS'
        m_SourcePantryIndex=  '3'
      [DEBUG orvtemporalxmp::XMP_internalPantryEntry::debug_Dump()] Exiting

)");
}

} // namespace
} // namespace orvtemporalxmp::test
