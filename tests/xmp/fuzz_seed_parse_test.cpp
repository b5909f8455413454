// The fuzz seeds must get past the first reading of their target: a seed refused there never
// reaches the code its target is there to reach, and nothing else would notice. Seeds that are
// packets must be packets the reader takes; seeds made to be refused (for the reader's own
// error paths) are named, and must stay refused. Every corpus has its check, here or beside
// the code its target reads with.
#include "document_program.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

std::vector<fs::path> SeedsOf(const char* target) {
    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(kCorpora / target)) {
        seeds.push_back(entry.path());
    }
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

// Any bytes are a program; a seed must be one that does something before the comparisons every
// program ends with, and the seeds together must take every kind of step.
TEST(FuzzSeeds, EveryDocumentBuildSeedIsAProgramThatBuilds) {
    const std::vector<fs::path> seeds = SeedsOf("fuzz_document_build");
    ASSERT_FALSE(seeds.empty());
    std::set<int> kinds;
    for (const fs::path& seed : seeds) {
        const std::string bytes = ReadFile(seed);
        const fuzz::Program program =
            fuzz::DecodeProgram(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_GT(program.steps.size(), program.documents) << seed << " builds nothing";
        EXPECT_LT(program.steps.size(), fuzz::kMaxSteps + program.documents)
            << seed << " is cut short at the step limit";
        for (std::size_t i = 0; i + program.documents < program.steps.size(); ++i) {
            kinds.insert(static_cast<int>(program.steps[i].kind));
        }
    }
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(fuzz::kStepKinds));
}

// A corpus added without a check would have seeds nothing looks at.
TEST(FuzzSeeds, EveryCorpusHasItsCheck) {
    std::set<std::string> checked = {
        "fuzz_document_build", // above
        "fuzz_media_xmp",      // tests/exchange/media_seeds_test.cpp
        "fuzz_import",         // tests/exchange/import_seeds_test.cpp
        // Any bytes are a time string or a part string: there is nothing to refuse.
        "fuzz_part_string",
        "fuzz_time_strings",
    };
    for (const PacketCorpus& corpus : kPacketCorpora) {
        checked.insert(corpus.target);
    }
    std::set<std::string> corpora;
    for (const auto& entry : fs::directory_iterator(kCorpora)) {
        if (entry.is_directory()) {
            corpora.insert(entry.path().filename().string());
            EXPECT_FALSE(SeedsOf(entry.path().filename().string().c_str()).empty()) << entry.path();
        }
    }
    EXPECT_EQ(corpora, checked);
}

} // namespace
} // namespace orvtemporalxmp
