// index and search: a folder of sidecars, media without XMP, a broken packet and a symbolic
// link indexed, found again by the words of nested speech, and kept up to date by later runs.
#include "support/external_tool.h"
#include "tools/tool_fixture.h"
#include "tools/tool_runner.h"

#include <orvtemporalxmp/archive_index.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

namespace fs = std::filesystem;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// kNestedSidecar at archive/nested.xmp and a copy that says other words in Bob's voice at
// archive/sub/other.xmp, beside a file without XMP, a truncated packet and a link out.
struct Archive {
    TempDir dir;
    std::string root = dir.Path() + "/archive";
    std::string index = dir.Path() + "/archive.sqlite";

    Archive() {
        fs::create_directories(root + "/sub");
        dir.Write("archive/nested.xmp", kNestedSidecar);
        WriteOther("goodbye now");
        dir.Write("archive/clip.bin", std::string(64, '\0'));
        dir.Write("archive/broken.xmp", std::string(kNestedSidecar).substr(0, 300));
        fs::create_directory_symlink("/etc", root + "/outside");
    }
    void WriteOther(const std::string& words) {
        dir.Write("archive/sub/other.xmp",
                  Replaced(Replaced(kNestedSidecar, "hello there", words), "'Ann'", "'Bob'"));
    }
    ToolRun Index(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> arguments = {"index", root, "-o", index};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunTool(arguments, dir.Path());
    }
    ToolRun Search(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"search", index});
        return RunTool(arguments, dir.Path());
    }
};

TEST(IndexCommand, IndexesEveryFileAndFindsNestedSpeechOnTheTopTimeline) {
    Archive archive;
    const ToolRun run = archive.Index();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 files indexed (6 markers), 0 unchanged, 1 without XMP, 1 failed, "
                       "0 gone, 1 symbolic links skipped\n");
    EXPECT_NE(run.err.find(archive.root + "/broken.xmp: "), std::string::npos) << run.err;

    const ToolRun hits = archive.Search({"hello"});
    EXPECT_EQ(hits.status, 0) << hits.err;
    const std::vector<std::string> lines = LinesOf(hits.out);
    ASSERT_EQ(lines.size(), 2u) << hits.out;
    EXPECT_EQ(lines[1].find(archive.root + "/nested.xmp"), 0u);
    for (const char* cell : {" 21 ", "00:00:21:00", "Voices", "Ann", "hello there"}) {
        EXPECT_NE(lines[1].find(cell), std::string::npos) << cell << " in " << lines[1];
    }

    // A quote is no query syntax either: it is left out of the word.
    EXPECT_NE(archive.Search({"\"hello"}).out.find("hello there"), std::string::npos);

    const ToolRun json = archive.Search({"GOODBYE now", "--format", "json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"startTicks\": 5334336000000"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"speaker\": \"Bob\""), std::string::npos) << json.out;

    for (const std::vector<std::string>& query :
         std::vector<std::vector<std::string>>{{"hello", "--speaker", "Bob"},
                                               {"hello", "--type", "Chapter"},
                                               {"hello goodbye"},
                                               // Words, not query syntax: "OR" is a word.
                                               {"hello OR goodbye"}}) {
        const ToolRun none = archive.Search(query);
        EXPECT_EQ(none.status, 0) << none.err;
        EXPECT_EQ(none.out, "no markers found\n") << query[0];
    }
}

// An index opened in the test, for what the tool left in it.
class OpenIndex {
public:
    explicit OpenIndex(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << path << ": " << sqlite3_errmsg(m_db);
        }
    }
    ~OpenIndex() { sqlite3_close(m_db); }
    OpenIndex(const OpenIndex&) = delete;
    OpenIndex& operator=(const OpenIndex&) = delete;

    // Every row `sql` answers, one line each, its cells between bars.
    std::string Rows(const std::string& sql) {
        std::string rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return rows;
        }
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                rows += "|" + (text != nullptr ? std::string(reinterpret_cast<const char*>(text))
                                               : std::string("NULL"));
            }
            rows += "\n";
        }
        EXPECT_EQ(step, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        return rows;
    }
    bool Run(const std::string& sql) {
        return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_db = nullptr;
};

