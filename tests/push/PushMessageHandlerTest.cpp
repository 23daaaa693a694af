// The handler fed messages directly, on a window offscreen: the notice cards, the "offline" alert and logout, and the
// reminder records in the account's database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <atomic>

#include "common/Palette.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "push/ForcedLogout.h"
#include "push/NoticeCard.h"
#include "push/PushMessageHandler.h"
#include "push/PushMessageProbes.h"
#include "store/Database.h"
#include "store/Records.h"
#include "support/TestSupport.h"
#include "ui/Qt.h"
#include "ui/Window.h"

using namespace std::chrono_literals;
using nlohmann::json;
using probes::noticeCards;
using probes::records;

namespace {

// Wraps a message the way the handler receives it: the event object serialised to text under
// "content", so every test goes through the same parsing as a delivered push.
json userInfo(const json& message) {
    return json{{"content", message.dump()}};
}

// A complete transfer: the 14-digit access time is written out with date and time units on the
// card, and ani and dnis become the two highlighted numbers.
const json kTransfer = {
    {"event", "transfer"}, {"accesstime", "20261214153648"}, {"ani", "13912345678"}, {"dnis", "13800138000"}};

// The fixture has a 375 by 667 window and a handler whose two services only record into vectors,
// so tests can see which alias was set and which alert was asked for.
struct PushHandler : ::testing::Test {
    ui::Window window{ui::Size{375, 667}};
    std::vector<std::string> aliases;
    struct Alert {
        std::string message, button;
        // Defaulted equality lets a whole vector of alerts be compared in one expectation.
        friend bool operator==(const Alert&, const Alert&) = default;
    };
    std::vector<Alert> alerts;
    // The first service receives the alias to set and the second the alert message and its button
    // title.
    push::PushMessageHandler handler{
        push::PushMessageHandler::Services{[this](const std::string& alias) { aliases.push_back(alias); },
                                           [this](const std::string& message, const std::string& button) {
                                               alerts.push_back({message, button});
                                           }}};

