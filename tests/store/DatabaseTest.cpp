/*
 * Exercises the per-account SQLite file that inDatabase opens, hands to a callback as a Database
 * and reports on through its boolean result. The stored account chooses the file through
 * databasePath, so the fixture sets an account before each test and deletes that account's file
 * afterwards; tests that switch account switch back or remove the extra file themselves.
 */
#include "store/Database.h"
#include "store/Records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/Folders.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

namespace {

using store::Database;
using store::inDatabase;

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { useAccount("13512345678"); }
    void TearDown() override { std::filesystem::remove(store::databasePath()); }

    static void useAccount(const std::string& account) {
        platform::UserDefaults::standard().setString("account", account);
    }

    // Returns -1 when the file cannot be opened, the query gives no row or the count is null, so a
    // failure never looks like an empty table.
    static long long count(const std::string& table) {
        long long n = -1;
        inDatabase([&](Database& db) {
            auto rows = db.executeQuery("select count(*) as n from " + table);
            if (!rows.empty()) n = std::stoll(rows[0]["n"].value_or("-1"));
        });
        return n;
    }
};

TEST_F(DatabaseTest, FileIsNamedByTheStoredAccountInsideDocuments) {
    const auto documents = std::filesystem::canonical(platform::folders::documents());
    struct Case {
        std::string account;
        std::string fileName;
    };
    // The account is percent-encoded before "book.sqlite" is appended: "/" becomes "%2F" and "%"
    // becomes "%25", so "a%2Fb" yields "a%252Fb" and cannot collide with the account "a/b"; ".."
    // stays but only as the start of a longer name.
    const Case cases[] = {
        {"13512345678", "13512345678book.sqlite"},
        {"", "book.sqlite"},
        {"../../etc/passwd", "..%2F..%2Fetc%2Fpasswdbook.sqlite"},
        {"/tmp/x", "%2Ftmp%2Fxbook.sqlite"},
        {"..", "..book.sqlite"},
        {"a%2Fb", "a%252Fbbook.sqlite"},
    };
    for (const auto& c : cases) {
        useAccount(c.account);
        const auto path = store::databasePath();
        EXPECT_EQ(path.filename(), c.fileName) << c.account;
        ASSERT_TRUE(inDatabase([](Database& db) { EXPECT_TRUE(db.executeUpdate(store::kCreateBook)); }));
        // Comparing canonical parents shows that no account spelling places the file outside the
        // documents folder.
        EXPECT_EQ(std::filesystem::canonical(path).parent_path(), documents) << c.account;
        std::filesystem::remove(path);
    }
}

TEST_F(DatabaseTest, PhoneBookKeepsNamesAndNumbersUniqueAndStoresHostileTextAsText) {
    inDatabase([](Database& db) {
        ASSERT_TRUE(db.executeUpdate(store::kCreateBook));
        EXPECT_TRUE(db.executeUpdate(store::kInsertBook, {"张三", "13800001111"}));
        // Name and number are each unique: this insert fails on the repeated number, the next one
        // on the repeated name.
        EXPECT_FALSE(db.executeUpdate(store::kInsertBook, {"李四", "13800001111"}));
        EXPECT_FALSE(db.executeUpdate(store::kInsertBook, {"张三", "13800002222"}));
        EXPECT_TRUE(db.executeUpdate(store::kInsertBook, {"O'Brien\"); DROP TABLE t_book; --", "1' OR '1'='1"}));
        EXPECT_TRUE(db.executeUpdate(store::kInsertBook, {std::nullopt, "110"}));

        const auto rows = db.executeQuery("select id, name, number from t_book where number = ?", {"1' OR '1'='1"});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("name"), "O'Brien\"); DROP TABLE t_book; --");
        // The null-name row was inserted after the hostile one, so the hostile row's id is one
        // below the last insert id.
        EXPECT_EQ(rows[0].at("id"), std::to_string(db.lastInsertRowId() - 1));
        // A SQL null comes back as std::nullopt, not as an empty string.
        EXPECT_EQ(db.executeQuery("select name from t_book where number = '110'").at(0).at("name"), std::nullopt);
    });
    EXPECT_EQ(count("t_book"), 3);

    inDatabase([](Database& db) { EXPECT_TRUE(db.executeUpdate(store::kDropBook)); });
    inDatabase([](Database& db) {
        EXPECT_TRUE(db.executeQuery("select name from sqlite_master where name = 't_book'").empty());
        EXPECT_TRUE(db.executeUpdate(store::kDropBook)) << "dropping twice is harmless";
    });
}

TEST_F(DatabaseTest, BadStatementsReportFailureWithADiagnosticLine) {
    testsupport::LogCapture log;
    inDatabase([](Database& db) {
        // A failed update returns false, a failed query returns no rows, and a parameter count
        // that does not match the statement also fails; the log must name the missing table.
        EXPECT_FALSE(db.executeUpdate("insert into no_such_table values (?)", {"x"}));
        EXPECT_TRUE(db.executeQuery("select * from no_such_table").empty());
        EXPECT_FALSE(db.executeUpdate(store::kInsertBook, {"only one value", "x", "and a third"}));
    });
    EXPECT_TRUE(log.contains("no_such_table"));
}

