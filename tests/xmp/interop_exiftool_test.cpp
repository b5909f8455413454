// ExifTool, an XMP reader and writer that nobody here wrote, against the XMP layer: it must
// find our markers with their names and times, and we must read the packets it writes into
// the values it was given.
#include "support/external_tool.h"

#include <orvtemporalxmp/xmp_meta.h>
#include <orvtemporalxmp/xmp_namespaces.h>
#include <orvtemporalxmp/xmp_types.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>

namespace orvtemporalxmp {
namespace {

// What the packet holds, given to ExifTool as tag assignments. tests/data/exiftool_written.xmp
// is what ExifTool 12.57 wrote for them.
const char* const kExifToolAssignments[] = {
    "-XMP-xmpDM:Tracks=[{TrackName=Chapters,TrackType=Chapter,FrameRate=f25,"
    "Markers=[{Name=Intro,StartTime=0,Duration=250,Comment=first & \"q\"},"
    "{Name=Outro,StartTime=250,CuePointParams=[{Key=scene,Value=1}]}]}]",
    "-XMP-xmpMM:Ingredients=[{InstanceID=xmp.iid:02,FromPart=time:0d100,ToPart=time:100d100,"
    "MaskMarkers=None}]",
    "-XMP-dc:Title-x-default=Harbour",
    "-XMP-dc:Title-de-CH=Hafen",
    "-XMP-dc:Creator=A. Person",
    "-XMP-dc:Creator+=B. Person",
    "-XMP-dc:Subject=sea",
    "-XMP-dc:Description=desc",
};

// The result of GetStructField is dropped on purpose: `value` starts as "<missing>", so a field
// that the call does not fill shows up in the failing comparison as that text rather than as an
// empty string.
std::string Field(const SXMPMeta& meta, const char* ns, const std::string& structPath,
                  const char* fieldNS, const char* name) {
    std::string value = "<missing>";
    meta.GetStructField(ns, structPath.c_str(), fieldNS, name, &value, nullptr);
    return value;
}

// Works like Field for array items. `index` counts from 1, as XMP paths do, and `options` may stay
// null when the caller wants just the text.
std::string Item(const SXMPMeta& meta, const char* ns, const char* array, int index,
                 XMP_OptionBits* options = nullptr) {
    std::string value = "<missing>";
    meta.GetArrayItem(ns, array, index, &value, options);
    return value;
}

// The values of kExifToolAssignments, read back through the API.
void ExpectExifToolValues(const std::string& packet) {
    SXMPMeta meta;
    meta.ParseFromBuffer(packet.data(), packet.size());

    XMP_OptionBits options = 0;
    // ASSERT macros need a function returning void, and they leave just this helper, not the
    // calling test. Both callers therefore make this call their last statement.
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DC, "title", nullptr, &options));
    EXPECT_NE(0u, options & kXMP_PropArrayIsAltText);
    ASSERT_EQ(2, meta.CountArrayItems(kXMP_NS_DC, "title"));
    std::string lang;
    // Item 1 must be the x-default entry and item 2 the de-CH one, so the loop checks the order as
    // well as the texts. The tuples hold C strings, but each comparison has a std::string on its
    // other side and so compares contents.
    for (const auto& [index, language, text] :
         {std::tuple{1, "x-default", "Harbour"}, std::tuple{2, "de-CH", "Hafen"}}) {
        EXPECT_EQ(text, Item(meta, kXMP_NS_DC, "title", index));
        ASSERT_TRUE(meta.GetQualifier(kXMP_NS_DC, ("title[" + std::to_string(index) + "]").c_str(),
                                      kXMP_NS_XML, "lang", &lang, nullptr));
        EXPECT_EQ(language, lang);
    }
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DC, "creator", nullptr, &options));
    EXPECT_NE(0u, options & kXMP_PropArrayIsOrdered);
    // Creator was given with = and then with +=. Finding the second person at index 2 shows that
    // the second assignment appended to the list and did not replace it.
    EXPECT_EQ("B. Person", Item(meta, kXMP_NS_DC, "creator", 2));
    ASSERT_TRUE(meta.GetProperty(kXMP_NS_DC, "subject", nullptr, &options));
    // Masking with both flags and comparing with the array flag alone requires an array that is
    // not ordered. An ordered one would leave both bits set and fail.
    EXPECT_EQ(kXMP_PropValueIsArray, options & (kXMP_PropValueIsArray | kXMP_PropArrayIsOrdered));
    EXPECT_EQ("sea", Item(meta, kXMP_NS_DC, "subject", 1));
    // The assignment named no language, yet the text is read as item 1, because dc:description is
    // an array of language alternatives and not a simple value.
    EXPECT_EQ("desc", Item(meta, kXMP_NS_DC, "description", 1));

    const char* dm = kXMP_NS_DM;
    ASSERT_EQ(1, meta.CountArrayItems(dm, "Tracks"));
    // ExifTool's tag names begin with a capital where the XMP field names do not, so the TrackName
    // of the assignments is looked up as trackName.
    EXPECT_EQ("Chapters", Field(meta, dm, "Tracks[1]", dm, "trackName"));
    EXPECT_EQ("Chapter", Field(meta, dm, "Tracks[1]", dm, "trackType"));
    EXPECT_EQ("f25", Field(meta, dm, "Tracks[1]", dm, "frameRate"));
    // The first step of a path takes its namespace from the argument, while deeper steps need
    // their prefix written out, hence "xmpDM:markers" below "Tracks[1]".
    ASSERT_EQ(2, meta.CountArrayItems(dm, "Tracks[1]/xmpDM:markers"));
    const std::string first = "Tracks[1]/xmpDM:markers[1]";
    EXPECT_EQ("Intro", Field(meta, dm, first, dm, "name"));
    EXPECT_EQ("0", Field(meta, dm, first, dm, "startTime"));
    EXPECT_EQ("250", Field(meta, dm, first, dm, "duration"));
    // The ampersand and the quotes must be escaped in the XML and come back as plain characters.
    EXPECT_EQ("first & \"q\"", Field(meta, dm, first, dm, "comment"));
    const std::string second = "Tracks[1]/xmpDM:markers[2]";
    EXPECT_EQ("Outro", Field(meta, dm, second, dm, "name"));
    // The second marker was given no Duration, so the field must be absent, which is not the same
    // as present and empty.
    EXPECT_FALSE(meta.PropertyExists(dm, (second + "/xmpDM:duration").c_str()));
    EXPECT_EQ("scene", Field(meta, dm, second + "/xmpDM:cuePointParams[1]", dm, "key"));
    EXPECT_EQ("1", Field(meta, dm, second + "/xmpDM:cuePointParams[1]", dm, "value"));

    const char* mm = kXMP_NS_XMP_MM;
    const char* ref = kXMP_NS_XMP_ResourceRef;
    ASSERT_EQ(1, meta.CountArrayItems(mm, "Ingredients"));
    // The array belongs to the xmpMM namespace but the fields of its items belong to the
    // ResourceRef one, so the two arguments differ here, unlike in the track checks.
    EXPECT_EQ("xmp.iid:02", Field(meta, mm, "Ingredients[1]", ref, "instanceID"));
    EXPECT_EQ("time:0d100", Field(meta, mm, "Ingredients[1]", ref, "fromPart"));
    EXPECT_EQ("time:100d100", Field(meta, mm, "Ingredients[1]", ref, "toPart"));
    EXPECT_EQ("None", Field(meta, mm, "Ingredients[1]", ref, "maskMarkers"));
}

