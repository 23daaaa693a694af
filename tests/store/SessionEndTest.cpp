// The clean-up of a logout: what it clears and keeps, and a login waiting for it to end.
#include "store/SessionEnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/PushClient.h"
#include "platform/UserDefaults.h"
#include "store/Database.h"
#include "store/Records.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;

namespace {

// True when sqlite_master lists a table with that name.
bool hasTable(const char* name) {
    bool found = false;
    store::inDatabase([&](store::Database& db) {
        found = !db.executeQuery(std::string("select name from sqlite_master where name = '") + name + "'").empty();
    });
    return found;
}

// Sets up everything a logout is checked against: login flags, the user's name and sort, a push
// alias, and both tables with one row each.
void loggedIn() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", "13900000000");
    defaults.setBool("loginState", true);
    defaults.setBool("book", true);
    defaults.setString("userName", "张三");
    defaults.setString("sort", "801");
    platform::PushClient::shared().setAlias("13900000000");
    store::inDatabase([](store::Database& db) {
        db.executeUpdate(store::kCreateBook);
        db.executeUpdate(store::kInsertBook, {"张三", "13900000000"});
        db.executeUpdate(store::kCreateRecords);
        db.executeUpdate("insert into t_records (name, stype) values ('x', 'call')");
    });
}

}  // namespace

TEST(SessionEnd, TheLogoutClearsTheSessionAndKeepsTheAccountAndTheRecords) {
    loggedIn();
    std::atomic<bool> engineDestroyed = false;
    // The callback passed to SessionEnd runs as part of the clean-up. waitForSessionEnd blocks
    // until the queued work is done, so the checks below see its results.
    store::SessionEnd{true, true, [&] { engineDestroyed = true; }}.run();
    store::waitForSessionEnd();

    auto& defaults = platform::UserDefaults::standard();
    defaults.reload();  // what reached the file
    EXPECT_TRUE(engineDestroyed);
    // Cleared: login state, the book flag, userName, the push alias and t_book. Kept: the account,
    // the sort and t_records.
    EXPECT_FALSE(defaults.boolForKey("loginState"));
    EXPECT_FALSE(defaults.boolForKey("book"));
    EXPECT_TRUE(defaults.objectForKey("userName").is_null());
    EXPECT_EQ(platform::PushClient::shared().alias(), "");
    EXPECT_EQ(defaults.stringForKey("account"), "13900000000");
    EXPECT_EQ(defaults.stringForKey("sort"), "801");
    EXPECT_FALSE(hasTable("t_book"));
    EXPECT_TRUE(hasTable("t_records"));
}

TEST(SessionEnd, ALoginWaitsUntilEveryCleanUpQueuedBeforeItHasEnded) {
    loggedIn();
    std::atomic<int> ended = 0;
    auto slowEngine = [&] {
        std::this_thread::sleep_for(150ms);
        ++ended;
    };
    // Two clean-ups are queued, each calling a 150 ms callback. A single wait returns only after
    // both callbacks have run, and the second clean-up's false flags still run its callback.
    store::SessionEnd{true, true, slowEngine}.run();
    store::SessionEnd{false, false, slowEngine}.run();
    store::waitForSessionEnd();
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(hasTable("t_book"));

    // With nothing under way it returns at once.
    const auto start = std::chrono::steady_clock::now();
    store::waitForSessionEnd();
    // An idle wait has no queued work and returns well within 50 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
}