TEST_F(DatabaseTest, AnotherAccountUsesItsOwnFileAndTheOldFileStays) {
    inDatabase([](Database& db) {
        db.executeUpdate(store::kCreateRecords);
        db.executeUpdate("insert into t_records (name, number) values (?,?)", {"a", "1"});
    });
    const auto first = store::databasePath();

    useAccount("13600000000");
    // The new account gets a different file without the first account's tables; switching back
    // finds the first file still holding its one row.
    EXPECT_NE(store::databasePath(), first);
    inDatabase([](Database& db) {
        EXPECT_TRUE(db.executeQuery("select name from sqlite_master where name = 't_records'").empty());
    });
    std::filesystem::remove(store::databasePath());

    useAccount("13512345678");
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(count("t_records"), 1);
}

// Every screen, the imports and the logout open the file on their own threads; none may lose a row to a lock.
TEST_F(DatabaseTest, ConcurrentWritersOnSeveralThreadsLoseNothing) {
    constexpr int kThreads = 8;
    constexpr int kRecordsEach = 40;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kRecordsEach; ++i) {
                // Each record uses its own open, and creating the table is repeated every time, so
                // it must succeed when the table already exists.
                const bool opened = inDatabase([&](Database& db) {
                    if (!db.executeUpdate(store::kCreateRecords) ||
                        !db.executeUpdate("insert into t_records (name, number, stype) values (?,?,?)",
                                          {std::to_string(t), std::to_string(i), "call"}))
                        ++failures;
                });
                // A false result means the file was not opened at all, which also loses a row.
                if (!opened) ++failures;
            }
        });
    }
    // Meanwhile a phone book is built in long transactions and dropped again, as imports and logouts do.
    threads.emplace_back([&failures] {
        for (int round = 0; round < 3; ++round) {
            inDatabase([&](Database& db) {
                // BEGIN IMMEDIATE takes the write lock at once and holds it across 2000 inserts,
                // so the record writers must wait for it rather than fail.
                if (!db.executeUpdate(store::kCreateBook) || !db.executeUpdate("BEGIN IMMEDIATE")) {
                    ++failures;
                    return;
                }
                for (int i = 0; i < 2000; ++i)
                    db.executeUpdate(store::kInsertBook, {"n" + std::to_string(i), std::to_string(i)});
                if (!db.executeUpdate("COMMIT")) ++failures;
            });
            inDatabase([&](Database& db) {
                if (!db.executeUpdate(store::kDropBook)) ++failures;
            });
        }
    });
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(failures.load(), 0);
    // 8 threads times 40 records gives 320 rows; the phone book rounds add nothing to t_records.
    EXPECT_EQ(count("t_records"), kThreads * kRecordsEach);
}

TEST_F(DatabaseTest, TheFileAndItsJournalAreTheOwnersOnly) {
    using std::filesystem::perms;
    const auto path = store::databasePath();
    std::filesystem::remove(path);
    const auto permissions = [](const std::filesystem::path& p) {
        return std::filesystem::status(p).permissions() & perms::all;
    };
    ASSERT_TRUE(inDatabase([&](Database& db) {
        ASSERT_TRUE(db.executeUpdate(store::kCreateBook));
        ASSERT_TRUE(db.executeUpdate("BEGIN"));
        ASSERT_TRUE(db.executeUpdate(store::kInsertBook, {"张三", "13800000000"}));
        // The journal is checked while the transaction is open, when the test asserts it exists;
        // both it and the file must be readable and writable by the owner alone.
        const auto journal = std::filesystem::path(path.string() + "-journal");
        ASSERT_TRUE(std::filesystem::exists(journal));
        EXPECT_EQ(permissions(journal), perms::owner_read | perms::owner_write);
        ASSERT_TRUE(db.executeUpdate("COMMIT"));
    }));
    EXPECT_EQ(permissions(path), perms::owner_read | perms::owner_write);
}

TEST_F(DatabaseTest, UnusableDocumentsFolderIsReportedNotCrashed) {
    const auto home = testsupport::home() / "blocked-home";
    std::filesystem::create_directories(home);
    // A regular file named Documents makes the documents folder unusable.
    std::ofstream(home / "Documents") << "a file where the folder should be";
    const std::string saved = std::getenv("KELANG_HOME");
    ::setenv("KELANG_HOME", home.c_str(), 1);

    testsupport::LogCapture log;
    bool ran = false;
    // The callback must not run, inDatabase must return false and the log must carry the
    // open-failure message.
    EXPECT_FALSE(inDatabase([&](Database&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.contains("数据库无法打开"));

    ::setenv("KELANG_HOME", saved.c_str(), 1);
}

}  // namespace
