#pragma once
// A small SQLite connection: statements with "?" parameters bound in order, rows as texts.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

class SqliteDb {
public:
    using Value = std::optional<std::string>;  // a text, or NULL
    using Row = std::vector<Value>;

    // Opens (creating) the file; ":memory:" keeps the data in memory. Throws when it cannot.
    explicit SqliteDb(const std::string& path);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Runs one statement; throws on failure.
    void exec(const std::string& sql, const std::vector<Value>& args = {});
    // Runs a query; every row.
    std::vector<Row> query(const std::string& sql, const std::vector<Value>& args = {});
    // The first column of the first row, if any.
    Value scalar(const std::string& sql, const std::vector<Value>& args = {});
    // Statements separated by ";", without parameters.
    void script(const std::string& sql);
    // Number of rows the last statement changed.
    int changes() const;

private:
    sqlite3* db_ = nullptr;
};

struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