// Holds the tests that run the tool. GoogleTest builds a new fixture for each test, so each has
// its own temporary directory, and a skip in SetUp keeps the test body from running. The
// committed-packet test does not use this fixture and so runs without ExifTool.
class ExifTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::ToolAvailable("exiftool")) {
            GTEST_SKIP() << "exiftool (Debian package libimage-exiftool-perl) is not installed";
        }
    }

    // ExifTool's structured reading of a sidecar file.
    nlohmann::json Read(const std::string& packet) {
        const std::string path = m_dir.Write("sidecar.xmp", packet);
        std::string output;
        const int status =
            test::RunCapturingOutput("exiftool -j -struct -G0 " + test::ShellQuoted(path), &output);
        // This has to be an EXPECT, since an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(0, status) << output;
        // With exceptions switched off, text that does not parse gives a discarded value, which is
        // not an array. The branch below then records a failure and returns an empty object, on
        // which the callers' lookups fall back to their defaults.
        const nlohmann::json all = nlohmann::json::parse(output, nullptr, false);
        if (!all.is_array() || all.empty()) {
            ADD_FAILURE() << "exiftool gave no JSON: " << output;
            return nlohmann::json::object();
        }
        // ExifTool prints an array with one object per file, and one file was named.
        return all[0];
    }

    test::TempDir m_dir;
};

TEST(ExifToolPacket, CommittedPacketReadsIntoTheGivenValues) {
    std::ifstream in(std::string(ORVTEMPORALXMP_TEST_DATA_DIR) + "/exiftool_written.xmp",
                     std::ios::binary);
    std::ostringstream packet;
    packet << in.rdbuf();
    // A file that cannot be opened leaves the stream empty, so a wrong data directory stops the
    // test here, before any parsing.
    ASSERT_FALSE(packet.str().empty());
    ExpectExifToolValues(packet.str());
}

