// A large input is mapped; another program cutting it short while it is read must end the
// command with the usual one line naming the file, not with a bare SIGBUS.
#include "mapped_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace orvtemporalxmp::test {
namespace {

std::string LargeFile(const std::string& name) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".xmp");
    std::ofstream(path, std::ios::binary) << std::string(4 << 20, 'x');
    return path.string();
}

TEST(MappedFileDeathTest, CutShortWhileReadReportsTheFileInOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = LargeFile("cut\nshort");
    EXPECT_EXIT(
        {
            const temporal_xmp::MappedFile file(path);
            std::filesystem::resize_file(path, 0);
            volatile unsigned char last = file.data()[file.size() - 1];
            static_cast<void>(last);
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        "^temporal-xmp: [^\n]*cut short-[0-9]+\\.xmp: the file was cut short while it was read\n$");
    std::filesystem::remove(path);
}

TEST(MappedFileTest, AWholeFileReadsAsItIs) {
    const std::string path = LargeFile("whole");
    {
        const temporal_xmp::MappedFile file(path);
        ASSERT_EQ(file.size(), std::size_t{4} << 20);
        EXPECT_EQ(file.data()[file.size() - 1], 'x');
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace orvtemporalxmp::test
