#include "calls/dialpad/PhoneBookSearch.h"

#include <sqlite3.h>

#include "platform/Log.h"
#include "store/Database.h"

namespace calls {

namespace {

// The unique index on `number` is BINARY; only a case-sensitive LIKE can search it instead of scanning the table.
// Digits, "*" and "#" have no case, so the matches are the same.
constexpr const char* kCaseSensitiveLike = "PRAGMA case_sensitive_like=ON";
constexpr const char* kSelectByPrefix = "select * from t_book where number like ?";

std::string columnText(sqlite3_stmt* stmt, int column) {
    if (column < 0 || sqlite3_column_type(stmt, column) == SQLITE_NULL) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// Reads the rows straight into matches: a short prefix can match the whole phone book, and building a generic row
// for each of them costs more than the query itself.
std::vector<SearchModel> selectByPrefix(sqlite3* db, const std::string& pattern) {
    std::vector<SearchModel> matches;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kSelectByPrefix, -1, &stmt, nullptr) != SQLITE_OK) {
        platform::log(std::string("数据库查询失败 ") + sqlite3_errmsg(db) + ": " + kSelectByPrefix);
        return matches;
    }
    sqlite3_bind_text(stmt, 1, pattern.data(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
    int nameColumn = -1, numberColumn = -1;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const std::string name = sqlite3_column_name(stmt, c);
        if (name == "name") nameColumn = c;
        if (name == "number") numberColumn = c;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        matches.push_back(SearchModel{columnText(stmt, nameColumn), columnText(stmt, numberColumn)});
    if (rc != SQLITE_DONE) {
        platform::log(std::string("数据库查询失败 ") + sqlite3_errmsg(db) + ": " + kSelectByPrefix);
        matches.clear();
    }
    sqlite3_finalize(stmt);
    return matches;
}

}  // namespace

std::vector<SearchModel> searchPhoneBook(const std::string& prefix) {
    std::vector<SearchModel> matches;
    if (prefix.empty()) return matches;
    store::inDatabase([&](store::Database& db) {
        db.executeUpdate(kCaseSensitiveLike);
        matches = selectByPrefix(db.handle(), prefix + "%");
    });
    return matches;
}

}  // namespace calls