    void SetUp() override {
        auto& defaults = platform::UserDefaults::standard();
        // Each test starts with the same account in the defaults.
        defaults.setString("account", "13800000000");
        // Dropping t_records makes every test start without the table, so the handler has to
        // create it; the reminder test relies on this for its id of 1 and for the table-creation
        // log line.
        store::inDatabase([](store::Database& db) { db.executeUpdate("DROP TABLE IF EXISTS t_records"); });
        window.makeKeyAndVisible();
        // Cards are looked up among the window's children and snapshots are taken from it, so the
        // window has to be exposed before any message is fed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

}  // namespace

TEST_F(PushHandler, TransferShowsTheNoticeCardCentredOnTheWindow) {
    handler.didReceiveMessage(userInfo(kTransfer));
    const auto shown = noticeCards(&window);
    ASSERT_EQ(shown.size(), 1u);
    push::NoticeCard* card = shown[0];
    // Worked: width 375 - 2 * 30 = 315, and y = (667 - 180) / 2 = 243.5, which centres the
    // 180-high card vertically.
    EXPECT_EQ(card->frame(), (ui::Rect{30, (667 - 180) / 2.0, 315, 180}));
    EXPECT_EQ(card->backgroundColor(), palette::white);
    EXPECT_EQ(card->cornerRadius(), 10);
    EXPECT_EQ(card->titleBandFrame(), (ui::Rect{0, 0, 315, 44}));

    EXPECT_EQ(card->codeLable->text(), "尊敬的用户您好：");
    EXPECT_EQ(card->codeLable->textColor(), palette::white);
    EXPECT_EQ(card->codeLable->frame().origin(), (ui::Point{15, 15}));

    ASSERT_TRUE(card->label->attributedText().has_value());
    const AttributedText& text = *card->label->attributedText();
    EXPECT_EQ(text.text, "2026年12月14日15时36分48秒\n13912345678\n呼叫了您的400,转接号码是:\n13800138000");
    // Ranges are in UTF-16 units: the date line is 20 units, so after its newline ani starts at 21
    // for 11 units; the second range starts at 48, the newline before dnis, and its 12 units end
    // at 60, the text's length.
    EXPECT_EQ(text.colors,
              (std::vector<ColorRange>{{21, 11, palette::noticeHighlight}, {48, 12, palette::noticeHighlight}}));
    EXPECT_EQ(text.lineSpacing, 8);
    EXPECT_EQ(card->label->textColor(), palette::gray);
    EXPECT_EQ(card->label->frame().origin(), (ui::Point{15, 60}));
    // Four lines, sized to the text and inside the card.
    EXPECT_GT(card->label->frame().height, 4 * 17 + 3 * 8 - 1);
    EXPECT_LE(card->label->frame().maxY(), card->frame().height);
    EXPECT_LE(card->label->frame().maxX(), card->frame().width);

    EXPECT_EQ(card->cancelButton->currentTitle(), "关闭");
    EXPECT_EQ(card->cancelButton->currentTitleColor(), palette::gray);
    // The button sits flush with the card's right edge, at x = 315 - 60 = 255.
    EXPECT_EQ(card->cancelButton->frame(), (ui::Rect{315 - 60, 15, 60, 20}));

    // What is drawn: the band in the theme colour, both numbers in the highlight colour, the rest grey.
    const QImage image = card->snapshot().convertToFormat(QImage::Format_RGB32);
    // Pixel (150, 5) lies inside the 44-high title band.
    EXPECT_EQ(QColor(image.pixel(150, 5)), ui::toQColor(palette::theme));
    const QRect labelRect = ui::toPixelRect(card->label->frame());
    int highlight = 0, grey = 0;
    // Pixels are counted by channel ranges instead of exact values, so shading along glyph edges
    // still counts.
    for (int y = labelRect.top(); y <= labelRect.bottom(); ++y)
        for (int x = labelRect.left(); x <= labelRect.right(); ++x) {
            const QColor c(image.pixel(x, y));
            // Highlight: strong red, middling green, little blue.
            if (c.red() > 200 && c.green() > 80 && c.green() < 130 && c.blue() < 60) ++highlight;
            // Grey: all three channels equal and between 100 and 140.
            if (c.red() < 140 && c.red() > 100 && c.red() == c.green() && c.green() == c.blue()) ++grey;
        }
    // More than 50 pixels of each shows both colours were drawn, not only set as attributes.
    EXPECT_GT(highlight, 50);
    EXPECT_GT(grey, 50);
}

TEST_F(PushHandler, EachTransferAddsACardClosedByItsOwnButton) {
    handler.didReceiveMessage(userInfo(kTransfer));
    json second = kTransfer;
    // Only the calling number differs, so the two cards can be told apart by their label text.
    second["ani"] = "13700000000";
    handler.didReceiveMessage(userInfo(second));
    auto shown = noticeCards(&window);
    ASSERT_EQ(shown.size(), 2u);

    // The newer card lies on top: a tap on "关闭" there closes it alone.
    push::NoticeCard* top = shown[1];
    EXPECT_NE(top->label->text().find("13700000000"), std::string::npos);
    // Both cards have the same frame, so this point also hits the older card's button once the
    // newer one is gone, which the second tap relies on.
    const QPoint closeAt = top->mapTo(&window, ui::toPixelRect(top->cancelButton->frame()).center());
    testsupport::tapAt(&window, closeAt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return noticeCards(&window).size() == 1; }, 2s));
    // The card left is the first one, known by its original calling number.
    EXPECT_NE(noticeCards(&window)[0]->label->text().find("13912345678"), std::string::npos);

    testsupport::tapAt(&window, closeAt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return noticeCards(&window).empty(); }, 2s));
}

