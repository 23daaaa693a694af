// The settings' rules without screens: what a transfer reply yields, how forwarding numbers are read from replies
// of every shape, and how far the password form rises.
#include <gtest/gtest.h>

#include "protocol/Reply.h"
#include "settings/SettingsRules.h"
#include "support/TestSupport.h"

namespace {

using account::ForwardingNumber;

// Every case goes through reply::read, so the rules see the same optional value a live reply would
// give them, text that is not JSON included.
std::optional<Json> parsed(const std::string& text) {
    return reply::read(text);
}

// Both the number 200 and the text "200" accept a change; another code, a null or absent result,
// or a body that is not JSON refuses it.
TEST(SettingsRules, OnlyAResultOf200AcceptsAChange) {
    const struct {
        const char* reply;
        bool accepted;
    } cases[] = {
        {R"({"result":200})", true},
        {R"({"result":"200"})", true},
        {R"({"result":101})", false},
        {R"({"msg":"no transfer code"})", false},
        {"<html>502 Bad Gateway</html>", false},
        {R"({"result":null})", false},
    };
    // The reply is streamed after a failed check so the message names the case.
    for (const auto& c : cases) EXPECT_EQ(reply::accepted(parsed(c.reply)), c.accepted) << c.reply;
}

TEST(SettingsRules, TransferCodeIsATextOrTheDigitsOfANumber) {
    // A 10000-digit code checks that the code comes back whole, however long it is.
    const std::string longCode(10000, '8');
    const struct {
        std::string reply;
        std::optional<std::string> code;
    } cases[] = {
        {R"({"result":200,"transfernum":"02566880000"})", "02566880000"},
        {R"({"result":200,"transfernum":"12345"})", "12345"},
        {R"({"result":200,"transfernum":")" + longCode + "\"}", longCode},
        {R"({"result":200})", std::nullopt},
        {R"({"result":200,"transfernum":null})", std::nullopt},
        {R"({"result":200,"transfernum":12345})", "12345"},
        {R"({"result":200,"transfernum":true})", std::nullopt},
        {R"({"result":200,"transfernum":""})", std::nullopt},
        {"not json", std::nullopt},
    };
    // Only the first 60 characters are streamed, so a failure in the 10000-digit case stays
    // readable.
    for (const auto& c : cases) EXPECT_EQ(account::transferCode(parsed(c.reply)), c.code) << c.reply.substr(0, 60);
}

TEST(SettingsRules, ForwardingNumbersOfEveryShapeOfReply) {
    using List = std::vector<ForwardingNumber>;
    // Compares field by field and in order, so a list with the right numbers in another order
    // fails.
    const auto same = [](const List& a, const List& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].landline != b[i].landline || a[i].num != b[i].num) return false;
        return true;
    };
    // Per the table, type 1, "1", true and 2 make a landline; type 0, "0", false or no type make a
    // mobile. A numeric num becomes its digits, a num that is absent or not text becomes empty,
    // and items that are not objects are dropped.
    const struct {
        const char* name;
        const char* reply;
        List numbers;
    } cases[] = {
        {"three numbers",
         R"({"result":200,"code":[{"type":1,"num":"02566880001"},{"type":0,"num":"13800000001"},{"num":"1"}]})",
         {{true, "02566880001"}, {false, "13800000001"}, {false, "1"}}},
        {"type as text or boolean",
         R"({"code":[{"type":"1","num":"a"},{"type":"0","num":"b"},{"type":true,"num":"c"},
            {"type":false,"num":"d"},{"type":2,"num":"e"}]})",
         {{true, "a"}, {false, "b"}, {true, "c"}, {false, "d"}, {true, "e"}}},
        {"num as a number or missing",
         R"({"code":[{"type":1,"num":13800000001},{"type":1},{"num":true}]})",
         {{true, "13800000001"}, {true, ""}, {false, ""}}},
        {"items that are not objects", R"({"code":["13800000001",7,null,[1],{"type":0,"num":"x"}]})", {{false, "x"}}},
        {"empty list", R"({"code":[]})", {}},
        {"null", R"({"code":null})", {}},
        {"absent", R"({"result":200})", {}},
        {"not a list", R"({"code":{"type":1,"num":"1"}})", {}},
        {"not JSON", "<html></html>", {}},
    };
    // The case name is streamed so a failure says which shape of reply broke.
    for (const auto& c : cases) EXPECT_TRUE(same(account::forwardingNumbers(parsed(c.reply)), c.numbers)) << c.name;
}

TEST(SettingsRules, SkippedItemsLeaveADiagnosticLine) {
    // The capture collects log lines while it lives; the expected line counts items from one, so
    // "2", at index 1, is reported as item 2.
    testsupport::LogCapture log;
    account::forwardingNumbers(parsed(R"({"code":[{"num":"1"},"2"]})"));
    EXPECT_TRUE(log.contains("转接号码第2项不是对象"));
}

// The cases fit a 44-point field. For a top of 316 on a 667 form, the field ends at 360 and the
// limit is 667 − 336 = 331, so the form rises 29. A top of 287 ends exactly at 331 and stays.
// 288.9 gives 1.9 and truncates to 1. For 100 on 400, the field ends at 144, the limit is 64, and
// the form rises 80.
TEST(SettingsRules, PasswordFormRisesUntilTheFieldEnds336PointsAboveTheBottom) {
    const struct {
        double fieldTop, formHeight;
        int lift;
    } cases[] = {
        {316, 667, 29},   // the confirmation field on the reference screen
        {262, 667, 0},    // the new password's field fits
        {287, 667, 0},    // exactly 336 points left: stays
        {287.5, 667, 0},  // half a point truncates to nothing
        {288.9, 667, 1},  // a point and a little: one point
        {100, 400, 80},   // a short window
    };
    // The field's top is streamed to name the failing case.
    for (const auto& c : cases) EXPECT_EQ(account::passwordFormLift(c.fieldTop, c.formHeight), c.lift) << c.fieldTop;
}

// The prompt depends only on the stored caller-number state; the settings screens show these same
// two texts.
TEST(SettingsRules, CallerNumberPromptFollowsTheStoredState) {
    EXPECT_EQ(account::callerNumberPrompt(true), "关闭后，去电将显示您的400号码");
    EXPECT_EQ(account::callerNumberPrompt(false), "开启后，去电将显示您的本机号码");
}

}  // namespace