TEST(IndexCommand, LaterRunsReadOnlyWhatChangedAndForgetWhatIsGone) {
    Archive archive;
    ASSERT_EQ(archive.Index({"--jobs", "3"}).status, 0);
    const ToolRun again = archive.Index();
    EXPECT_EQ(again.out, "0 files indexed (0 markers), 4 unchanged, 0 without XMP, 0 failed, "
                         "0 gone, 1 symbolic links skipped\n");

    archive.WriteOther("farewell at last");
    fs::remove(archive.root + "/nested.xmp");
    const ToolRun update = archive.Index({"--jobs", "1"});
    EXPECT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(update.out, "1 files indexed (3 markers), 2 unchanged, 0 without XMP, 0 failed, "
                          "1 gone, 1 symbolic links skipped\n");
    EXPECT_EQ(archive.Search({"goodbye"}).out, "no markers found\n");
    EXPECT_EQ(archive.Search({"hello"}).out, "no markers found\n");
    EXPECT_NE(archive.Search({"farewell"}).out.find("sub/other.xmp"), std::string::npos);
    // No track, ingredient or marker is left of the file that is gone or of the changed file's
    // earlier rows.
    OpenIndex index(archive.index);
    EXPECT_EQ(index.Rows("PRAGMA foreign_key_check"), "");
    // Every marker finds its origin in its file (so no marker outlives its file, which no
    // foreign key checks), and no file holds one origin twice.
    EXPECT_EQ(index.Rows("SELECT count(*) FROM markers m LEFT JOIN marker_origins o"
                         " ON o.file_id = m.id >> 32 AND o.position = m.origin"
                         " WHERE o.file_id IS NULL"),
              "|0\n");
    EXPECT_EQ(index.Rows("SELECT count(*) FROM (SELECT DISTINCT file_id, track_name, track_type,"
                         " source_instance_id, source_file_path, nesting_path, depth,"
                         " rate_numerator, rate_denominator FROM marker_origins)"),
              index.Rows("SELECT count(*) FROM marker_origins"));
}

