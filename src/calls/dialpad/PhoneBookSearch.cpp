#include "calls/dialpad/PhoneBookSearch.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "store/Database.h"

namespace calls {

namespace {

// The unique index on `number` is BINARY; only a case-sensitive LIKE can search it instead of scanning the table.
// Digits, "*" and "#" have no case, so the matches are the same.
constexpr const char* kCaseSensitiveLike = "PRAGMA case_sensitive_like=ON";
// Counted through the index on `number`, without reading a row.
constexpr const char* kCount = "select count(*) from t_book where number like ?";
constexpr const char* kLastId = "select max(id) from t_book";
// Few matches: all of them, found through the index; they are put back in the order they were written.
constexpr const char* kSelectThroughIndex = "select id, name, number from t_book where number like ?";
// Many matches: the next ones in the order they were written. Walking the table finds them at once where they are
// dense, and needs no sort.
constexpr const char* kSelectNextInTable =
    "select id, name, number from t_book not indexed where id > ? and id <= ? and number like ? limit ?";
// The one entry with a number, when it is a match not read yet.
constexpr const char* kSelectExactUnread =
    "select name from t_book where id > ? and id <= ? and number = ? and number like ?";

// Up to this many matches are read at once; a search matching more reads pages of kPageRows.
constexpr std::int64_t kReadWholeAtMost = 2000;
constexpr size_t kPageRows = 100;

struct Statement {
    sqlite3* db;
    const char* sql;
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) : db(db), sql(sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void fail() {
        platform::log(std::string("数据库查询失败 ") + sqlite3_errmsg(db) + ": " + sql);
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    void bind(int index, const std::string& text) {
        if (stmt) sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, std::int64_t value) {
        if (stmt) sqlite3_bind_int64(stmt, index, value);
    }
    // Calls `row` for each row; false when the statement failed.
    template <typename Row>
    bool each(Row row) {
        if (!stmt) return false;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
        if (rc == SQLITE_DONE) return true;
        fail();
        return false;
    }
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// The first column of the only row; nothing when the statement failed.
std::optional<std::int64_t> single(Statement& statement) {
    std::optional<std::int64_t> value;
    if (!statement.each([&](sqlite3_stmt* stmt) { value = sqlite3_column_int64(stmt, 0); })) return std::nullopt;
    return value;
}

struct IdMatch {
    std::int64_t id;
    SearchModel match;
};

// Reads (id, name, number) rows into matches.
bool readMatches(Statement& statement, std::vector<IdMatch>& into) {
    return statement.each([&](sqlite3_stmt* stmt) {
        into.push_back(IdMatch{sqlite3_column_int64(stmt, 0), SearchModel{columnText(stmt, 1), columnText(stmt, 2)}});
    });
}

std::vector<IdMatch> nextInTable(sqlite3* db, const std::string& pattern, std::int64_t afterId, std::int64_t lastId,
                                 size_t rows) {
    std::vector<IdMatch> matches;
    Statement next(db, kSelectNextInTable);
    next.bind(1, afterId);
    next.bind(2, lastId);
    next.bind(3, pattern);
    next.bind(4, static_cast<std::int64_t>(rows));
    if (!readMatches(next, matches)) matches.clear();
    return matches;
}

}  // namespace

MatchList::MatchList(std::vector<SearchModel> all) : count_(all.size()), read_(std::move(all)) {}

void MatchList::readThrough(size_t index) const {
    if (index < read_.size() || !source_) return;
    std::vector<IdMatch> page;
    const size_t wanted = std::max(kPageRows, index + 1 - read_.size());
    store::inDatabase(source_->path, [&](store::Database& db) {
        page = nextInTable(db.handle(), source_->pattern, readUpToId_, source_->lastId, wanted);
    });
    for (auto& m : page) read_.push_back(std::move(m.match));
    if (!page.empty()) readUpToId_ = page.back().id;
    // The phone book lost rows counted (it was dropped): they stay blank rather than shift the list.
    if (page.size() < wanted) read_.resize(std::max(read_.size(), std::min(count_, index + 1)));
}

const SearchModel& MatchList::operator[](size_t index) const {
    readThrough(index);
    return read_.at(index);
}

std::vector<SearchModel> MatchList::all() const {
    if (count_ > 0) readThrough(count_ - 1);
    return read_;
}

std::optional<std::string> MatchList::nameOf(const std::string& number) const {
    for (const SearchModel& match : read_)
        if (match.numberStr == number) return match.nameStr;
    if (!source_ || read_.size() >= count_) return std::nullopt;
    // Not read yet: numbers are unique, so the one entry with this number is a match when it is counted.
    std::optional<std::string> name;
    store::inDatabase(source_->path, [&](store::Database& db) {
        Statement exact(db.handle(), kSelectExactUnread);
        exact.bind(1, readUpToId_);
        exact.bind(2, source_->lastId);
        exact.bind(3, number);
        exact.bind(4, source_->pattern);
        exact.each([&](sqlite3_stmt* stmt) { name = columnText(stmt, 0); });
    });
    return name;
}

MatchList searchPhoneBook(const std::string& prefix) {
    MatchList list;
    if (prefix.empty()) return list;
    const std::string pattern = prefix + "%";
    const auto path = store::databasePath();
    store::inDatabase(path, [&](store::Database& db) {
        db.executeUpdate(kCaseSensitiveLike);
        sqlite3* handle = db.handle();
        // The count and the rows read come from one state of the phone book.
        db.executeUpdate("BEGIN");
        Statement count(handle, kCount);
        count.bind(1, pattern);
        const auto matches = single(count);
        std::optional<std::int64_t> last;
        if (matches && *matches > 0) {
            Statement lastId(handle, kLastId);
            last = single(lastId);
        }
        if (last) {
            std::vector<IdMatch> read;
            if (*matches <= kReadWholeAtMost) {
                Statement all(handle, kSelectThroughIndex);
                all.bind(1, pattern);
                if (!readMatches(all, read)) read.clear();
                std::sort(read.begin(), read.end(), [](const IdMatch& a, const IdMatch& b) { return a.id < b.id; });
            } else {
                read = nextInTable(handle, pattern, 0, *last, kPageRows);
                list.source_ = std::make_shared<const MatchList::Source>(MatchList::Source{path, pattern, *last});
                list.readUpToId_ = read.empty() ? 0 : read.back().id;
            }
            list.count_ = static_cast<size_t>(*matches);
            for (auto& m : read) list.read_.push_back(std::move(m.match));
            if (!list.source_) list.count_ = list.read_.size();
        }
        db.executeUpdate("COMMIT");
    });
    return list;
}

}  // namespace calls