TEST_F(ExifTool, WritesPacketsThatReadIntoTheGivenValues) {
    // No source file is named, so ExifTool builds the packet from the assignments alone. Their
    // order matters: Creator= has to come before Creator+=.
    std::string command = "exiftool -q -o " + test::ShellQuoted(m_dir.Path() + "/written.xmp");
    for (const char* assignment : kExifToolAssignments) {
        // Each assignment is quoted by itself, so that its braces, spaces, ampersand and quotes
        // reach ExifTool as one argument.
        command += " " + test::ShellQuoted(assignment);
    }
    std::string output;
    ASSERT_EQ(0, test::RunCapturingOutput(command, &output)) << output;
    ExpectExifToolValues(m_dir.Read("written.xmp"));
}

// ExifTool answers numbers for texts that look like numbers.
std::string Text(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<long long>());
    }
    // A tag that was not found arrives here as a JSON null and becomes the text "null", so the
    // comparison fails with a readable value and nothing throws.
    return value.dump();
}

TEST_F(ExifTool, FindsOurMarkersWithTheirNamesAndTimes) {
    struct Marker {
        const char* name;
        const char* startTime;
        const char* duration;
    };
    // The third start time is one below the largest signed 64-bit number, so it still fits the
    // long long used by Text. Its empty duration means that the field is not written at all.
    const Marker markers[] = {
        {"Intro", "0", "250"},
        {"Verse & <chorus>", "254016000000", "127008000000"},
        {"\xC3\x89t\xC3\xA9 \xE2\x80\x94 fin", "9223372036854775806", ""},
    };
    SXMPMeta meta;
    const char* dm = kXMP_NS_DM;
    meta.AppendArrayItem(dm, "Tracks", kXMP_PropValueIsArray, nullptr, kXMP_PropValueIsStruct);
    meta.SetStructField(dm, "Tracks[1]", dm, "trackName", "Cues");
    meta.SetStructField(dm, "Tracks[1]", dm, "frameRate", "f254016000000");
    for (const Marker& marker : markers) {
        meta.AppendArrayItem(dm, "Tracks[1]/xmpDM:markers", kXMP_PropArrayIsOrdered, nullptr,
                             kXMP_PropValueIsStruct);
        // last() names the item just appended, so the append has to come before the fields are
        // set.
        const char* item = "Tracks[1]/xmpDM:markers[last()]";
        meta.SetStructField(dm, item, dm, "name", marker.name);
        meta.SetStructField(dm, item, dm, "startTime", marker.startTime);
        if (*marker.duration != '\0') {
            meta.SetStructField(dm, item, dm, "duration", marker.duration);
        }
    }
    meta.SetProperty(kXMP_NS_DC, "title", nullptr, kXMP_PropArrayIsAltText);
    meta.AppendArrayItem(kXMP_NS_DC, "title", kXMP_PropArrayIsAltText, "Harbour");
    meta.SetQualifier(kXMP_NS_DC, "title[1]", kXMP_NS_XML, "lang", "x-default");

    // The same tree is written in both forms, since ExifTool must find the same values whether
    // fields are elements or attributes.
    for (const XMP_OptionBits form : {XMP_OptionBits{0}, kXMP_UseCompactFormat}) {
        SCOPED_TRACE(form);
        std::string packet;
        meta.SerializeToString(&packet, form);
        const nlohmann::json read = Read(packet);
        // The -G0 option puts the group before top-level tag names, as in "XMP:Title"; the fields
        // inside a struct carry no such prefix.
        EXPECT_EQ("Harbour", Text(read.value("XMP:Title", nlohmann::json())));
        const nlohmann::json tracks = read.value("XMP:Tracks", nlohmann::json::array());
        ASSERT_EQ(1u, tracks.size()) << read.dump(1);
        EXPECT_EQ("Cues", Text(tracks[0].value("TrackName", nlohmann::json())));
        const nlohmann::json found = tracks[0].value("Markers", nlohmann::json::array());
        // This must stop the test on a mismatch, because the loop below indexes `found` by the
        // positions of `markers`.
        ASSERT_EQ(std::size(markers), found.size()) << read.dump(1);
        for (std::size_t i = 0; i < std::size(markers); ++i) {
            SCOPED_TRACE(markers[i].name);
            EXPECT_EQ(markers[i].name, Text(found[i].value("Name", nlohmann::json())));
            EXPECT_EQ(markers[i].startTime, Text(found[i].value("StartTime", nlohmann::json())));
            if (*markers[i].duration != '\0') {
                EXPECT_EQ(markers[i].duration, Text(found[i].value("Duration", nlohmann::json())));
            } else {
                EXPECT_FALSE(found[i].contains("Duration"));
            }
        }
    }
}

} // namespace
} // namespace orvtemporalxmp
