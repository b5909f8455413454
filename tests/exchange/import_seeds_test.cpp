// The seeds of the import fuzz target reach what they are for: each is a file of its format
// that imports, so that the fuzzer starts from inputs past the readers' first checks.
#include "exchange/import_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace orvtemporalxmp {
namespace {

namespace fs = std::filesystem;

const fs::path kSeeds =
    fs::path(ORVTEMPORALXMP_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "corpus" / "fuzz_import";

// As the target reads its first byte: the format in the low three bits.
constexpr XMPImportFormat kFormats[] = {
    XMPImportFormat::Transcript,     XMPImportFormat::WebVTT,
    XMPImportFormat::WebVTTChapters, XMPImportFormat::Srt,
    XMPImportFormat::FFMetadata,     XMPImportFormat::PodcastChapters,
    XMPImportFormat::OpenTimelineIO, XMPImportFormat::WebVTT,
};

TEST(ImportSeeds, EverySeedImportsMarkers) {
    std::set<int> formats;
    for (const auto& entry : fs::directory_iterator(kSeeds)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty());
        const int format = static_cast<unsigned char>(bytes[0]) & 7;
        formats.insert(static_cast<int>(kFormats[format]));
        const XMPImportResult result = test::Import(bytes.substr(1), kFormats[format]);
        ASSERT_FALSE(result.tracks.empty());
        EXPECT_FALSE(result.tracks[0].GetMarkers().empty());
    }
    EXPECT_EQ(formats.size(), 7u) << "a format without a seed";
}

} // namespace
} // namespace orvtemporalxmp
