// Reading the company directory from a "/downenterprisephonebook" reply, and the search by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "contacts/DepartMent.h"
#include "contacts/DirectorySearch.h"
#include "support/TestSupport.h"

using contacts::DepartMent;
using contacts::Directory;
using contacts::HandsetEntry;

namespace {

// A person's fourteen texts: department, name, sex, then the rest.
Json person(const std::string& department, const std::string& name, const std::string& sex = "1") {
    // Indices 0 to 2 hold the given department, name and sex, and the loop fills indices 3 through
    // 13, so every result has fourteen texts. Each added text is the name plus its index, for
    // example "张三-3" at index 3 and "张三-13" at index 13. Checks can therefore tell which index a
    // field was read from, as with the number "无部门-13" and the cornet "李四-3".
    Json texts = Json::array({department, name, sex});
    for (int i = 3; i < 14; ++i) texts.push_back(name + "-" + std::to_string(i));
    return texts;
}

// When the read fails, this records a non-fatal failure that shows the reply and returns an empty
// directory. The test then goes on and its later checks fail, instead of dereferencing an empty
// result.
std::shared_ptr<const Directory> readOrFail(const Json& reply) {
    auto directory = Directory::read(reply.dump());
    EXPECT_TRUE(directory.has_value()) << reply.dump();
    return directory ? *directory : std::make_shared<const Directory>();
}

std::vector<std::string> names(const std::vector<const DepartMent*>& departments) {
    std::vector<std::string> out;
    for (const DepartMent* d : departments) out.push_back(d->departName);
    return out;
}

// `people` holds positions in `directory.people` (a department's `userArray` is such a list), and
// this turns them into names in the same order.
std::vector<std::string> names(const Directory& directory, const std::vector<std::size_t>& people) {
    std::vector<std::string> out;
    for (const std::size_t p : people) out.push_back(directory.people[p].name);
    return out;
}

// Searches the departments in order for an exact key match. On a miss it adds a failure and
// returns a static default-built department, so the caller still gets a reference that stays
// valid.
const DepartMent& department(const Directory& directory, const std::string& key) {
    for (const auto& d : directory.departments)
        if (d->key == key) return *d;
    ADD_FAILURE() << "no department " << key;
    static const DepartMent none;
    return none;
}

}  // namespace

TEST(Directory, TopLevelByOneCharacterParentSubDepartmentsAndPeopleInReplyOrder) {
    // Each department maps to [parent key, name]. A department is top-level when its parent key is
    // exactly one character long: "0", "1" and "总" qualify, even though "总" takes several bytes in
    // UTF-8; "12" and "" do not. East's parent "1" is one character, so East is both top-level and
    // Sales' child.
    const Json reply = {
        {"result", 200},
        {"userInfo",
         {{"p9", person("1", "王五", "0")},
          {"p1", person("2", "李四")},
          {"p2", person("1", "张三")},
          {"p3", person("77", "无部门")}}},
        {"department",
         {{"2", {"1", "East"}},
          {"1", {"0", "Sales"}},
          {"3", {"12", "North"}},
          {"5", {"总", "汉字上级"}},
          {"6", {"", "无上级"}}}},
    };
    const auto directory = readOrFail(reply);
    // The expected order East, Sales follows the reply's "2" before "1", so departments are listed
    // in the order the reply gives them, not sorted by key.
    EXPECT_EQ(names(directory->topLevel), (std::vector<std::string>{"East", "Sales", "汉字上级"}))
        << "one character (not byte) long, in reply order; \"12\" and \"\" are not";
    const DepartMent& sales = department(*directory, "1");
    EXPECT_EQ(names(sales.departArray), std::vector<std::string>{"East"});
    EXPECT_EQ(sales.departArray.front(), directory->topLevel.front()) << "East is one object, reached both ways";
    // 王五 comes before 张三 because p9 comes before p2 in the reply, not because of key order.
    EXPECT_EQ(names(*directory, sales.userArray), (std::vector<std::string>{"王五", "张三"}));
    EXPECT_EQ(names(*directory, department(*directory, "2").userArray), std::vector<std::string>{"李四"});
    EXPECT_TRUE(department(*directory, "3").userArray.empty());

    // Four people in all, counting the one whose department "77" is not in the reply.
    ASSERT_EQ(directory->people.size(), 4u);
    EXPECT_EQ(directory->people[0].name, "王五");
    EXPECT_EQ(directory->people[0].sex, "0");
    EXPECT_EQ(directory->people[3].name, "无部门") << "a person of no department is still listed";
    EXPECT_EQ(directory->people[3].number, "无部门-13");
    // `texts()` yields pointers to the fourteen fields in reply position, so comparing them with
    // `person(...)` checks that every field landed at its own index.
    const store::UserInfoModel li = directory->people[1];
    std::vector<std::string> texts;
    for (const std::string* text : li.texts()) texts.push_back(*text);
    EXPECT_EQ(texts, person("2", "李四").get<std::vector<std::string>>()) << "every text kept in its place";
}

