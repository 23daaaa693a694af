/*
 * Wraps one SQLite connection. prepare() compiles a statement and binds every argument as text or
 * NULL. exec(), query() and scalar() step that statement, and the Statement handle finalizes it
 * even when they throw. Failures surface as SqlError carrying SQLite's message, and script() runs
 * several parameterless statements through sqlite3_exec.
 */
#include "SqliteDb.h"

#include <sqlite3.h>

#include <memory>

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement prepare(sqlite3* db, const std::string& sql, const std::vector<SqliteDb::Value>& args) {
    sqlite3_stmt* raw = nullptr;
    // Only the first statement in sql is compiled; any text after it is ignored.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw SqlError(sqlite3_errmsg(db));
    Statement stmt(raw, sqlite3_finalize);
    for (size_t i = 0; i < args.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        // Parameters are 1-based. SQLITE_TRANSIENT makes SQLite copy the text, so args need not
        // outlive the call.
        const int rc = args[i] ? sqlite3_bind_text(raw, index, args[i]->data(), static_cast<int>(args[i]->size()),
                                                   SQLITE_TRANSIENT)
                               : sqlite3_bind_null(raw, index);
        if (rc != SQLITE_OK) throw SqlError(sqlite3_errmsg(db));
    }
    return stmt;
}

}  // namespace

SqliteDb::SqliteDb(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open may still return a handle that holds the error message and must be closed.
        // A null handle means there was no memory for one.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqlError("cannot open " + path + ": " + message);
    }
    // A locked database is retried for up to 2000 ms before a statement fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 2000);
}

SqliteDb::~SqliteDb() {
    sqlite3_close(db_);
}

void SqliteDb::exec(const std::string& sql, const std::vector<Value>& args) {
    Statement stmt = prepare(db_, sql, args);
    int rc;
    // Any rows the statement returns are stepped past, so it runs to completion.
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) throw SqlError(sqlite3_errmsg(db_));
}

std::vector<SqliteDb::Row> SqliteDb::query(const std::string& sql, const std::vector<Value>& args) {
    Statement stmt = prepare(db_, sql, args);
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        Row row;
        const int columns = sqlite3_column_count(stmt.get());
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt.get(), c) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), c));
                // Numbers come back in their text form. The length is read after
                // sqlite3_column_text, so it counts that text, and embedded NUL bytes are kept.
                row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), c))));
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) throw SqlError(sqlite3_errmsg(db_));
    return rows;
}

SqliteDb::Value SqliteDb::scalar(const std::string& sql, const std::vector<Value>& args) {
    auto rows = query(sql, args);
    // No row and a NULL first column both give nullopt.
    if (rows.empty() || rows.front().empty()) return std::nullopt;
    return rows.front().front();
}

void SqliteDb::script(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqlError(message);
    }
}

int SqliteDb::changes() const {
    return sqlite3_changes(db_);
}
