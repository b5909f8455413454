// A prepared statement's parameters, bound again only when their value changes.
//
// SQLite keeps a statement's parameters from one run to the next. Binding one costs it some
// hundred instructions (the old value is released, the new one checked and stored), which for
// the index's markers made a sixth of the writer's work; many of them repeat from one row to the
// next (the origin, the flag, a duration, the NULL id, an empty comment). A comparison costs
// far less. A text that is not empty is bound again every time: it is bound where it lies, and
// the rows that take turns in a statement's parameters hold their texts in other places.
#ifndef TEMPORAL_XMP_STATEMENT_BINDINGS_H
#define TEMPORAL_XMP_STATEMENT_BINDINGS_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct sqlite3_stmt;

namespace temporal_xmp {

class StatementBindings {
public:
    StatementBindings() = default;
    // Nothing is taken as bound yet. The statement stays the caller's to finalize, and nothing
    // else may bind its parameters or clear them.
    explicit StatementBindings(sqlite3_stmt* statement);

    sqlite3_stmt* Statement() const { return m_statement; }
    // Parameter `index` counts from 1, as SQLite counts them.
    void Integer(int index, std::int64_t value);
    void Null(int index);
    // `text` must stay where it is until the statement has run; an empty one need not.
    void Text(int index, const char* text, std::size_t length);

private:
    enum class Kind : std::uint8_t { Unknown, Integer, Null, EmptyText };
    struct Bound {
        Kind kind = Kind::Unknown;
        std::int64_t integer = 0;
    };
    sqlite3_stmt* m_statement = nullptr;
    std::vector<Bound> m_bound; // [index - 1]
};

} // namespace temporal_xmp

#endif // TEMPORAL_XMP_STATEMENT_BINDINGS_H