TEST(Directory, SelfParentAndRingsOfParentsAreReferencesThatFreeWithTheDirectory) {
    // "4" is its own parent, and "5" and "6" are each other's parents, which forms a ring.
    const Json reply = {
        {"department", {{"4", {"4", "自己"}}, {"5", {"6", "甲"}}, {"6", {"5", "乙"}}, {"7", {"7", "另一个"}}}},
        {"userInfo", {{"u", person("4", "员工")}}}};
    // The weak_ptr watches the directory without owning it, so it expires only if nothing
    // reachable from the departments holds a shared reference back.
    std::weak_ptr<const Directory> watch;
    {
        const auto directory = readOrFail(reply);
        watch = directory;
        const DepartMent& self = department(*directory, "4");
        ASSERT_EQ(self.departArray.size(), 1u);
        // Departments link to each other through plain pointers in `departArray`, so a self-link
        // or a ring does not form an ownership cycle.
        EXPECT_EQ(self.departArray.front(), &self) << "it lists itself";
        EXPECT_EQ(department(*directory, "5").departArray.front(), &department(*directory, "6"));
        EXPECT_EQ(department(*directory, "6").departArray.front(), &department(*directory, "5"));
        EXPECT_EQ(names(*directory, self.userArray), std::vector<std::string>{"员工"});
    }
    EXPECT_TRUE(watch.expired()) << "no department keeps the directory alive";
}

TEST(Directory, RepliesThatCannotBeADirectoryFailAndBrokenEntriesAreSkipped) {
    struct Case {
        const char* name;
        std::string reply;
    };
    // Each case either is not a JSON object, has `department` or `userInfo` present but not an
    // object, or is cut off mid-text. Each must make the whole read fail, and not yield a partial
    // directory.
    const std::vector<Case> unreadable{
        {"not JSON", "<html>"},
        {"a JSON array", "[{}]"},
        {"department is an array", R"({"department": [], "userInfo": {}})"},
        {"userInfo is a text", R"({"department": {}, "userInfo": "x"})"},
        {"userInfo is an array", R"({"userInfo": []})"},
        {"department is null", R"({"department": null})"},
        {"people cut short",
         R"({"userInfo": {"p1": ["1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"], "p2": [)"},
    };
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Directory::read(c.reply).has_value());
    }

    // Leaving out both maps is not a failure: the read succeeds and the directory is empty.
    const auto empty = readOrFail(Json{{"result", 200}});
    EXPECT_TRUE(empty->departments.empty() && empty->people.empty()) << "no maps: an empty directory";

    testsupport::LogCapture log;
    Json shortPerson = person("1", "短");
    // Removing index 13 leaves thirteen texts, which is one short.
    shortPerson.erase(13);
    Json nullName = person("1", "x");
    nullName[1] = nullptr;
    const std::string huge(100000, 'A');
    // Departments "a" (not an array), "b" (one text), "c" (numeric parent) and "d" (null name) are
    // skipped. "e" has a third text and is kept. The empty key is kept and has parent "0", so 空键
    // and 好的 are the two top-level entries. Among the people, p1 to p4 are skipped and p5 to p7
    // remain, which gives the count of three.
    const Json reply = {
        {"department",
         {{"a", "not an array"},
          {"b", Json::array({"0"})},
          {"c", Json::array({1, "数字上级"})},
          {"d", Json::array({"0", nullptr})},
          {"", {"0", "空键"}},
          {"e", Json::array({"0", "好的", "多余"})}}},
        {"userInfo",
         {{"p1", "not an array"},
          {"p2", shortPerson},
          {"p3", nullName},
          {"p4", Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})},
          {"p5", person("", "空部门")},
          {"p6", person("e", huge)},
          {"p7", person("e", "")}}},
    };
    const auto directory = readOrFail(reply);
    EXPECT_EQ(names(directory->topLevel), (std::vector<std::string>{"空键", "好的"}));
    EXPECT_EQ(names(*directory, department(*directory, "").userArray), std::vector<std::string>{"空部门"})
        << "keys are compared as exact texts, the empty one too";
    // Names are kept as given: the 100000-character name and the empty one both stay, in reply
    // order.
    EXPECT_EQ(names(*directory, department(*directory, "e").userArray), (std::vector<std::string>{huge, ""}));
    EXPECT_EQ(directory->people.size(), 3u);
    // Each skipped entry logs "已跳过: " followed by its key, for both departments and people.
    for (const char* key : {"a", "b", "c", "d", "p1", "p2", "p3", "p4"})
        EXPECT_TRUE(log.contains(std::string("已跳过: ") + key)) << key;
}

