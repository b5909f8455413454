/*
 * Remembers what each parameter of one statement last received and skips the SQLite call when an
 * integer, a NULL or an empty text comes again. This holds only while every binding goes through
 * this object.
 */
#include "statement_bindings.h"

#include <sqlite3.h>

namespace temporal_xmp {

// Every entry starts as Unknown, so the first value given to a parameter is bound whatever it is.
StatementBindings::StatementBindings(sqlite3_stmt* statement)
    : m_statement(statement),
      m_bound(static_cast<std::size_t>(sqlite3_bind_parameter_count(statement))) {}

void StatementBindings::Integer(int index, std::int64_t value) {
    Bound& bound = m_bound[static_cast<std::size_t>(index - 1)];
    // The kind must be compared too: a NULL is recorded with integer 0, so a following Integer 0
    // would otherwise be skipped and the parameter stay NULL.
    if (bound.kind != Kind::Integer || bound.integer != value) {
        sqlite3_bind_int64(m_statement, index, value);
        bound = Bound{Kind::Integer, value};
    }
}

void StatementBindings::Null(int index) {
    Bound& bound = m_bound[static_cast<std::size_t>(index - 1)];
    if (bound.kind != Kind::Null) {
        sqlite3_bind_null(m_statement, index);
        bound = Bound{Kind::Null, 0};
    }
}

void StatementBindings::Text(int index, const char* text, std::size_t length) {
    Bound& bound = m_bound[static_cast<std::size_t>(index - 1)];
    if (length == 0) {
        // A text of no bytes, never NULL; bound from a literal, it outlives every run.
        if (bound.kind != Kind::EmptyText) {
            sqlite3_bind_text(m_statement, index, "", 0, SQLITE_STATIC);
            bound = Bound{Kind::EmptyText, 0};
        }
        return;
    }
    sqlite3_bind_text(m_statement, index, text, static_cast<int>(length), SQLITE_STATIC);
    // Unknown equals no kind the other calls look for, so whatever follows this text is bound
    // anew.
    bound = Bound{Kind::Unknown, 0};
}

} // namespace temporal_xmp
