// Long golden texts live in tests/golden/. Setting ORVTEMPORALXMP_UPDATE_GOLDEN=1 rewrites
// them from the current output instead of comparing, for a deliberate change whose diff is
// then reviewed.
#ifndef ORVTEMPORALXMP_TESTS_SUPPORT_GOLDEN_FILE_H
#define ORVTEMPORALXMP_TESTS_SUPPORT_GOLDEN_FILE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace orvtemporalxmp::test {

inline std::string GoldenPath(const std::string& name) {
    return std::string(ORVTEMPORALXMP_TEST_GOLDEN_DIR) + "/" + name;
}

// Compares `actual` with the golden file `name`, or rewrites the file on request.
inline void ExpectMatchesGolden(const std::string& name, const std::string& actual) {
    const char* update = std::getenv("ORVTEMPORALXMP_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(GoldenPath(name), std::ios::binary) << actual;
        return;
    }
    std::ifstream file(GoldenPath(name), std::ios::binary);
    ASSERT_TRUE(file.good()) << "missing golden file " << GoldenPath(name);
    std::ostringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "golden file " << name;
}

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_SUPPORT_GOLDEN_FILE_H
