// A statement's parameters bound only when they change must still store every row as given:
// a value that changes, and a kind that changes under the same number (0 and NULL, an empty
// text and NULL).
#include "statement_bindings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace orvtemporalxmp::test {
namespace {

// A cell as the test gives it: a number, a text, or NULL (neither).
struct Cell {
    std::optional<std::int64_t> integer;
    std::optional<std::string> text;
};

Cell Number(std::int64_t value) {
    return {value, std::nullopt};
}
Cell Text(std::string value) {
    return {std::nullopt, std::move(value)};
}
Cell Null() {
    return {};
}

// As SQLite reads it back: its type and value, so that 0, '' and NULL stay apart.
std::string Shown(const Cell& cell) {
    if (cell.integer) {
        return "integer " + std::to_string(*cell.integer);
    }
    return cell.text ? "text '" + *cell.text + "'" : "null";
}

class StatementBindingsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_db, "CREATE TABLE t (n INTEGER PRIMARY KEY, a, b)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_prepare_v2(m_db, "INSERT INTO t (a, b) VALUES (?1, ?2)", -1, &m_insert,
                                     nullptr),
                  SQLITE_OK);
    }
    void TearDown() override {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }

    // Binds the cell; a text is bound from `room`, which holds it until the next cell.
    static void Bind(temporal_xmp::StatementBindings& bindings, int index, const Cell& cell,
                     std::string& room) {
        if (cell.integer) {
            bindings.Integer(index, *cell.integer);
        } else if (cell.text) {
            room = *cell.text;
            bindings.Text(index, room.data(), room.size());
        } else {
            bindings.Null(index);
        }
    }

    std::vector<std::string> Stored() {
        std::vector<std::string> rows;
        sqlite3_stmt* select = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, "SELECT typeof(a), a, typeof(b), b FROM t ORDER BY n",
                                     -1, &select, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::string row;
            for (int column : {0, 2}) {
                const std::string type =
                    reinterpret_cast<const char*>(sqlite3_column_text(select, column));
                const unsigned char* value = sqlite3_column_text(select, column + 1);
                const std::string text = value ? reinterpret_cast<const char*>(value) : "";
                row += (row.empty() ? "" : ", ") + (type == "integer" ? "integer " + text
                                                    : type == "text"  ? "text '" + text + "'"
                                                                      : type);
            }
            rows.push_back(row);
        }
        sqlite3_finalize(select);
        return rows;
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

TEST_F(StatementBindingsTest, EveryRowIsStoredAsGivenWhateverWasBoundBefore) {
    const std::vector<std::vector<Cell>> rows = {
        {Number(7), Text("")},       // first binding of each
        {Number(7), Text("")},       // the same again, not bound again
        {Number(8), Text("")},       // a number that changes
        {Number(0), Null()},         // an empty text becomes NULL
        {Null(), Text("")},          // 0 becomes NULL, NULL an empty text
        {Number(0), Text("word")},   // NULL becomes 0, an empty text a text
        {Number(0), Text("")},       // a text becomes empty
        {Text(""), Number(0)},       // the kinds swap columns
        {Text("x"), Number(-1)},     // an empty text becomes one that is not
        {Number(INT64_MIN), Null()}, // the extremes
        {Number(INT64_MAX), Null()},
    };
    temporal_xmp::StatementBindings bindings(m_insert);
    std::vector<std::string> expected;
    for (const std::vector<Cell>& row : rows) {
        std::string room[2];
        for (int i = 0; i < 2; ++i) {
            Bind(bindings, i + 1, row[static_cast<std::size_t>(i)], room[i]);
        }
        ASSERT_EQ(sqlite3_step(m_insert), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_reset(m_insert);
        expected.push_back(Shown(row[0]) + ", " + Shown(row[1]));
    }
    EXPECT_EQ(Stored(), expected);
}

} // namespace
} // namespace orvtemporalxmp::test
