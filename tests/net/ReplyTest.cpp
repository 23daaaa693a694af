/*
 * Tests the reply module's parsing, entry streaming, integer reading, dispatch and log filter,
 * each as a table of cases run under SCOPED_TRACE so a failure names its input. reply::read
 * accepts text only when it is a whole JSON object. Given a member name, read returns the reply
 * with that member emptied, and eachEntry then hands the member's entries to a callback one at a
 * time. integerValue turns any "result" value into a number, classify picks an Action from a reply
 * (or from no reply), and isLoggable decides whether a reply may be written to the log.
 */
#include <gtest/gtest.h>

#include <climits>

#include "protocol/PasswordRule.h"
#include "protocol/Reply.h"

using reply::Action;

TEST(Reply, OnlyAJsonObjectIsAReply) {
    struct Case {
        std::string data;
        bool isReply;
    };
    // The 100000-deep nesting is refused while 100 levels inside an object is accepted, so read
    // has a depth limit between the two; the byte 0xFF is refused as invalid UTF-8.
    const std::vector<Case> cases{
        {R"({"result":200,"msg":"ok"})", true},
        {R"({"result":200,"msg":)", false},  // truncated
        {"<html><body>500 Internal Server Error</body></html>", false},
        {R"([{"result":200}])", false},
        {"200", false},
        {"\"text\"", false},
        {"", false},
        {"{\"a\":\"\xff\"}", false},  // not UTF-8
        {std::string(100000, '[') + std::string(100000, ']'), false},
        {"{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.substr(0, 40));
        EXPECT_EQ(reply::read(c.data).has_value(), c.isReply);
    }
    // dump() must give the keys back as z, a, m, which shows that read keeps the server's key
    // order rather than sorting the keys.
    const auto kept = reply::read(R"({"z":1,"a":2,"m":3})");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->dump(), R"({"z":1,"a":2,"m":3})") << "the server's key order stays";
}

// A directory is read as its reply without the people, then the people one at a time from the text.
TEST(Reply, AMemberLeftOutIsReadOneEntryAtATime) {
    using Entries = std::vector<std::pair<std::string, std::string>>;  // key, value as JSON text
    struct Case {
        std::string data;
        std::string head;  // the reply without the member, as JSON text
        Entries entries;
        bool memberRead;
    };
    // An object member yields key and value pairs, and an array member yields entries with empty
    // keys. A member that is not a container is left in the head, yields nothing and makes
    // eachEntry return false. A nested "userInfo" is untouched, and of two top-level members with
    // that name only the first is emptied and read.
    const std::vector<Case> cases{
        {R"({"result":200,"userInfo":{"b":[1,{"x":[2]}],"a":"t"},"department":{"1":["0","d"]}})",
         R"({"result":200,"userInfo":{},"department":{"1":["0","d"]}})",
         {{"b", R"([1,{"x":[2]}])"}, {"a", R"("t")"}},
         true},
        {R"({"userInfo":[[1],2,{}],"z":1})", R"({"userInfo":[],"z":1})", {{"", "[1]"}, {"", "2"}, {"", "{}"}}, true},
        {R"({"userInfo":{}})", R"({"userInfo":{}})", {}, true},
        // Brackets and quotes inside texts are text.
        {R"({"x":"}\"{[","userInfo":{"a\"b":"]\\"},"y":2})",
         R"({"x":"}\"{[","userInfo":{},"y":2})",
         {{"a\"b", R"("]\\")"}},
         true},
        {R"({"userInfo":"张三","x":1})", R"({"userInfo":"张三","x":1})", {}, false},
        {R"({"result":200})", R"({"result":200})", {}, false},
        // Only the reply's own member, and only the first of that name.
        {R"({"x":{"userInfo":{"a":1}},"userInfo":{"b":2},"userInfo":{"c":3}})",
         R"({"x":{"userInfo":{"a":1}},"userInfo":{},"userInfo":{"c":3}})",
         {{"b", "2"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const auto head = reply::read(c.data, "userInfo");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->dump(), c.head);
        Entries entries;
        const bool read = reply::eachEntry(c.data, "userInfo", [&](const std::string& key, const Json& value) {
            entries.emplace_back(key, value.dump());
        });
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(read, c.memberRead);
    }
    // What is not a reply is none without the member either; the member's own content is checked as it is read.
    for (const std::string bad : {R"({"userInfo":{"a":1})", R"([{"userInfo":{}}])", R"({"userInfo":{}} x)"}) {
        EXPECT_FALSE(reply::read(bad, "userInfo")) << bad;
        EXPECT_FALSE(reply::read(bad)) << bad;
    }
    // A fault inside the member (two values without a comma, a bad byte, 300 nested brackets)
    // passes read, because the member is left out, and is found only by eachEntry, which then
    // returns false.
    const std::string tooDeep = R"({"userInfo":{"a":)" + std::string(300, '[') + std::string(300, ']') + "}}";
    for (const std::string& bad :
         std::vector<std::string>{R"({"userInfo":{"a":1 2}})", "{\"userInfo\":{\"a\":\"\xff\"}}", tooDeep}) {
        EXPECT_TRUE(reply::read(bad, "userInfo")) << bad;
        EXPECT_FALSE(reply::eachEntry(bad, "userInfo", [](const std::string&, const Json&) {})) << bad;
    }
}

