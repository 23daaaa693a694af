#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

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
    ASSERT_EQ(dialKeyImageNames().size(), 12u);
    for (const auto& c : cases) {
        EXPECT_EQ(characterForKey(c.index), c.appends) << "key " << c.index;
        EXPECT_EQ(dialKeyImageNames()[static_cast<size_t>(c.index)], c.image) << "key " << c.index;
    }
    EXPECT_EQ(characterForKey(-1), "");
    EXPECT_EQ(characterForKey(12), "");
}

TEST(CallName, OnlyAnExactNumberGivesTheMatchName) {
    const std::vector<calls::SearchModel> matches{{"张三", "13800138000"}, {"李四", "1380013800"}};
    EXPECT_EQ(nameForCalledNumber("1380013800", matches), "李四");
    EXPECT_EQ(nameForCalledNumber("13800138000", matches), "张三");
    EXPECT_EQ(nameForCalledNumber("138", matches), "未知") << "a prefix is no exact match";
    EXPECT_EQ(nameForCalledNumber("", matches), "未知");
    EXPECT_EQ(nameForCalledNumber("13800138000", {}), "未知");
}

namespace {

std::vector<std::string> numbersOf(std::vector<calls::SearchModel> matches) {
    std::vector<std::string> numbers;
    for (const auto& m : matches) numbers.push_back(m.numberStr);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

TEST(PhoneBookSearch, FindsEveryNumberStartingWithThePrefixStarAndHashIncluded) {
    platform::UserDefaults::standard().setString("account", "search");
    store::inDatabase([](store::Database& db) {
        db.executeUpdate(store::kCreateBook);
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
    for (const auto& c : cases) EXPECT_EQ(numbersOf(searchPhoneBook(c.prefix)), c.numbers) << c.prefix;

    const auto one = searchPhoneBook("1380013");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (calls::SearchModel{"张三", "13800138000"})) << "name and number come from their columns";
}

TEST(PhoneBookSearch, NoPhoneBookYetFindsNothing) {
    platform::UserDefaults::standard().setString("account", "nobook");
    EXPECT_TRUE(searchPhoneBook("1").empty());
}

namespace {

// Executors the test drives by hand, so results can be made to come back in any order.
struct ManualQueues {
    std::deque<std::function<void()>> background, main;
    MatchSearch::Executor backgroundExecutor() {
        return [this](std::function<void()> t) { background.push_back(std::move(t)); };
    }
    MatchSearch::Executor mainExecutor() {
        return [this](std::function<void()> t) { main.push_back(std::move(t)); };
    }
    static void runAll(std::deque<std::function<void()>>& tasks, bool reversed) {
        auto copy = std::move(tasks);
        tasks.clear();
        if (reversed) std::reverse(copy.begin(), copy.end());
        for (auto& t : copy) t();
    }
};

}  // namespace

TEST(MatchSearch, OnlyTheNewestSearchStartedIsAppliedWhateverOrderResultsArrive) {
    for (bool reversed : {false, true}) {
        ManualQueues queues;
        std::vector<std::string> queried;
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
            search.start(typed,
                         [&](const std::vector<calls::SearchModel>& m) { applied.push_back(m.at(0).numberStr); });
        }
        typed = "changed after starting";
        ManualQueues::runAll(queues.background, reversed);
        ManualQueues::runAll(queues.main, reversed);
        EXPECT_EQ(applied, std::vector<std::string>{"138"}) << (reversed ? "reversed" : "in order");
        EXPECT_EQ(queried.size(), 3u) << "one query per change";
    }
}

TEST(MatchSearch, AResultIsAppliedWhenNoNewerSearchFollowed) {
    ManualQueues queues;
    MatchSearch search([](const std::string&) { return std::vector<calls::SearchModel>{}; },
                       queues.backgroundExecutor(), queues.mainExecutor());
    int applied = 0;
    search.start("1", [&](const std::vector<calls::SearchModel>&) { ++applied; });
    ManualQueues::runAll(queues.background, false);
    ManualQueues::runAll(queues.main, false);
    search.start("13", [&](const std::vector<calls::SearchModel>&) { ++applied; });
    ManualQueues::runAll(queues.background, false);
    ManualQueues::runAll(queues.main, false);
    EXPECT_EQ(applied, 2);
}