TEST(DirectorySearch, CompanyPeopleThenHandsetContactsByPlainCaseSensitiveSubstring) {
    const auto directory = readOrFail(Json{{"userInfo",
                                            {{"1", person("1", "张三")},
                                             {"2", person("1", "李四")},
                                             {"3", person("9", "小张")},
                                             {"4", person("1", "")},
                                             {"5", person("1", "a.*b' OR 1=1 --%")}}}});
    // Each handset entry is a name and then a number; the last one has no name.
    const std::vector<HandsetEntry> handset{{"张伟", "13700000001"}, {"Bob", "13700000002"}, {"", "13700000003"}};
    // Labels each result by the variant alternative it holds: a `store::UserInfoModel` from the
    // directory is marked 企业, and a `HandsetEntry` is marked 手机.
    const auto found = [&](const std::string& text) {
        std::vector<std::string> out;
        for (const auto& result : contacts::searchByName(directory->people, handset, text))
            out.push_back(std::visit([](const auto& e) { return e.name; }, result) +
                          (std::holds_alternative<HandsetEntry>(result) ? "(手机)" : "(企业)"));
        return out;
    };
    // Directory people come first in `people` order, then handset entries. 小张 matches on its
    // second character, so the match is a substring match, not a prefix match.
    EXPECT_EQ(found("张"), (std::vector<std::string>{"张三(企业)", "小张(企业)", "张伟(手机)"}));
    EXPECT_TRUE(found("zhang").empty()) << "no transliteration";
    EXPECT_EQ(found("Bob"), std::vector<std::string>{"Bob(手机)"});
    EXPECT_TRUE(found("bob").empty()) << "case-sensitive";
    // An empty query returns nothing rather than everything, so person "4" and the third handset
    // entry, which have no names, never appear.
    EXPECT_TRUE(found("").empty()) << "an empty text matches nothing, nameless entries included";
    EXPECT_TRUE(found("137").empty()) << "numbers are not searched";
    // Each of these texts occurs only inside person "5"'s name, so exactly one hit for each shows
    // they are matched literally.
    EXPECT_TRUE(found(".*").size() == 1 && found("' OR 1=1 --").size() == 1 && found("%").size() == 1)
        << "regex and SQL characters are plain text";
    EXPECT_TRUE(found("a.b").empty());
    // A query longer than any name cannot be a substring of one, so nothing is found.
    EXPECT_TRUE(found(std::string(10000, 'x')).empty());

    const auto results = contacts::searchByName(directory->people, handset, "李");
    ASSERT_EQ(results.size(), 1u);
    // The cornet "李四-3" comes from index 3 of `person`, so the result is the full record, not just
    // its name.
    EXPECT_EQ(std::get<store::UserInfoModel>(results[0]).cornet, "李四-3") << "the whole person is kept";
}

// The feature page the web site serves tells of the search as it works: by the text of a name, in both lists; not
// by transliteration or by number.
TEST(DirectorySearch, TheFeaturePageDescribesTheSearchAsItIs) {
    // Reads the page from the source tree named by `KELANG_SOURCE_DIR`; the test stops if the file
    // cannot be opened.
    std::ifstream in(std::filesystem::path(KELANG_SOURCE_DIR) / "dev/web/iOS.html");
    ASSERT_TRUE(in);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = page.find("<h3>通讯录</h3>");
    ASSERT_NE(start, std::string::npos);
    // The section runs from its heading to the next "<h3>". If no heading follows, `find` returns
    // npos, and npos minus `start` is so large that `substr` keeps the rest of the page.
    const std::string section = page.substr(start, page.find("<h3>", start + 1) - start);
    EXPECT_NE(section.find("姓名"), std::string::npos) << section;
    EXPECT_NE(section.find("手机通讯录"), std::string::npos) << "both lists are searched";
    // None of these phrases may appear in the section, so the page never offers a search the code
    // does not do.
    for (const char* promise : {"拼音", "号码搜索", "或号码"})
        EXPECT_EQ(section.find(promise), std::string::npos) << promise;
}