TEST_F(PushHandler, OfflineFromThisDeviceIsIgnored) {
    // The captured log shows whether the handler went on to its closing log line.
    testsupport::LogCapture log;
    // The imsi equals this device's identifier, and such a message must set no alias, raise no
    // alert and store no record.
    handler.didReceiveMessage(userInfo({{"event", "offline"}, {"imsi", platform::device::identifierForVendor()}}));
    EXPECT_TRUE(aliases.empty());
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(log.contains("我一定会执行"));
}

TEST_F(PushHandler, OfflineFromElsewhereEmptiesTheAliasAndShowsTheAlert) {
    // A different device id, a missing imsi and a numeric imsi are all handled as a login
    // elsewhere.
    const json messages[] = {
        {{"event", "offline"}, {"imsi", "5D7C2A4E-0000-4000-8000-000000000001"}},
        {{"event", "offline"}},
        {{"event", "offline"}, {"imsi", 12345}},
    };
    for (const json& message : messages) {
        aliases.clear();
        alerts.clear();
        handler.didReceiveMessage(userInfo(message));
        // The alias is set once, to the empty string.
        EXPECT_EQ(aliases, std::vector<std::string>{""}) << message;
        EXPECT_EQ(alerts, (std::vector<Alert>{{"您的账号已在别处登录，请注意账号安全", "确定"}})) << message;
    }
}

TEST_F(PushHandler, ReminderIsStoredWithItsValuesAndFieldsStayText) {
    testsupport::LogCapture log;
    // The value holds SQL syntax; the row must keep it verbatim, which shows the values are bound
    // as text rather than spliced into the statement.
    const std::string injected = "x'); DROP TABLE t_records; --";
    handler.didReceiveMessage(userInfo({{"event", "remind"},
                                        {"ani", injected},
                                        {"accountno", "4008008000"},
                                        {"dnis", "13800138000"},
                                        {"disconnecttime", "20261214153648"},
                                        {"talkingtime", "35"}}));
    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    // startTime 15:36 is taken from characters 8 to 11 of the disconnect time; callState and
    // operator are not in the message.
    const store::Row expected{{"id", "1"},
                              {"name", injected},
                              {"number", "4008008000"},
                              {"callState", "1"},
                              {"startTime", "15:36"},
                              {"duration", "35"},
                              {"operator", "中国联通"},
                              {"stype", "remind"},
                              {"code", "13800138000"}};
    EXPECT_EQ(rows[0], expected);
    // Log lines for creating the table, inserting the row and the closing line.
    EXPECT_TRUE(log.contains("表成功"));
    EXPECT_TRUE(log.contains("插入成功"));
    EXPECT_TRUE(log.contains("我一定会执行"));
}

TEST_F(PushHandler, UnstorableRemindersStoreNothingAndSaySo) {
    // Each content yields no row: not JSON, an array, no disconnect time, a 10-character one, an
    // object one, and a nesting depth the parser refuses.
    const json contents[] = {
        "not json at all",
        json::array({{{"event", "remind"}}}).dump(),
        json{{"event", "remind"}, {"ani", "1"}}.dump(),
        json{{"event", "remind"}, {"disconnecttime", "2026121415"}}.dump(),
        json{{"event", "remind"}, {"disconnecttime", {{"h", 15}}}}.dump(),
        // 200 KB nested 100,000 deep: parsed, it would be printed into the log level by level.
        R"({"event":"remind","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const json& content : contents) {
        std::vector<std::string> lines;
        {
            testsupport::LogCapture log;
            handler.didReceiveMessage(json{{"content", content}});
            lines = log.lines();
        }
        // Only the first 40 characters are traced, so the 200 KB entry does not flood the output.
        SCOPED_TRACE(content.get<std::string>().substr(0, 40));
        EXPECT_TRUE(records().empty());
        ASSERT_GE(lines.size(), 2u);
        // The second-to-last line says the reminder was not saved and the last is the closing
        // line, so a failure still reaches the end of the handler.
        EXPECT_NE(lines[lines.size() - 2].find("提醒记录未保存"), std::string::npos);
        EXPECT_NE(lines.back().find(" 我一定会执行"), std::string::npos);
    }
}

