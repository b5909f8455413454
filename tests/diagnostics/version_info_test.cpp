/*
 * Checks that the version the library reports at run time is the one in the header this test was
 * compiled with, as numbers and as text.
 */
#include <orvtemporalxmp/version.h>

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp {
namespace {

TEST(VersionInfo, LibraryAndHeadersAgree) {
    const XMPVersionInfo info = GetVersionInfo();
    EXPECT_EQ(info.majorVersion, ORVTEMPORALXMP_VERSION_MAJOR);
    EXPECT_EQ(info.minorVersion, ORVTEMPORALXMP_VERSION_MINOR);
    EXPECT_EQ(info.patchVersion, ORVTEMPORALXMP_VERSION_PATCH);
    ASSERT_NE(info.text, nullptr);
    EXPECT_STREQ(info.text, ORVTEMPORALXMP_VERSION_STRING);
    EXPECT_EQ(std::string(info.text), std::to_string(info.majorVersion) + "." +
                                          std::to_string(info.minorVersion) + "." +
                                          std::to_string(info.patchVersion));
    // Minor and patch take two decimal digits each, so 1.2.3 would be 10203.
    EXPECT_EQ(ORVTEMPORALXMP_VERSION,
              info.majorVersion * 10000 + info.minorVersion * 100 + info.patchVersion);
}

} // namespace
} // namespace orvtemporalxmp
