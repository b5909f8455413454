// The media fuzz seeds, one small file of each container: each must hold the packet its reader
// is there to find (a seed refused at the door never takes the fuzzer inside the reader), and
// each cut short at any byte, as a file copied in part is, must give an answer, a reason or a
// clear XMP_Error, never a read past the end.
#include "exchange/media_fixture.h"

#include <orvtemporalxmp/media_xmp.h>
#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

namespace fs = std::filesystem;

const fs::path kSeeds =
    fs::path(ORVTEMPORALXMP_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "corpus" / "fuzz_media_xmp";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> Seeds() {
    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(kSeeds)) {
        seeds.push_back(entry.path());
    }
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

// The kind a seed's name promises, by the word before its first underscore or dot.
XMPMediaKind KindOf(const fs::path& seed) {
    static const std::map<std::string, XMPMediaKind> kinds = {
        {"sidecar", XMPMediaKind::Sidecar},  {"bare", XMPMediaKind::Sidecar},
        {"unknown", XMPMediaKind::Unknown},  {"jpeg", XMPMediaKind::JPEG},
        {"png", XMPMediaKind::PNG},          {"mp4", XMPMediaKind::ISOBaseMedia},
        {"mov", XMPMediaKind::ISOBaseMedia}, {"wav", XMPMediaKind::WAV},
        {"rf64", XMPMediaKind::WAV},         {"pdf", XMPMediaKind::PDF},
    };
    const std::string name = seed.filename().string();
    const auto found = kinds.find(name.substr(0, name.find_first_of("_.")));
    EXPECT_NE(kinds.end(), found) << "a seed named for no container: " << name;
    return found == kinds.end() ? XMPMediaKind::Unknown : found->second;
}

TEST(MediaSeeds, EverySeedHoldsAPacketItsReaderFinds) {
    // Made to be refused: it is there for the reason given.
    const std::map<std::string, std::string> refused = {
        {"pdf_compressed.pdf", "is compressed (/Filter /FlateDecode)"},
    };
    const std::vector<fs::path> seeds = Seeds();
    ASSERT_GE(seeds.size(), 10u) << kSeeds;
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.filename().string());
        const std::string bytes = ReadFile(seed);
        XMPPacketLocation location;
        std::string reason;
        const bool found = test::Find(bytes, &location, &reason);
        const auto expected = refused.find(seed.filename().string());
        if (expected != refused.end()) {
            EXPECT_FALSE(found);
            EXPECT_NE(std::string::npos, reason.find(expected->second)) << reason;
            continue;
        }
        ASSERT_TRUE(found) << reason;
        EXPECT_EQ(KindOf(seed), location.kind) << location.description;
        SXMPMeta meta;
        EXPECT_NO_THROW(meta.ParseFromBuffer(location.packet.data(), location.packet.size()));
    }
}

TEST(MediaSeeds, EverySeedCutShortGivesAnAnswer) {
    for (const fs::path& seed : Seeds()) {
        SCOPED_TRACE(seed.filename().string());
        const std::string bytes = ReadFile(seed);
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            // A copy of exactly the prefix, so that the sanitizers see any read past it.
            const std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + length);
            XMPPacketLocation location;
            std::string reason;
            try {
                if (!FindXMPPacket(prefix.data(), prefix.size(), &location, &reason)) {
                    EXPECT_FALSE(reason.empty()) << "cut at " << length;
                }
            } catch (const XMP_Error& error) {
                EXPECT_NE(std::string(), error.GetErrMsg()) << "cut at " << length;
                EXPECT_TRUE(error.GetID() == kXMPErr_BadFileFormat ||
                            error.GetID() == kXMPErr_BadXML || error.GetID() == kXMPErr_BadRDF ||
                            error.GetID() == kXMPErr_BadXMP || error.GetID() == kXMPErr_BadUnicode)
                    << "cut at " << length << ": " << error.GetID() << " " << error.GetErrMsg();
            }
        }
    }
}

} // namespace
} // namespace orvtemporalxmp