TEST(Reply, ResultReadsAsAnInteger) {
    struct Case {
        Json value;
        long long expected;
    };
    // A leading space is skipped, trailing text is ignored and 200.9 is cut to 200. Text with no
    // number, null and an array all give 0, true gives 1, and values past the signed range clamp
    // to LLONG_MAX.
    const std::vector<Case> cases{
        {200, 200},
        {"200", 200},
        {" 200", 200},
        {"200abc", 200},
        {200.9, 200},
        {"abc", 0},
        {"", 0},
        {nullptr, 0},
        {Json::array(), 0},
        {true, 1},
        {"-5", -5},
        {"99999999999999999999", LLONG_MAX},
        {18446744073709551615ull, LLONG_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(reply::integerValue(c.value), c.expected);
    }
}

TEST(Reply, DispatchTableFirstMatchingRowWins) {
    struct Case {
        std::optional<Json> reply;
        Action expected;
    };
    // Because "abc" and null read as 0 and give Ignore, a reply carrying no result at all, or no
    // reply, gives Success. Code 102 is SignedInElsewhere only when msg is exactly "wrong imsi!",
    // since a trailing space drops it to Ignore, and that msg does not change the outcome of 101
    // or 200.
    const std::vector<Case> cases{
        {Json{{"result", 200}}, Action::Success},
        {Json{{"result", "200"}}, Action::Success},
        {Json{{"msg", "no result"}}, Action::Success},
        {std::nullopt, Action::Success},
        {Json{{"result", 118}}, Action::AlreadyRegistered},
        {Json{{"result", 121}}, Action::NoEnterprise},
        {Json{{"result", "101"}}, Action::WrongPassword},
        {Json{{"result", 101}, {"msg", "wrong imsi!"}}, Action::WrongPassword},
        {Json{{"result", 122}}, Action::ServiceClosed},
        {Json{{"result", password_rule::kOldPasswordWrong}}, Action::OldPasswordWrong},
        {Json{{"result", std::to_string(password_rule::kPasswordRefused)}}, Action::PasswordRefused},
        {Json{{"result", 102}, {"msg", "wrong imsi!"}}, Action::SignedInElsewhere},
        {Json{{"result", 102}, {"msg", "wrong imsi! "}}, Action::Ignore},
        {Json{{"result", 200}, {"msg", "wrong imsi!"}}, Action::Success},
        {Json{{"result", 500}}, Action::Ignore},
        {Json{{"result", "abc"}}, Action::Ignore},
        {Json{{"result", nullptr}}, Action::Ignore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply->dump() : "nothing");
        EXPECT_EQ(reply::classify(c.reply), c.expected);
    }
}

TEST(Reply, ARepliedPasswordOrTokenKeepsTheReplyOutOfTheLog) {
    struct Case {
        std::optional<Json> reply;
        bool loggable;
    };
    // Any reply holding a "password" or "token" key is kept out of the log whatever its other keys
    // are, and having no reply at all may be logged.
    const Case cases[] = {
        {Json{{"result", 200}}, true},
        {std::nullopt, true},
        {Json{{"result", 200}, {"password", "x"}}, false},
        {Json{{"result", 200}, {"token", "t1"}}, false},
        {Json{{"result", "200"}, {"token", "t1"}, {"extension", "1000"}, {"password", "sip-pw"}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reply::isLoggable(c.reply), c.loggable) << (c.reply ? c.reply->dump() : "none");
}
