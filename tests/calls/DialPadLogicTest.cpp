/*
 * Tests the dial pad's logic with no screen: the key table, naming a called number from its
 * matches, prefix search in the phone book, and MatchSearch's handling of overlapping searches.
 * The phone book tests each set their own account, so each writes a database of its own, and fill
 * t_book through the store. Search results are checked for content, for written order, for paging
 * through large results and for freshness after the table changes by any route. MatchSearch gets
 * executors the test drains by hand, so queries and deliveries can run in any order.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "calls/dialpad/CallName.h"
#include "calls/dialpad/DialKeys.h"
#include "calls/dialpad/MatchSearch.h"
#include "calls/dialpad/PhoneBookSearch.h"
#include "platform/UserDefaults.h"
#include "store/Database.h"

using namespace calls;

TEST(DialKeys, EachKeyAppendsItsCharacterAndShowsItsImage) {
    const struct {
        int index;
        const char* appends;
        const char* image;
    } cases[] = {
        {0, "1", "dial_1_default"}, {1, "2", "dial_2abc_default"}, {8, "9", "dial_9wxyz_default"},
        {9, "*", "dial_,_default"}, {10, "0", "dial_0+_default"},  {11, "#", "dial_#_default"},
    };
    // Twelve keys: 1 to 9 at indexes 0 to 8, then *, 0 and # at 9, 10 and 11, the order the
    // fixture's type() uses.
    ASSERT_EQ(dialKeyImageNames().size(), 12u);
    for (const auto& c : cases) {
        EXPECT_EQ(characterForKey(c.index), c.appends) << "key " << c.index;
        EXPECT_EQ(dialKeyImageNames()[static_cast<size_t>(c.index)], c.image) << "key " << c.index;
    }
    // Indexes outside 0 to 11 append nothing.
    EXPECT_EQ(characterForKey(-1), "");
    EXPECT_EQ(characterForKey(12), "");
}

TEST(CallName, OnlyAnExactNumberGivesTheMatchName) {
    const std::vector<calls::SearchModel> matches{{"张三", "13800138000"}, {"李四", "1380013800"}};
    EXPECT_EQ(nameForCalledNumber("1380013800", matches), "李四");
    EXPECT_EQ(nameForCalledNumber("13800138000", matches), "张三");
    // Matching is by the whole number: the shorter number names its own entry even though it is a
    // prefix of the longer one.
    EXPECT_EQ(nameForCalledNumber("138", matches), "未知") << "a prefix is no exact match";
    EXPECT_EQ(nameForCalledNumber("", matches), "未知");
    EXPECT_EQ(nameForCalledNumber("13800138000", {}), "未知");
}

namespace {

// Sorted, so each case compares the set of numbers whatever order the search returns.
std::vector<std::string> numbersOf(const MatchList& matches) {
    std::vector<std::string> numbers;
    for (const auto& m : matches.all()) numbers.push_back(m.numberStr);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

TEST(PhoneBookSearch, FindsEveryNumberStartingWithThePrefixStarAndHashIncluded) {
    platform::UserDefaults::standard().setString("account", "search");
    store::inDatabase([](store::Database& db) {
        db.executeUpdate(store::kCreateBook);
        // Rows holding % and _ and a 1138 row sit beside the 138 numbers; the 138 case expects
        // only the two true 138 numbers, so none of these may count.
        const char* rows[][2] = {{"张三", "13800138000"}, {"李四", "13812345678"}, {"王五", "13900001111"},
                                 {"星", "*8001"},         {"井", "#12"},           {"百分", "1%38"},
                                 {"下划", "1_38"},        {"一", "1138"}};
        for (const auto& r : rows) db.executeUpdate(store::kInsertBook, {r[0], r[1]});
    });
    const struct {
        const char* prefix;
        std::vector<std::string> numbers;
    } cases[] = {
        {"138", {"13800138000", "13812345678"}},
        {"13800138000", {"13800138000"}},
        {"1380013800012", {}},
        {"*", {"*8001"}},
        {"*8", {"*8001"}},
        {"#1", {"#12"}},
        {"8", {}},
        {"", {}},
    };
    // A prefix longer than any number, one that begins no number, and the empty prefix all find
    // nothing.
    for (const auto& c : cases) EXPECT_EQ(numbersOf(searchPhoneBook(c.prefix)), c.numbers) << c.prefix;

    const auto one = searchPhoneBook("1380013");
    ASSERT_EQ(one.size(), 1u);
    // SearchModel equality covers name and number, so this checks that both columns land in their
    // own fields.
    EXPECT_EQ(one[0], (calls::SearchModel{"张三", "13800138000"})) << "name and number come from their columns";
}

// Writes the rows in the order given.
void writeBook(const std::vector<calls::SearchModel>& rows) {
    store::inDatabase([&](store::Database& db) {
        // kCreateBook runs before every write and must leave an existing table and its rows in
        // place, since the later write in the many-matches test only adds a row; the inserts share
        // one transaction.
        db.executeUpdate(store::kCreateBook);
        db.executeUpdate("BEGIN");
        for (const auto& r : rows) db.executeUpdate(store::kInsertBook, {r.nameStr, r.numberStr});
        db.executeUpdate("COMMIT");
    });
}

TEST(PhoneBookSearch, MatchesComeInTheOrderTheyWereWrittenNotInNumberOrder) {
    platform::UserDefaults::standard().setString("account", "order");
    writeBook({{"c", "13900000000"}, {"b", "13800000001"}, {"a", "13800000000"}});
    const auto matches = searchPhoneBook("138");
    ASSERT_EQ(matches.size(), 2u);
    // 13800000001 was written before 13800000000, so written order, not number order, puts it
    // first.
    EXPECT_EQ(matches.front().numberStr, "13800000001") << "the first written is the banner's";
    EXPECT_EQ(matches.all(), (std::vector<calls::SearchModel>{{"b", "13800000001"}, {"a", "13800000000"}}));
}

// A prefix matching thousands of entries: counted at once, read in pages as they are asked for, in written order.
TEST(PhoneBookSearch, ManyMatchesAreCountedAtOnceAndReadInWrittenOrderWhenAskedFor) {
    platform::UserDefaults::standard().setString("account", "many");
    std::vector<calls::SearchModel> rows, expected;
    for (int i = 0; i < 6000; ++i) {
        // Numbers out of order: 13..., 15... and 18... interleaved, descending within each head.
        const std::string number = std::string(i % 3 == 0 ? "15" : "13") + std::to_string(900000000 - i * 7);
        rows.push_back({"n" + std::to_string(i), number});
        if (number.starts_with("13")) expected.push_back(rows.back());
    }
    writeBook(rows);

    // The count is known at once, before any row is read.
    const auto matches = searchPhoneBook("13");
    ASSERT_EQ(matches.size(), expected.size());
    writeBook({{"later", "13999999999"}});
    // Rows read after the later write still belong to the search as it was started.
    EXPECT_EQ(matches[3000], expected[3000]) << "a row far down the list, read on demand";
    EXPECT_EQ(matches.nameOf(expected.back().numberStr), expected.back().nameStr) << "a match not read yet";
    EXPECT_EQ(matches.nameOf("13999999999"), std::nullopt) << "written after the search";
    EXPECT_EQ(matches.nameOf("15900000000"), std::nullopt) << "no match of the prefix";
    EXPECT_EQ(matches.all(), expected);
    EXPECT_EQ(searchPhoneBook("13").size(), expected.size() + 1) << "a new search sees the new entry";
}

// Searches read a copy of the phone book kept in memory: whatever changes the table, the next search sees it.
TEST(PhoneBookSearch, EverySearchSeesThePhoneBookAsItIsNow) {
    platform::UserDefaults::standard().setString("account", "changes");
    // Each call runs a new search.
    const auto search = [] { return searchPhoneBook("138").all(); };
    writeBook({{"a", "13800000001"}});
    EXPECT_EQ(search(), (std::vector<calls::SearchModel>{{"a", "13800000001"}}));

    // Dropped at logout and written again by the next login: as many rows, the same ids.
    store::inDatabase([](store::Database& db) { db.executeUpdate(store::kDropBook); });
    // Once the table is dropped, the search returns empty.
    EXPECT_TRUE(search().empty());
    writeBook({{"b", "13800000002"}});
    EXPECT_EQ(search(), (std::vector<calls::SearchModel>{{"b", "13800000002"}}));

    // Written by a connection of its own, outside the store.
    sqlite3* other = nullptr;
    // A raw sqlite3 connection on the same file writes a row the store never handled; the next
    // search must list it after b, in written order.
    ASSERT_EQ(sqlite3_open(store::databasePath().c_str(), &other), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(other, "insert into t_book (name, number) values ('c', '13800000003')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(search(), (std::vector<calls::SearchModel>{{"b", "13800000002"}, {"c", "13800000003"}}));

    // With the database file removed, the search returns empty too.
    std::filesystem::remove(store::databasePath());
    EXPECT_TRUE(search().empty());
}

TEST(PhoneBookSearch, NoPhoneBookYetFindsNothing) {
    platform::UserDefaults::standard().setString("account", "nobook");
    // No book has been written for this account, so the search returns empty.
    EXPECT_TRUE(searchPhoneBook("1").empty());
}

namespace {

// Executors the test drives by hand, so results can be made to come back in any order.
struct ManualQueues {
    // Tasks wait in these queues until runAll; nothing runs by itself.
    std::deque<std::function<void()>> background, main;
    MatchSearch::Executor backgroundExecutor() {
        return [this](std::function<void()> t) { background.push_back(std::move(t)); };
    }
    MatchSearch::Executor mainExecutor() {
        return [this](std::function<void()> t) { main.push_back(std::move(t)); };
    }
    static void runAll(std::deque<std::function<void()>>& tasks, bool reversed) {
        // The queue is moved out before running, so any task queued while these run waits for the
        // next runAll.
        auto copy = std::move(tasks);
        tasks.clear();
        // Reversed runs the newest task first, so older results arrive last.
        if (reversed) std::reverse(copy.begin(), copy.end());
        for (auto& t : copy) t();
    }
};

}  // namespace

TEST(MatchSearch, OnlyTheNewestSearchStartedIsAppliedWhateverOrderResultsArrive) {
    for (bool reversed : {false, true}) {
        ManualQueues queues;
        std::vector<std::string> queried;
        // The query notes each number it is asked for and returns one match carrying it, so the
        // applied callback shows whose result it got.
        MatchSearch search(
            [&](const std::string& number) {
                queried.push_back(number);
                return std::vector<calls::SearchModel>{{"n", number}};
            },
            queues.backgroundExecutor(), queues.mainExecutor());
        std::vector<std::string> applied;
        std::string typed;
        for (const char* key : {"1", "3", "8"}) {
            typed += key;
            search.start(typed, [&](const MatchList& m) { applied.push_back(m[0].numberStr); });
        }
        // Changing typed after the starts shows that each search uses the text it was started
        // with.
        typed = "changed after starting";
        ManualQueues::runAll(queues.background, reversed);
        ManualQueues::runAll(queues.main, reversed);
        // Only the third search's result, 138, is applied, even when older results are delivered
        // after it.
        EXPECT_EQ(applied, std::vector<std::string>{"138"}) << (reversed ? "reversed" : "in order");
        // Each start still runs its query; the older results are only left unapplied.
        EXPECT_EQ(queried.size(), 3u) << "one query per change";
    }
}

TEST(MatchSearch, AResultIsAppliedWhenNoNewerSearchFollowed) {
    ManualQueues queues;
    MatchSearch search([](const std::string&) { return std::vector<calls::SearchModel>{}; },
                       queues.backgroundExecutor(), queues.mainExecutor());
    int applied = 0;
    search.start("1", [&](const MatchList&) { ++applied; });
    ManualQueues::runAll(queues.background, false);
    ManualQueues::runAll(queues.main, false);
    search.start("13", [&](const MatchList&) { ++applied; });
    ManualQueues::runAll(queues.background, false);
    ManualQueues::runAll(queues.main, false);
    // With each search drained before the next one starts, both results are applied, because a
    // result is dropped only when a newer start came before its delivery.
    EXPECT_EQ(applied, 2);
}
