/*
 * Checks how store::importDirectory turns a directory reply into the t_book phone book and the
 * "book", "userName" and "sort" defaults. Each test starts with a fixed account, with those three
 * keys removed and no database file. Settings are reloaded after each test. The local
 * importDirectory helper dumps the Json to text and passes the text to the importer twice: once
 * through reply::read with kPeopleMember, once as it stands. The tests cover how an entry's fields
 * map by position, how repeated and malformed people are skipped, demo accounts, an account
 * missing from the directory, replies without people, faults late in the list, and an empty
 * directory.
 */
#include "store/DirectoryImport.h"

#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "protocol/Reply.h"
#include "store/Database.h"
#include "store/UserInfoModel.h"
#include "support/PhoneBookRows.h"
#include "support/TestSupport.h"

namespace {

using platform::Setting;
using platform::Settings;

// The logged-in account: the person whose fourteenth text equals it gives "userName" and "sort".
constexpr const char* kAccount = "13512345678";

// A person as the server sends one: 14 texts.
Json person(const std::string& department, const std::string& name, const std::string& cornet,
            const std::string& mobile, const std::string& number) {
    // The positions follow UserInfoModel::fromEntry: 0 department, 1 name, 3 cornet, 4 mobile, 13
    // number. The phone book stores the name and the mobile, and the cornet becomes "sort" when
    // the number is the account.
    return Json::array(
        {department, name, "1", cornet, mobile, "010-1234", "a@b.cn", "", "", "", "", "经理", "0", number});
}

// Imports `reply` as the directory request hands it over: read without its people, beside its text.
bool importDirectory(const std::optional<Json>& reply) {
    // With no reply the text is an HTML page, so reply::read finds no JSON in it.
    const std::string text = reply ? reply->dump() : "<html>502 Bad Gateway</html>";
    return store::importDirectory(reply::read(text, store::kPeopleMember), text);
}

class DirectoryImportTest : public ::testing::Test {
protected:
    // Removing the database file means no t_book exists until an import makes one;
    // DemoAccountsGetNoShortNumber calls this again before each of its cases.
    void SetUp() override {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("account", kAccount);
        for (const char* key : {"book", "userName", "sort"}) defaults.removeObjectForKey(key);
        std::filesystem::remove(store::databasePath());
    }
    // Settings::set in one test would otherwise carry over into the next.
    void TearDown() override { Settings::reload(); }

    static bool bookTableExists() {
        bool exists = false;
        store::inDatabase([&](store::Database& db) {
            exists = !db.executeQuery("select name from sqlite_master where name = 't_book'").empty();
        });
        return exists;
    }
};

TEST_F(DirectoryImportTest, PersonFieldsComeByPosition) {
    // Fifteen texts, one more than a person needs: the extra one is ignored and departName, not
    // filled from the entry, stays empty.
    const Json entry = Json::array({"d", "n", "s", "c", "p", "f", "m", "x", "so", "w", "o", "po", "b", "nu", "extra"});
    const auto model = store::UserInfoModel::fromEntry(entry);
    ASSERT_TRUE(model);
    const std::vector<std::string> fields{model->departmentID, model->name,      model->sex,       model->cornet,
                                          model->phoneNum,     model->fixedLine, model->mail,      model->fax,
                                          model->social,       model->web,       model->other,     model->position,
                                          model->boolLeader,   model->number,    model->departName};
    EXPECT_EQ(fields,
              (std::vector<std::string>{"d", "n", "s", "c", "p", "f", "m", "x", "so", "w", "o", "po", "b", "nu", ""}));

    // Erasing position 13 twice leaves 13 texts, one short of the 14 required.
    Json shortEntry = entry;
    shortEntry.erase(13);
    shortEntry.erase(13);
    Json numberInside = entry;
    // A number in place of a text rejects the whole entry, not just that field.
    numberInside[4] = 13800001111;
    for (const Json& bad : {shortEntry, numberInside, Json::array(), Json("text"), Json::object(), Json()})
        EXPECT_FALSE(store::UserInfoModel::fromEntry(bad)) << bad.dump();
}

// Keys "9", "2", "5", "7", "8", "3", "4", "6" are read in that order, so 王五 comes before 张三
// although "2" sorts first. 李四 is dropped for a mobile already stored and the second 张三 for a name
// already stored. The three malformed keys are logged and skipped, and the import still succeeds.
// The quoted name and mobile come back exactly as sent, and t_book is still there.
TEST_F(DirectoryImportTest, AddsEveryPersonInReplyOrderSkippingRepeatsAndMalformedEntries) {
    Json shortEntry = person("1", "短条目", "", "13700000009", "");
    shortEntry.erase(13);
    Json numberValue = person("1", "数字", "", "x", "");
    numberValue[4] = 13700000008;
    Json reply = {{"result", 200},
                  {"department", {{"1", {"0", "销售部"}}}},
                  {"userInfo",
                   {{"9", person("1", "王五", "8003", "13700000003", "13700000003")},
                    {"2", person("1", "张三", "8001", "13700000001", kAccount)},
                    {"5", person("1", "李四", "8002", "13700000001", "13700000002")},  // repeats 张三's mobile
                    {"7", person("1", "张三", "8004", "13700000004", "13700000004")},  // repeats a name
                    {"8", shortEntry},
                    {"3", numberValue},
                    {"4", "not an array"},
                    {"6", person("1", "O'Neil'); DROP TABLE t_book;--", "", "1' OR '1'='1", "")}}}};

    // Captures the log lines for the skip messages checked at the end.
    testsupport::LogCapture log;
    EXPECT_TRUE(importDirectory(reply));

    EXPECT_EQ(testsupport::phoneBookRows(), (std::vector<store::PhoneBookEntry>{
                                                {"王五", "13700000003"},
                                                {"张三", "13700000001"},
                                                {"O'Neil'); DROP TABLE t_book;--", "1' OR '1'='1"},
                                            }));
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(defaults.boolForKey("book"));
    EXPECT_EQ(defaults.stringForKey("userName"), "张三");
    // 张三's number equals kAccount, so that person's cornet 8001 becomes the sort.
    EXPECT_EQ(defaults.stringForKey("sort"), "8001");
    for (const char* key : {"8", "3", "4"}) EXPECT_TRUE(log.contains("已跳过: " + std::string(key))) << key;
}

TEST_F(DirectoryImportTest, DemoAccountsGetNoShortNumber) {
    // Both demo accounts get "未分配" as sort instead of their cornet 6001, while any other account
    // keeps 6001; the name is set either way.
    Settings::set(Setting::DemoAccount1, "13811112222");
    Settings::set(Setting::DemoAccount2, "13933334444");
    struct Case {
        std::string account;
        std::string sort;
    };
    for (const Case& c : {Case{"13811112222", "未分配"}, Case{"13933334444", "未分配"}, Case{"13700000000", "6001"}}) {
        SetUp();
        platform::UserDefaults::standard().setString("account", c.account);
        const Json reply = {{"userInfo", {{"1", person("1", "演示", "6001", "13600000000", c.account)}}}};
        ASSERT_TRUE(importDirectory(reply));
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userName"), "演示") << c.account;
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("sort"), c.sort) << c.account;
        // Removed again so the next case starts with no t_book.
        std::filesystem::remove(store::databasePath());
    }
}

