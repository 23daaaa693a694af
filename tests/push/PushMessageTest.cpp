// The message dispatch, the notice text and the reminder's values, without a window.
#include <gtest/gtest.h>

#include <variant>

#include "common/Palette.h"
#include "common/Utf16.h"
#include "push/NoticeText.h"
#include "push/PushMessage.h"
#include "push/ReminderRecord.h"

using nlohmann::json;

namespace {

// Puts the content text under "content", the shape readMessage reads.
json userInfo(const std::string& content) {
    return json{{"content", content}};
}

// An array nested depth levels deep, 2 * depth characters long.
std::string nested(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace

TEST(PushMessage, EventDecidesTheKindAndUnreadableContentIsAFailingReminder) {
    struct Case {
        const char* name;
        json userInfo;
        push::Event event;
        bool hasFields;
    };
    // An unknown or non-text event falls back to Reminder with fields, while anything that does
    // not yield a JSON object gives Reminder with no fields and an error.
    const Case cases[] = {
        {"offline", userInfo(R"({"event":"offline","imsi":"X"})"), push::Event::Offline, true},
        {"transfer", userInfo(R"({"event":"transfer"})"), push::Event::Transfer, true},
        {"other event", userInfo(R"({"event":"remind"})"), push::Event::Reminder, true},
        {"no event", userInfo(R"({"ani":"1"})"), push::Event::Reminder, true},
        {"event of another type", userInfo(R"({"event":["offline"]})"), push::Event::Reminder, true},
        {"not JSON", userInfo("offline"), push::Event::Reminder, false},
        {"JSON array", userInfo(R"([{"event":"offline"}])"), push::Event::Reminder, false},
        {"JSON text", userInfo(R"("offline")"), push::Event::Reminder, false},
        {"content not a text", json{{"content", {{"event", "offline"}}}}, push::Event::Reminder, false},
        {"no content", json{{"title", "x"}}, push::Event::Reminder, false},
        {"user info not an object", json::array(), push::Event::Reminder, false},
        {"invalid UTF-8", userInfo("{\"event\":\"\xff\"}"), push::Event::Reminder, false},
        {"nested 100 deep", userInfo(R"({"event":"offline","x":)" + nested(100) + "}"), push::Event::Offline, true},
        {"nested 100,000 deep", userInfo(R"({"event":"offline","x":)" + nested(100000) + "}"), push::Event::Reminder,
         false},
    };
    for (const Case& c : cases) {
        const push::Message message = push::readMessage(c.userInfo);
        EXPECT_EQ(message.event, c.event) << c.name;
        // fields is an object exactly when error is empty, so success and the absence of an error
        // always go together.
        EXPECT_EQ(message.fields.is_object(), c.hasFields) << c.name;
        EXPECT_EQ(message.error.empty(), c.hasFields) << c.name;
    }
}

TEST(PushMessage, FieldsReadAsTextNumbersInDecimalOtherTypesAsAbsent) {
    const json fields =
        json::parse(R"({"a":"13800000000","n":15,"big":20261214153648,"f":1.5,"b":true,"o":{},"z":null})");
    EXPECT_EQ(push::textField(fields, "a"), "13800000000");
    // Integers are read as decimal text, including the 14-digit value beyond 32 bits, and 1.5
    // keeps its fraction; booleans, objects, null and missing keys are all absent.
    EXPECT_EQ(push::textField(fields, "n"), "15");
    EXPECT_EQ(push::textField(fields, "big"), "20261214153648");
    EXPECT_EQ(push::textField(fields, "f"), "1.5");
    EXPECT_EQ(push::textField(fields, "b"), std::nullopt);
    EXPECT_EQ(push::textField(fields, "o"), std::nullopt);
    EXPECT_EQ(push::textField(fields, "z"), std::nullopt);
    EXPECT_EQ(push::textField(fields, "missing"), std::nullopt);
}

TEST(NoticeText, FullLengthMessageColoursTheTwoNumbersAtTheirFixedPlaces) {
    const json fields = {
        {"event", "transfer"}, {"accesstime", "20261214153648"}, {"ani", "13912345678"}, {"dnis", "13800138000"}};
    const AttributedText notice = push::noticeText(fields);
    EXPECT_EQ(notice.text, "2026年12月14日15时36分48秒\n13912345678\n呼叫了您的400,转接号码是:\n13800138000");
    ASSERT_EQ(notice.colors.size(), 2u);
    // Worked: the date line is 20 UTF-16 units, so ani starts at 21 for 11; the second range
    // starts at 48 on the newline before dnis and covers 12 units.
    EXPECT_EQ(notice.colors[0], (ColorRange{21, 11, palette::noticeHighlight}));
    EXPECT_EQ(notice.colors[1], (ColorRange{48, 12, palette::noticeHighlight}));
    // The second range ends exactly at the end of the text.
    EXPECT_EQ(notice.colors[1].location + notice.colors[1].length, text::utf16Length(notice.text));
    EXPECT_EQ(notice.lineSpacing, 8);
}

TEST(NoticeText, OtherLengthsAreWrittenAndColouredWithinTheText) {
    struct Case {
        const char* name;
        json fields;
        std::string time;
    };
    // 8 digits get date units only, 3 digits are too few for a unit and are kept as they are, and
    // 16 digits get units for the first 14 and keep the rest.
    const Case cases[] = {
        {"short time", {{"accesstime", "20261214"}, {"ani", "10086"}, {"dnis", "12"}}, "2026年12月14日"},
        {"time too short for a unit", {{"accesstime", "202"}, {"ani", "1"}, {"dnis", "2"}}, "202"},
        {"long time keeps its tail",
         {{"accesstime", "2026121415364899"}, {"ani", "1"}},
         "2026年12月14日15时36分48秒99"},
        {"no fields", json::object(), ""},
        {"numbers as numbers",
         {{"accesstime", 20261214153648}, {"ani", 13912345678}, {"dnis", 10086}},
         "2026年12月14日15时36分48秒"},
        {"wrong types", {{"accesstime", json::array()}, {"ani", true}, {"dnis", json::object()}}, ""},
        {"long numbers",
         {{"accesstime", "20261214153648"}, {"ani", std::string(5000, '9')}, {"dnis", "呼叫😀"}},
         "2026年12月14日15时36分48秒"},
    };
    for (const Case& c : cases) {
        const AttributedText notice = push::noticeText(c.fields);
        // The time is the text up to the first newline.
        EXPECT_EQ(notice.text.substr(0, notice.text.find('\n')), c.time) << c.name;
        const std::size_t length = text::utf16Length(notice.text);
        for (const ColorRange& range : notice.colors) {
            EXPECT_GT(range.length, 0u) << c.name;
            EXPECT_LE(range.location + range.length, length) << c.name;
        }
        // The last range always ends the text: the forwarding number is its last line.
        ASSERT_FALSE(notice.colors.empty()) << c.name;
        EXPECT_EQ(notice.colors.back().location + notice.colors.back().length, length) << c.name;
    }
}

TEST(ReminderRecord, ValuesOfTheRow) {
    const json fields = {{"event", "remind"},
                         {"ani", "13912345678"},
                         {"accountno", "4008008000"},
                         {"dnis", "13800138000"},
                         {"disconnecttime", "20261214153648"},
                         {"talkingtime", "35"}};
    const auto values = push::reminderValues(fields);
    ASSERT_TRUE(std::holds_alternative<store::NewRecord>(values));
    // Order: name, number, startTime, callState, duration, operator, stype, code; ani becomes the
    // name and accountno the number.
    const store::NewRecord expected{"13912345678", "4008008000", "15:36",  "1",
                                    "35",          "中国联通",   "remind", "13800138000"};
    EXPECT_EQ(std::get<0>(values), expected);
}

TEST(ReminderRecord, DisconnectTimeDecidesWhetherThereIsARecord) {
    struct Case {
        const char* name;
        json fields;
        std::optional<std::string> startTime;  // nothing: no record
    };
    // A record needs a disconnect time of at least 12 characters: 202612140905 gives 09:05 from
    // characters 8 to 11, a number is read as its digits, and 11 characters or fewer give an
    // error.
    const Case cases[] = {
        {"twelve characters", {{"disconnecttime", "202612140905"}}, "09:05"},
        {"number", {{"disconnecttime", 20261214153648}}, "15:36"},
        {"eleven characters", {{"disconnecttime", "20261214090"}}, std::nullopt},
        {"empty", {{"disconnecttime", ""}}, std::nullopt},
        {"missing", {{"ani", "1"}}, std::nullopt},
        {"wrong type", {{"disconnecttime", json::array({1, 2})}}, std::nullopt},
        {"not an object", json(nullptr), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto values = push::reminderValues(c.fields);
        if (!c.startTime) {
            // The string alternative carries the reason no record was made.
            EXPECT_TRUE(std::holds_alternative<std::string>(values)) << c.name;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<store::NewRecord>(values)) << c.name;
        // Index 0 is the NewRecord alternative.
        const auto& row = std::get<0>(values);
        EXPECT_EQ(row.startTime, c.startTime) << c.name;
        // Fields the message lacks are stored as NULL.
        EXPECT_EQ(row.name, std::nullopt) << c.name;
    }
}
