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

// What one connection has changed in t_book, for phoneBookChanges().
struct BookChangeWatch;

class Database {
public:
    explicit Database(sqlite3* db, BookChangeWatch* watch = nullptr) : db_(db), watch_(watch) {}
    // Runs one statement with its "?" parameters bound in order; false (and a diagnostic line) on failure.
    bool executeUpdate(const std::string& sql, const std::vector<SqlValue>& args = {});
    // Runs a query; every row, in the order SQLite returns them.
    std::vector<Row> executeQuery(const std::string& sql, const std::vector<SqlValue>& args = {});
    std::int64_t lastInsertRowId() const;
    sqlite3* handle() const { return db_; }

private:
    friend class Statement;
    sqlite3* db_;
    BookChangeWatch* watch_;
};

// One statement prepared once and run as often as needed: writers of many rows run it with new values, readers of
// long tables step through its rows without a map per row. Every failure leaves a diagnostic line with the
// statement's text; a statement that could not be prepared fails every use.
class Statement {
public:
    Statement(Database& db, std::string sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs the statement with its "?" parameters bound in order (NULL for nothing); false on failure.
    bool run(const std::vector<SqlValue>& args = {});
    bool run(std::initializer_list<std::string_view> args);
    // Binds `args` in order and calls `row` with this statement on each result row; false on failure.
    template <typename RowFunction>
    bool each(const std::vector<SqlValue>& args, RowFunction row) {
        if (!bind(args)) return false;
        while (step()) row(static_cast<const Statement&>(*this));
        return finished();
    }
    template <typename RowFunction>
    bool each(RowFunction row) {
        return each({}, row);
    }

    // On a result row: the column's index by name (-1 when there is none), its text ("" for NULL or no column),
    // whether it is NULL (or missing), and its integer value (0 for NULL or no column).
    int column(std::string_view name) const;
    int columnCount() const;
    const char* columnName(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;
    std::int64_t integer(int column) const;

private:
    bool bind(const std::vector<SqlValue>& args);
    bool bind(std::initializer_list<std::string_view> args);
    bool step();      // true on a row; false when done or failed
    bool finished();  // whether the last step ended the statement without failure
    bool runBound();

    sqlite3* db_;
    BookChangeWatch* watch_;
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
    int lastStep_ = 0;
};

// How many times a connection of this process has committed a change to the rows of t_book, counted once the
// statement that committed it has returned. A copy of the phone book read while this count stood still is still in
// step with the file as long as it stands still (and the table was neither dropped nor emptied, which changes no row
// one by one).
std::uint64_t phoneBookChanges();

// The database file of the stored account.
std::filesystem::path databasePath();

// Opens the stored account's database, runs `block`, closes it. False when the file could not be opened.
bool inDatabase(const std::function<void(Database&)>& block);
// The same for the database file at `path`.
bool inDatabase(const std::filesystem::path& path, const std::function<void(Database&)>& block);

// The phone book's statements, which every writer and reader shares.
inline constexpr const char* kCreateBook =
    "create table if not exists t_book (id integer primary key, name text unique, number text unique)";
inline constexpr const char* kInsertBook = "insert into t_book (name, number) values (?,?)";
inline constexpr const char* kDropBook = "DROP TABLE IF EXISTS t_book";

}  // namespace store