// A sidecar of `count` words at one second each, "word <k>", every seventh of them also
// "needle".
std::string WordsSidecar(int count) {
    std::string text =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
        "xmlns:xmpDM='http://ns.adobe.com/xmp/1.0/DynamicMedia/'><xmpDM:Tracks><rdf:Bag>"
        "<rdf:li rdf:parseType='Resource'><xmpDM:trackName>Words</xmpDM:trackName>"
        "<xmpDM:frameRate>f1</xmpDM:frameRate><xmpDM:markers><rdf:Seq>";
    for (int k = 0; k < count; ++k) {
        text += "<rdf:li xmpDM:name='word " + std::to_string(k) + (k % 7 == 0 ? " needle" : "") +
                "' xmpDM:startTime='" + std::to_string(k) + "'/>";
    }
    return text + "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
                  "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// Markers are written many rows to a statement, across files; every one of them must land with
// its own file, in its order, and in the text index.
TEST(IndexCommand, EveryMarkerOfManyFilesLandsWithItsFileInOrder) {
    TempDir dir;
    fs::create_directories(dir.Path() + "/archive");
    const std::vector<int> counts = {40, 1, 33, 70};
    std::vector<std::string> paths;
    for (std::size_t f = 0; f < counts.size(); ++f) {
        paths.push_back(
            dir.Write("archive/f" + std::to_string(f) + ".xmp", WordsSidecar(counts[f])));
    }
    const std::string index = dir.Path() + "/archive.sqlite";
    const ToolRun run =
        RunTool({"index", dir.Path() + "/archive", "-o", index, "--jobs", "1"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "4 files indexed (144 markers), 0 unchanged, 0 without XMP, 0 failed, "
                       "0 gone, 0 symbolic links skipped\n");

    const ToolRun all = RunTool({"search", index, "word", "--limit", "1000"}, dir.Path());
    EXPECT_EQ(LinesOf(all.out).size(), 1u + 144u) << all.out;

    // The needles in the index's order: file by file, each file's by time.
    const ToolRun needles = RunTool({"search", index, "needle", "--limit", "1000"}, dir.Path());
    std::vector<std::string> expected;
    for (std::size_t f = 0; f < counts.size(); ++f) {
        for (int k = 0; k < counts[f]; k += 7) {
            expected.push_back(paths[f] + " " + std::to_string(k) + " word " + std::to_string(k) +
                               " needle");
        }
    }
    std::vector<std::string> found;
    for (const std::string& line : LinesOf(needles.out)) {
        std::vector<std::string> cells;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            cells.push_back(word);
        }
        if (cells.size() >= 6 && cells[0] != "FILE") {
            // FILE START TIMECODE TRACK, then the text's words
            std::string text = cells[0] + " " + cells[1];
            for (std::size_t i = 4; i < cells.size(); ++i) {
                text += " " + cells[i];
            }
            found.push_back(text);
        }
    }
    EXPECT_EQ(found, expected) << needles.out;
}

// The file of the largest id, read again, takes that id again, and its new markers the ids its
// old ones had: the text index must hold the new words and none of the old.
TEST(IndexCommand, AFileReadAgainUnderItsOldIdsIsFoundByItsNewWordsOnly) {
    TempDir dir;
    fs::create_directories(dir.Path() + "/archive");
    dir.Write("archive/a.xmp", WordsSidecar(3));
    const std::string path = dir.Write("archive/b.xmp", WordsSidecar(8));
    const std::string index = dir.Path() + "/archive.sqlite";
    const std::vector<std::string> run = {"index", dir.Path() + "/archive", "-o", index};
    ASSERT_EQ(RunTool(run, dir.Path()).status, 0);
    dir.Write("archive/b.xmp", Replaced(WordsSidecar(8), "needle", "thread"));
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    const ToolRun again = RunTool(run, dir.Path());
    EXPECT_EQ(again.out.find("1 files indexed (8 markers), 1 unchanged"), 0u) << again.out;

    const ToolRun threads = RunTool({"search", index, "thread"}, dir.Path());
    EXPECT_EQ(LinesOf(threads.out).size(), 1u + 2u) << threads.out; // words 0 and 7
    const ToolRun needles = RunTool({"search", index, "needle"}, dir.Path());
    EXPECT_EQ(LinesOf(needles.out).size(), 1u + 1u) << needles.out; // a.xmp's word 0
    EXPECT_EQ(needles.out.find("b.xmp"), std::string::npos) << needles.out;
    OpenIndex db(index);
    EXPECT_TRUE(db.Run("INSERT INTO marker_text (marker_text) VALUES ('integrity-check')"));
}

// The tool's test knobs for the runs of one test, unset again when it ends.
class TestKnobs {
public:
    TestKnobs(const std::string& batchFiles, const std::string& killAfterFiles) {
        setenv("TEMPORAL_XMP_TEST_INDEX_BATCH_FILES", batchFiles.c_str(), 1);
        setenv("TEMPORAL_XMP_TEST_INDEX_KILL_AFTER_FILES", killAfterFiles.c_str(), 1);
    }
    ~TestKnobs() {
        unsetenv("TEMPORAL_XMP_TEST_INDEX_BATCH_FILES");
        unsetenv("TEMPORAL_XMP_TEST_INDEX_KILL_AFTER_FILES");
    }
};

// Everything an index holds, ids included, and the text index's own check of itself.
std::string Contents(const std::string& index) {
    OpenIndex db(index);
    std::string all = db.Rows("PRAGMA integrity_check");
    EXPECT_TRUE(db.Run("INSERT INTO marker_text (marker_text) VALUES ('integrity-check')"))
        << index;
    for (const char* table : {"files", "tracks", "ingredients", "marker_origins", "markers"}) {
        all += std::string(table) + "\n" + db.Rows(std::string("SELECT * FROM ") + table);
    }
    return all + "text\n" +
           db.Rows("SELECT rowid FROM marker_text WHERE marker_text MATCH 'needle' ORDER BY rowid");
}

// A run killed half-way through a batch keeps the batches it committed, and the next run
// completes the index to what one run that was never cut short makes.
TEST(IndexCommand, ARunKilledHalfWayLeavesAnIndexTheNextRunCompletes) {
    TempDir dir;
    fs::create_directories(dir.Path() + "/archive");
    for (int f = 0; f < 40; ++f) {
        dir.Write("archive/f" + std::to_string(100 + f) + ".xmp", WordsSidecar(1 + f % 9));
    }
    const std::string cut = dir.Path() + "/cut.sqlite";
    const std::string whole = dir.Path() + "/whole.sqlite";
    const std::vector<std::string> index = {"index", dir.Path() + "/archive", "--jobs", "1", "-o"};
    auto into = [&](const std::string& path) {
        std::vector<std::string> arguments = index;
        arguments.push_back(path);
        return RunTool(arguments, dir.Path());
    };
    {
        // Batches of 8 files, killed as the third batch holds 4 of its files.
        const TestKnobs knobs("8", "20");
        std::vector<std::string> arguments = index;
        arguments.push_back(cut);
        const ToolRun killed = BackgroundToolRun(arguments, dir.Path()).Finish();
        EXPECT_EQ(killed.status, -1) << killed.out << killed.err;
        EXPECT_EQ(killed.out, "");
    }
    {
        OpenIndex db(cut);
        EXPECT_EQ(db.Rows("PRAGMA integrity_check"), "|ok\n");
        EXPECT_EQ(db.Rows("SELECT count(*), min(path), max(path) FROM files"),
                  "|16|" + dir.Path() + "/archive/f100.xmp|" + dir.Path() + "/archive/f115.xmp\n");
    }
    const ToolRun completed = into(cut);
    EXPECT_EQ(completed.status, 0) << completed.err;
    EXPECT_EQ(completed.out.find("24 files indexed"), 0u) << completed.out;
    EXPECT_NE(completed.out.find(", 16 unchanged,"), std::string::npos) << completed.out;

    const ToolRun once = into(whole);
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.out.find("40 files indexed"), 0u) << once.out;
    const std::string expected = Contents(whole);
    EXPECT_EQ(expected.rfind("|ok\n", 0), 0u) << expected;
    EXPECT_EQ(Contents(cut), expected);
}

