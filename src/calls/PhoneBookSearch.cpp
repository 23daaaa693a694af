#include "calls/PhoneBookSearch.h"

#include "store/Database.h"

namespace calls {

namespace {

// The unique index on `number` is BINARY; only a case-sensitive LIKE can search it instead of scanning the table.
// Digits, "*" and "#" have no case, so the matches are the same.
constexpr const char* kCaseSensitiveLike = "PRAGMA case_sensitive_like=ON";
constexpr const char* kSelectByPrefix = "select * from t_book where number like ?";

}  // namespace

std::vector<SearchModel> searchPhoneBook(const std::string& prefix) {
    std::vector<SearchModel> matches;
    if (prefix.empty()) return matches;
    store::inDatabase([&](store::Database& db) {
        db.executeUpdate(kCaseSensitiveLike);
        for (const store::Row& row : db.executeQuery(kSelectByPrefix, {prefix + "%"})) {
            auto text = [&row](const char* column) {
                auto it = row.find(column);
                return it != row.end() && it->second ? *it->second : std::string();
            };
            matches.push_back(SearchModel{text("name"), text("number")});
        }
    });
    return matches;
}

}  // namespace calls
