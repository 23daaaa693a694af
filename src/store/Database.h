#pragma once
// The per-account database: Documents/<account>book.sqlite for the stored account. Every use opens the file,
// runs one block synchronously on a serialising queue and closes it; no handle is kept between uses. Statements
// bind their values as parameters. Writers on several threads wait for each other (busy timeout) instead of failing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// A bound value: a text, or NULL.
using SqlValue = std::optional<std::string>;
// One result row: column name -> text (NULL as nothing).
using Row = std::map<std::string, std::optional<std::string>>;

class Database {
public:
    explicit Database(sqlite3* db) : db_(db) {}
    // Runs one statement with its "?" parameters bound in order; false (and a diagnostic line) on failure.
    bool executeUpdate(const std::string& sql, const std::vector<SqlValue>& args = {});
    // Runs a query; every row, in the order SQLite returns them.
    std::vector<Row> executeQuery(const std::string& sql, const std::vector<SqlValue>& args = {});
    std::int64_t lastInsertRowId() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_;
};

// One update statement prepared once and run many times, for writers of many rows.
class PreparedUpdate {
public:
    PreparedUpdate(Database& db, const std::string& sql);
    ~PreparedUpdate();
    PreparedUpdate(const PreparedUpdate&) = delete;
    PreparedUpdate& operator=(const PreparedUpdate&) = delete;
    // Runs the statement with its "?" parameters bound in order; false (and a diagnostic line) on failure.
    bool run(std::initializer_list<std::string_view> args);

private:
    sqlite3* db_;
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The database file of the stored account.
std::filesystem::path databasePath();

// Opens the stored account's database, runs `block`, closes it. False when the file could not be opened.
bool inDatabase(const std::function<void(Database&)>& block);
// The same for the database file at `path`.
bool inDatabase(const std::filesystem::path& path, const std::function<void(Database&)>& block);

// The statements every writer and reader shares.
inline constexpr const char* kCreateBook =
    "create table if not exists t_book (id integer primary key, name text unique, number text unique)";
inline constexpr const char* kCreateRecords =
    "create table if not exists t_records (id integer primary key, name text, number text, callState text,"
    "startTime text,duration text,operator text,stype text,code text)";
inline constexpr const char* kInsertBook = "insert into t_book (name, number) values (?,?)";
inline constexpr const char* kDropBook = "DROP TABLE IF EXISTS t_book";

}  // namespace store