// The walk hands files over folder by folder as it lists them, yet in the order of their paths
// (a folder's files sort by the folder's name and a separator, after "a-z" and "a.xmp"), and
// folders named twice, one inside the other, index each file once; a later run over the inner
// folder alone forgets nothing of the outer one.
TEST(IndexCommand, FoldersAreWalkedInPathOrderAndOverlappingFoldersIndexEachFileOnce) {
    TempDir dir;
    fs::create_directories(dir.Path() + "/archive/a/deeper");
    const std::string root = dir.Path() + "/archive";
    for (const char* name : {"a.xmp", "a-z.xmp", "a/b.xmp", "a/deeper/c.xmp", "a0.xmp"}) {
        dir.Write(std::string("archive/") + name, WordsSidecar(2));
    }
    const std::string index = dir.Path() + "/archive.sqlite";
    const ToolRun run =
        RunTool({"index", root, root + "/a/", "-o", index, "--jobs", "1"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "5 files indexed (10 markers), 0 unchanged, 0 without XMP, 0 failed, "
                       "0 gone, 0 symbolic links skipped\n");
    {
        OpenIndex db(index);
        EXPECT_EQ(db.Rows("SELECT path FROM files ORDER BY id"),
                  "|" + root + "/a-z.xmp\n|" + root + "/a.xmp\n|" + root + "/a/b.xmp\n|" + root +
                      "/a/deeper/c.xmp\n|" + root + "/a0.xmp\n");
    }
    const ToolRun inner = RunTool({"index", root + "/a", "-o", index}, dir.Path());
    EXPECT_EQ(inner.out, "0 files indexed (0 markers), 2 unchanged, 0 without XMP, 0 failed, "
                         "0 gone, 0 symbolic links skipped\n");
}

// A second writer while another one holds the index: one line naming the index and why, and
// the index as it was.
TEST(IndexCommand, AnIndexThatAnotherWriterHoldsFailsInOneLine) {
    Archive archive;
    ASSERT_EQ(archive.Index().status, 0);
    archive.WriteOther("farewell at last");
    OpenIndex other(archive.index);
    ASSERT_TRUE(other.Run("BEGIN IMMEDIATE"));
    const ToolRun run = archive.Index();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.find("temporal-xmp: " + archive.index + ": cannot write the index: "), 0u)
        << run.err;
    ASSERT_TRUE(other.Run("COMMIT"));
    EXPECT_EQ(archive.Search({"farewell"}).out, "no markers found\n");
    EXPECT_NE(archive.Search({"goodbye"}).out.find("sub/other.xmp"), std::string::npos);
}

// An index an earlier version wrote is neither read nor written: one line says so, and the
// file stays as it was.
TEST(IndexCommand, AnIndexOfAnotherVersionFailsInOneLine) {
    Archive archive;
    ASSERT_EQ(archive.Index().status, 0);
    {
        OpenIndex db(archive.index);
        ASSERT_TRUE(db.Run("PRAGMA user_version = 1"));
    }
    const std::string expected = "temporal-xmp: " + archive.index +
                                 ": not an index of this version (schema 1, this tool " +
                                 std::to_string(kArchiveIndexSchemaVersion) + ")\n";
    for (const ToolRun& run : {archive.Index(), archive.Search({"hello"})}) {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, expected);
    }
    OpenIndex db(archive.index);
    EXPECT_EQ(db.Rows("PRAGMA user_version"), "|1\n");
}

TEST(IndexCommand, BadArgumentsAndFilesGiveOneLineAndTheirStatus) {
    Archive archive;
    const std::string notAnIndex = archive.dir.Write("notes.txt", "plain text, not SQLite\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{"index", archive.dir.Path() + "/missing", "-o", archive.index}, 1, "missing"},
        {{"index", archive.root + "/clip.bin", "-o", archive.index}, 1, "not a folder"},
        {{"index", archive.root, "-o", notAnIndex}, 1, "notes.txt"},
        {{"index", archive.root, "-o", archive.index, "--jobs", "0"}, 2, "--jobs"},
        {{"search", archive.dir.Path() + "/missing.sqlite", "x"}, 1, "no such index"},
        {{"search", notAnIndex, "x"}, 1, "notes.txt"},
        {{"search", archive.index, "x", "--format", "xml"}, 2, "--format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const ToolRun run = RunTool(c.arguments, archive.dir.Path());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
    }
    EXPECT_EQ(archive.dir.Read("notes.txt"), "plain text, not SQLite\n");
}

} // namespace
} // namespace orvtemporalxmp::test