TEST_F(DirectoryImportTest, AccountMissingFromTheDirectoryLeavesNameAndSortAlone) {
    platform::UserDefaults::standard().setString("userName", "旧名字");
    // The only person's number is "1", which never matches the account, yet the import returns
    // true.
    ASSERT_TRUE(importDirectory(Json{{"userInfo", {{"1", person("1", "别人", "1", "1", "1")}}}}));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userName"), "旧名字");
    // "sort" was removed in SetUp and stays absent rather than becoming empty.
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("sort"), nullptr);
}

// A reply the dial pad cannot use must not mark the phone book as made, or it would never be imported again.
TEST_F(DirectoryImportTest, ReplyWithoutPeopleImportsNothingAndLeavesBookFalse) {
    // No JSON at all, an array, an object without "userInfo", "userInfo" as an array and
    // "userInfo" as a string: none of them yields people.
    const std::optional<Json> replies[] = {
        std::nullopt,
        Json::array({1, 2}),
        Json{{"result", 200}},
        Json{{"userInfo", Json::array({person("1", "a", "1", "1", "1")})}},
        Json{{"userInfo", "张三"}},
    };
    for (const auto& reply : replies) {
        EXPECT_FALSE(importDirectory(reply)) << (reply ? reply->dump() : "null");
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("book"));
        EXPECT_FALSE(bookTableExists());
    }
}

// The people are read as they are stored: a fault far down the list undoes every one stored before it.
TEST_F(DirectoryImportTest, PeopleUnreadableToTheEndStoreNothing) {
    // Each fault comes in the second person, after a valid first one. The import must fail and
    // leave neither a row nor the book flag nor userName behind.
    const std::string good = person("1", "张三", "8001", "13700000001", kAccount).dump();
    // A missing comma, a byte that cannot appear in UTF-8 text, and 300 levels of nested arrays.
    const std::vector<std::string> faults{R"("2":[1 2])", "\"2\":[\"\xff\"]",
                                          R"("2":)" + std::string(300, '[') + std::string(300, ']')};
    for (const std::string& broken : faults) {
        const std::string text = R"({"result":200,"userInfo":{"1":)" + good + "," + broken + "}}";
        testsupport::LogCapture log;
        EXPECT_FALSE(store::importDirectory(reply::read(text, store::kPeopleMember), text)) << broken;
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("book"));
        EXPECT_EQ(platform::UserDefaults::standard().objectForKey("userName"), nullptr);
        EXPECT_FALSE(bookTableExists());
    }
}

TEST_F(DirectoryImportTest, EmptyDirectoryStillMakesThePhoneBook) {
    // An empty "userInfo" object is still a usable reply: the table is made with no rows and
    // "book" becomes true.
    EXPECT_TRUE(importDirectory(Json{{"userInfo", Json::object()}}));
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("book"));
    EXPECT_TRUE(bookTableExists());
    EXPECT_TRUE(testsupport::phoneBookRows().empty());
}

}  // namespace
