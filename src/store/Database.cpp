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

// Prepares and binds; nullptr (with a diagnostic line) on failure.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& args) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        logFailure(db, "数据库语句无法准备", sql);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const int rc = args[i] ? sqlite3_bind_text(stmt, index, args[i]->data(), static_cast<int>(args[i]->size()),
                                                   SQLITE_TRANSIENT)
                               : sqlite3_bind_null(stmt, index);
        if (rc != SQLITE_OK) {
            logFailure(db, "数据库参数无法绑定", sql);
            sqlite3_finalize(stmt);
            return nullptr;
        }
    }
    return stmt;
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
    sqlite3_stmt* stmt = prepare(db_, sql, args);
    if (!stmt) return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) logFailure(db_, "数据库语句失败", sql);
    sqlite3_finalize(stmt);
    if (watch_) watch_->count();
    return ok;
}

std::vector<Row> Database::executeQuery(const std::string& sql, const std::vector<SqlValue>& args) {
    std::vector<Row> rows;
    sqlite3_stmt* stmt = prepare(db_, sql, args);
    if (!stmt) return rows;
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < columns; ++c) {
            std::optional<std::string> value;
            if (sqlite3_column_type(stmt, c) != SQLITE_NULL) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                value.emplace(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
            }
            row.emplace(sqlite3_column_name(stmt, c), std::move(value));
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) logFailure(db_, "数据库查询失败", sql);
    sqlite3_finalize(stmt);
    if (watch_) watch_->count();
    return rows;
}

PreparedUpdate::PreparedUpdate(Database& db, const std::string& sql)
    : db_(db.handle()), watch_(db.watch_), sql_(sql), stmt_(prepare(db_, sql, {})) {}

PreparedUpdate::~PreparedUpdate() {
    sqlite3_finalize(stmt_);
}

bool PreparedUpdate::run(std::initializer_list<std::string_view> args) {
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
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) logFailure(db_, "数据库语句失败", sql_);
    if (watch_) watch_->count();
    return rc == SQLITE_DONE;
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
