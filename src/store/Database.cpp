#include "store/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

namespace store {
namespace {

// Writers on other threads hold the file's lock for as long as one import takes; waiting that long beats losing a
// call record to "database is locked".
constexpr int kBusyTimeoutMs = 15000;

// The account only names a file: "/" (and the escape character itself, so distinct accounts keep distinct files)
// is written as %XX, and nothing a stored text holds can lead the path out of the Documents folder.
std::string fileNameForAccount(std::string_view account) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(account.size() + 11);
    for (const char c : account) {
        if (c == '/' || c == '%' || c == '\0') {
            const auto byte = static_cast<unsigned char>(c);
            name.push_back('%');
            name.push_back(kHex[byte >> 4]);
            name.push_back(kHex[byte & 0xF]);
        } else {
            name.push_back(c);
        }
    }
    return name + "book.sqlite";
}

void logFailure(sqlite3* db, std::string_view what, const std::string& sql) {
    platform::log(std::string(what) + " " + sqlite3_errmsg(db) + ": " + sql);
}

// The account's calls and contacts are its owner's alone, like the defaults and the contacts file: the file is made
// owner-only before SQLite would create it with the usual permissions (its journal takes the file's).
void createOwnerOnly(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

std::atomic<std::uint64_t> gPhoneBookChanges{0};

}  // namespace

// Filled by the connection's hooks: whether t_book rows changed in the open transaction, and whether such a change
// was committed and not yet counted.
struct BookChangeWatch {
    bool changed = false;
    bool committed = false;

    void install(sqlite3* db) {
        sqlite3_update_hook(
            db,
            [](void* self, int, const char*, const char* table, sqlite3_int64) {
                if (std::strcmp(table, "t_book") == 0) static_cast<BookChangeWatch*>(self)->changed = true;
            },
            this);
        sqlite3_commit_hook(
            db,
            [](void* self) {
                auto* watch = static_cast<BookChangeWatch*>(self);
                watch->committed = watch->committed || watch->changed;
                watch->changed = false;
                return 0;
            },
            this);
        sqlite3_rollback_hook(
            db, [](void* self) { static_cast<BookChangeWatch*>(self)->changed = false; }, this);
    }
    // After a statement has returned: the commit it made, if any, is over.
    void count() {
        if (!committed) return;
        committed = false;
        ++gPhoneBookChanges;
    }
};

std::uint64_t phoneBookChanges() {
    return gPhoneBookChanges.load();
}

bool Database::executeUpdate(const std::string& sql, const std::vector<SqlValue>& args) {
    return Statement(*this, sql).run(args);
}

std::vector<Row> Database::executeQuery(const std::string& sql, const std::vector<SqlValue>& args) {
    std::vector<Row> rows;
    Statement query(*this, sql);
    query.each(args, [&](const Statement& result) {
        Row row;
        for (int c = 0; c < result.columnCount(); ++c) {
            std::optional<std::string> value;
            if (!result.isNull(c)) value = result.text(c);
            row.emplace(result.columnName(c), std::move(value));
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

Statement::Statement(Database& db, std::string sql) : db_(db.handle()), watch_(db.watch_), sql_(std::move(sql)) {
    if (sqlite3_prepare_v2(db_, sql_.c_str(), static_cast<int>(sql_.size()), &stmt_, nullptr) != SQLITE_OK) {
        logFailure(db_, "数据库语句无法准备", sql_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
    if (watch_) watch_->count();
}

bool Statement::bind(const std::vector<SqlValue>& args) {
    if (!stmt_) return false;
    sqlite3_reset(stmt_);
    for (size_t i = 0; i < args.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const int rc = args[i] ? sqlite3_bind_text(stmt_, index, args[i]->data(), static_cast<int>(args[i]->size()),
                                                   SQLITE_TRANSIENT)
                               : sqlite3_bind_null(stmt_, index);
        if (rc != SQLITE_OK) {
            logFailure(db_, "数据库参数无法绑定", sql_);
            return false;
        }
    }
    return true;
}

bool Statement::bind(std::initializer_list<std::string_view> args) {
    if (!stmt_) return false;
    sqlite3_reset(stmt_);
    int index = 0;
    for (const std::string_view arg : args) {
        if (sqlite3_bind_text(stmt_, ++index, arg.data(), static_cast<int>(arg.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK) {
            logFailure(db_, "数据库参数无法绑定", sql_);
            return false;
        }
    }
    return true;
}

bool Statement::step() {
    lastStep_ = sqlite3_step(stmt_);
    return lastStep_ == SQLITE_ROW;
}

bool Statement::finished() {
    const bool done = lastStep_ == SQLITE_DONE;
    if (!done) logFailure(db_, sqlite3_stmt_readonly(stmt_) ? "数据库查询失败" : "数据库语句失败", sql_);
    // A commit this statement made is over once it has returned.
    if (watch_) watch_->count();
    return done;
}

bool Statement::runBound() {
    while (step()) {
    }
    return finished();
}

bool Statement::run(const std::vector<SqlValue>& args) {
    return bind(args) && runBound();
}

bool Statement::run(std::initializer_list<std::string_view> args) {
    return bind(args) && runBound();
}

int Statement::column(std::string_view name) const {
    for (int c = 0; c < columnCount(); ++c)
        if (name == sqlite3_column_name(stmt_, c)) return c;
    return -1;
}

int Statement::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

const char* Statement::columnName(int column) const {
    return sqlite3_column_name(stmt_, column);
}

bool Statement::isNull(int column) const {
    return column < 0 || column >= columnCount() || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string Statement::text(int column) const {
    if (isNull(column)) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t Statement::integer(int column) const {
    return isNull(column) ? 0 : sqlite3_column_int64(stmt_, column);
}

std::int64_t Database::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

std::filesystem::path databasePath() {
    return platform::folders::documents() /
           fileNameForAccount(platform::UserDefaults::standard().stringForKey("account"));
}

bool inDatabase(const std::function<void(Database&)>& block) {
    return inDatabase(databasePath(), block);
}

bool inDatabase(const std::filesystem::path& path, const std::function<void(Database&)>& block) {
    createOwnerOnly(path);
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        platform::log("数据库无法打开 " + path.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        return false;
    }
    // Outlives the connection, whose closing may still call its hooks.
    BookChangeWatch watch;
    // Closed however the block ends.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(db, sqlite3_close_v2);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    watch.install(db);
    Database database(db, &watch);
    block(database);
    // A commit made through the handle itself is over by now.
    watch.count();
    return true;
}

}  // namespace store
