// RFC 4180 output: quoting of commas, quotes and line breaks, and Python's csv reader reading it.
#include "exchange/export_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orvtemporalxmp {
namespace {

using test::Marker;
using test::MarkerSpec;
using test::Ms;

// Writes three hand-made markers as CSV and checks the result twice: as exact text, then through
// Python's csv module, which knows nothing of this writer. The samples cover plain values, an
// open-ended duration with commas and quotes, and a reversed nested marker with three kinds of
// line break. Both tests use the same samples, so changing one affects the expectations of both.
XMPProvenanceCollection Sample() {
    XMPIngredientStep step;
    step.instanceID = "iid:b";
    step.filePath = "b, \"the\" clip.mov";
    return {
        Marker({"plain", Ms(1500), Ms(250), "Chapter"}),
        Marker({"a, b", 0, TIME_UNSPECIFIED, "Cue", "", "say \"no\""}),
        Marker({"two\r\nlines\nand\rmore", Ms(2000), -Ms(500), "Speech", "Ann", "", {step}}),
    };
}

TEST(ExportCsv, QuotesWhatNeedsQuoting) {
    const std::string text = test::Export(Sample(), XMPExportFormat::Csv).text;
    // Rows end in CR LF, and the header contains none before its own end, so the first match plus
    // 2 is where the data starts.
    const std::size_t headerEnd = text.find("\r\n") + 2;
    EXPECT_EQ(0u, text.find("form,name,type,markerType,comment,"));
    const std::string rows = text.substr(headerEnd);
    EXPECT_EQ(0u, rows.find("marker,plain,Chapter,,,,,,,,,381024000000,1.5,0,0,"
                            "63504000000,0.25,0,0,381024000000,1.5,63504000000,0.25,linear,"
                            "iid:doc,Track,Chapter,,sample,iid:top,,Track,Chapter,false,0,"
                            "381024000000,63504000000,381024000000,63504000000,\r\n"));
    EXPECT_NE(std::string::npos, rows.find("\r\nmarker,\"a, b\",Cue,,\"say \"\"no\"\"\","));
    // An open-ended duration keeps its sentinel in the ticks column, while the seconds cell after
    // it stays empty.
    EXPECT_NE(std::string::npos, rows.find(",9223372036854775807,,"));
    EXPECT_NE(std::string::npos, rows.find(",\"two\r\nlines\nand\rmore\",Speech,"));
    EXPECT_NE(std::string::npos,
              rows.find(",iid:b,\"b, \"\"the\"\" clip.mov\",Track,Speech,true,1,"));
    // The nesting path is a JSON array inside one cell, so its own quotes are doubled like those
    // of other text.
    EXPECT_NE(std::string::npos, rows.find(",\"[\"\"iid:b\"\"]\"\r\n"));
}

TEST(ExportCsv, PythonsReaderReadsTheSameCells) {
    if (!test::ToolAvailable("python3")) {
        GTEST_SKIP() << "python3 is not installed";
    }
    const test::TempDir dir;
    const std::string path =
        dir.Write("out.csv", test::Export(Sample(), XMPExportFormat::Csv).text);
    std::string output;
    // Opening with newline="" hands the line breaks to the csv module unchanged, and strict=True
    // makes malformed quoting an error. The script stands in single quotes for the shell, so it
    // must not contain one.
    ASSERT_EQ(0, test::RunCapturingOutput(
                     "python3 -c 'import csv, json, sys; "
                     "print(json.dumps(list(csv.DictReader(open(sys.argv[1], newline=\"\", "
                     "encoding=\"utf-8\"), strict=True))))' " +
                         test::ShellQuoted(path),
                     &output));
    const nlohmann::json rows = nlohmann::json::parse(output);
    ASSERT_EQ(3u, rows.size());
    for (const nlohmann::json& row : rows) {
        // DictReader gathers surplus cells under one extra key, so a badly split row would show 41
        // entries.
        EXPECT_EQ(40u, row.size());
    }
    EXPECT_EQ("a, b", rows[1].at("name"));
    EXPECT_EQ("say \"no\"", rows[1].at("comment"));
    EXPECT_EQ("", rows[1].at("clippedDurationSeconds"));
    EXPECT_EQ("two\r\nlines\nand\rmore", rows[2].at("name"));
    EXPECT_EQ("Ann", rows[2].at("speaker"));
    EXPECT_EQ("-0.5", rows[2].at("clippedDurationSeconds"));
    EXPECT_EQ("b, \"the\" clip.mov", rows[2].at("sourceFilePath"));
    EXPECT_EQ(R"(["iid:b"])", rows[2].at("nestingPath"));
}

} // namespace
} // namespace orvtemporalxmp