TEST_F(PushHandler, AFloodOfMessagesIsHandledWhileTheWindowKeepsRunning) {
    // i % 10 == 0 holds for 0, 10, ..., 190, which gives the 20 transfers among the 200 reminders.
    constexpr int kReminders = 200, kTransfers = 20;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < kReminders; ++i) {
        const json message = {{"event", "remind"}, {"ani", std::to_string(i)}, {"disconnecttime", "20261214153648"}};
        // Each message is posted to the main queue, so they are handled between the window's own
        // events.
        dispatch::main_async([this, message] { handler.didReceiveMessage(userInfo(message)); });
        if (i % 10 == 0) dispatch::main_async([this] { handler.didReceiveMessage(userInfo(kTransfer)); });
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return records().size() == kReminders; }, 30s));
    // Each message holds the main thread for a moment only (a reminder's insert waits for the disk, so the bound is
    // generous), and the window still answers a tap afterwards.
    EXPECT_LT(elapsed.elapsed(), (kReminders + kTransfers) * 100);
    auto shown = noticeCards(&window);
    // Every transfer left its own card.
    ASSERT_EQ(shown.size(), static_cast<size_t>(kTransfers));
    testsupport::tapAt(&window,
                       shown.back()->mapTo(&window, ui::toPixelRect(shown.back()->cancelButton->frame()).center()));
    // The count dropping by one shows the window still handles taps after the flood.
    EXPECT_TRUE(testsupport::waitUntil([&] { return noticeCards(&window).size() == kTransfers - 1; }, 2s));
}

// ForcedLogout runs with callbacks that only set flags, against defaults and tables prepared so
// both cleared and kept state can be checked.
TEST(ForcedLogoutTest, ClearsTheLoggedInStateAndKeepsTheAccount) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("account", "13900000000");
    defaults.setBool("loginState", true);
    defaults.setBool("book", true);
    defaults.setString("userName", "张三");
    defaults.setString("sort", "801");
    store::inDatabase([](store::Database& db) {
        db.executeUpdate(store::kCreateBook);
        db.executeUpdate(store::kInsertBook, {"张三", "13900000000"});
        db.executeUpdate(store::kCreateRecords);
        // A records row that must survive the logout.
        db.executeUpdate("insert into t_records (name, stype) values ('x', 'call')");
    });

    std::atomic<bool> engineDestroyed = false, loginShown = false;
    push::ForcedLogout{[&] { engineDestroyed = true; },
                       [&] {
                           // The login callback is required to run on the main thread.
                           EXPECT_TRUE(dispatch::is_main_thread());
                           loginShown = true;
                       }}
        .run();
    ASSERT_TRUE(testsupport::waitUntil([&] { return engineDestroyed && loginShown; }));
    // The address book table is dropped asynchronously, so sqlite_master is polled until t_book is
    // gone.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        bool gone = false;
        store::inDatabase([&](store::Database& db) {
            gone = db.executeQuery("select name from sqlite_master where name = 't_book'").empty();
        });
        return gone;
    }));
    // The logged-in flags are cleared, while account, user name and sort are kept.
    EXPECT_FALSE(defaults.boolForKey("loginState"));
    EXPECT_FALSE(defaults.boolForKey("book"));
    EXPECT_EQ(defaults.stringForKey("account"), "13900000000");
    EXPECT_EQ(defaults.stringForKey("userName"), "张三");
    EXPECT_EQ(defaults.stringForKey("sort"), "801");
    // Reloading from the file shows the cleared flag was written out, not only held in memory.
    defaults.reload();
    EXPECT_FALSE(defaults.boolForKey("loginState")) << "written to the file";
    std::size_t kept = 0;
    store::inDatabase([&](store::Database& db) { kept = db.executeQuery("select * from t_records").size(); });
    // t_records keeps its one row.
    EXPECT_EQ(kept, 1u);
}
