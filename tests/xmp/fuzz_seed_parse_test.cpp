// The fuzz seeds that are packets must be packets the reader takes: a seed refused at the parse
// never reaches the code its target is there to reach, and nothing else would notice. Seeds made
// to be refused (for the reader's own error paths) are named, and must stay refused.
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpora = fs::path(ORVTEMPORALXMP_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "corpus";

struct PacketCorpus {
    const char* target;
    std::set<std::string> refusedOnPurpose;
};

// Every target that hands its input to the packet reader.
const PacketCorpus kPacketCorpora[] = {
    {"fuzz_document_walk", {}},
    {"fuzz_packet_parse",
     {"doctype.xml", "partial_character_at_end", "stray_text_then_invalid_byte",
      "text_split_by_pieces"}},
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FuzzSeeds, EveryPacketSeedGetsPastTheParseUnlessMadeToBeRefused) {
    for (const PacketCorpus& corpus : kPacketCorpora) {
        const fs::path directory = kCorpora / corpus.target;
        ASSERT_TRUE(fs::is_directory(directory)) << directory;
        std::vector<fs::path> seeds;
        for (const auto& entry : fs::directory_iterator(directory)) {
            seeds.push_back(entry.path());
        }
        std::sort(seeds.begin(), seeds.end());
        EXPECT_FALSE(seeds.empty()) << directory;
        std::set<std::string> refused;
        for (const fs::path& seed : seeds) {
            const std::string bytes = ReadFile(seed);
            SXMPMeta meta;
            try {
                meta.ParseFromBuffer(bytes.data(), bytes.size());
                EXPECT_EQ(corpus.refusedOnPurpose.count(seed.filename().string()), 0u)
                    << seed << " is meant to be refused but parses";
            } catch (const XMP_Error& error) {
                refused.insert(seed.filename().string());
                EXPECT_EQ(corpus.refusedOnPurpose.count(seed.filename().string()), 1u)
                    << seed << ": " << error.GetErrMsg();
            }
        }
        // A seed named above that was renamed or removed would hide a change of intent.
        EXPECT_EQ(refused, corpus.refusedOnPurpose) << corpus.target;
    }
}

} // namespace
} // namespace orvtemporalxmp
