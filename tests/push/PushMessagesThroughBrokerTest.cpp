// Custom push messages through the whole path: the account server publishes them to a real mosquitto broker (which
// lets only the server publish), the app's push client receives them and the running app (offscreen) handles them.
#include <gtest/gtest.h>

#include <httplib.h>
#include <mosquitto.h>

#include <QApplication>

#include "app/AppDelegate.h"
#include "app/BaseTabBarController.h"
#include "common/Palette.h"
#include "login/LoginRules.h"
#include "login/LoginViewController.h"
#include "net/Endpoints.h"
#include "platform/Device.h"
#include "platform/PushClient.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "push/NoticeCard.h"
#include "push/PushMessageProbes.h"
#include "records/AllCallsViewController.h"
#include "records/CallRecordsViewController.h"
#include "records/RecordsTableViewCell.h"
#include "screens/BaseNavigationController.h"
#include "sip/PJSipManager.h"
#include "store/Database.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"
#include "ui/AlertView.h"
#include "ui/Qt.h"
#include "ui/Window.h"

using namespace std::chrono_literals;
using nlohmann::json;
using probes::noticeCards;

namespace {

const std::string kAccount = "13800000000";  // the seed's demo account
const std::string kPassword = "kelang123";

// Looks the table up in sqlite_master with the name bound as a parameter.
bool hasTable(const std::string& name) {
    bool found = false;
    store::inDatabase([&](store::Database& db) {
        found = !db.executeQuery("select name from sqlite_master where name = ?", {name}).empty();
    });
    return found;
}

// One app, launched logged in against the local stack, for the whole suite; the forced logout ends it last.
class ThroughBroker : public ::testing::Test {
protected:
    // Static so the broker, the server and the app live across every test of the suite.
    static inline testsupport::LocalStack* stack = nullptr;
    static inline app::AppDelegate* app = nullptr;

    static void SetUpTestSuite() {
        stack = new testsupport::LocalStack;
        // Only the account server may publish on this broker.
        ASSERT_TRUE(stack->startBroker(testsupport::BrokerAccess::ServerPublishes));
        ASSERT_TRUE(stack->startAccountServer());

        // This device logs in, so that the app's relogin at launch finds its session.
        ASSERT_EQ(login(platform::device::identifierForVendor()), 200);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("account", kAccount);
        defaults.setBool("loginState", true);
        defaults.setBool("book", true);
        store::inDatabase([](store::Database& db) {
            db.executeUpdate(store::kCreateBook);
            db.executeUpdate(store::kInsertBook, {"张三", "13900000001"});
        });

        // The app is built on the shared push client and SIP manager, which TearDownTestSuite
        // stops after deleting it.
        app = new app::AppDelegate(platform::PushClient::shared(), PJSipManager::shareManager());
        app->didFinishLaunchingWithOptions(json::object());
        // A non-null bvc marks that launch reached the logged-in tab bar.
        ASSERT_TRUE(testsupport::waitUntil([] { return app->bvc() != nullptr; }, 30s));
        const auto aliasSet = [] { return platform::PushClient::shared().alias() == kAccount; };
        // If the alias is not the account within 5 s, restarting the broker on the same port makes
        // the push client log in again, which brings the alias.
        if (!testsupport::waitUntil(aliasSet, 5s)) {
            // The push client logged in before the relogin was answered: the alias comes with its next login.
            stack->stopBroker();
            ASSERT_TRUE(stack->startBrokerOn(stack->brokerPort(), testsupport::BrokerAccess::ServerPublishes));
            ASSERT_TRUE(testsupport::waitUntil(aliasSet, 30s));
        }
        // SIP registration also has to finish before any test runs.
        ASSERT_TRUE(testsupport::waitUntil([] { return PJSipManager::shareManager().registered(); }, 30s));
        // The subscription to the alias takes a moment after the alias is set: until a message arrives, send again.
        ASSERT_TRUE(testsupport::waitUntil(
            [] {
                // The warm-up reminder's row is deleted by SetUp before the first test.
                if (!probes::records().empty()) return true;
                sendToAlias(kAccount, json{{"event", "remind"}, {"disconnecttime", "20261214000000"}}.dump());
                // Spinning lets queued events run, so a delivery can be handled before the check.
                testsupport::spin(200ms);
                return !probes::records().empty();
            },
            30s));
    }

    static void TearDownTestSuite() {
        // The app goes before the SIP manager and push client it was built on, and the stack last.
        delete app;
        app = nullptr;
        PJSipManager::shareManager().destory();
        platform::PushClient::shared().stop();
        delete stack;
        stack = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(app, nullptr);
        // Each test starts with an empty t_records, so row counts cover only its own messages.
        store::inDatabase([](store::Database& db) { db.executeUpdate("DELETE FROM t_records"); });
    }

    // A signed login as the device `imsi`: 200 when it succeeded (the success continuation runs for that alone).
    static int login(const std::string& imsi) {
        // The fourth value is replaced with imsi, so the same account logs in as the given device.
        login::RequestPairs pairs = login::loginPairs(kAccount, kPassword);
        pairs.values[3] = imsi;
        // 0 means no answer yet; after 10 s without one, 0 is returned and the caller's check for
        // 200 fails.
        std::atomic<int> result = 0;
        NetManager::requestWithURLString(
            endpoints::url(endpoints::kLogin), pairs.keys, pairs.values,
            [&](std::optional<Json> reply) { result = reply ? 200 : -1; },
            [&](std::optional<std::string>) { result = -1; });
        testsupport::waitUntil([&] { return result != 0; }, 10s);
        return result;
    }

    // The account server's administration port sends `content` to the alias.
    static int sendToAlias(const std::string& alias, const std::string& content) {
        httplib::Client admin("127.0.0.1", stack->adminPort());
        // Administration calls need the server's bearer token.
        admin.set_bearer_token_auth(stack->accountServer()->adminToken());
        const auto response = admin.Post("/push/" + alias, content, "text/plain");
        // The HTTP status, or -1 when no response came.
        return response ? response->status : -1;
    }

    // Delivery keeps the order of sending: once this marker is stored, everything sent before it has been handled.
    static void sendMarkerAndWait() {
        // The counter gives each marker a name no earlier row in the suite has.
        static int count = 0;
        const std::string ani = "marker-" + std::to_string(++count);
        ASSERT_EQ(
            sendToAlias(kAccount, json{{"event", "remind"}, {"ani", ani}, {"disconnecttime", "202612140000"}}.dump()),
            200);
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                const auto rows = probes::records();
                // The marker has to be the newest row, not merely present.
                return !rows.empty() && rows.back().at("name") == ani;
            },
            10s));
    }
};

}  // namespace

TEST_F(ThroughBroker, TransferShowsACardPerMessageEachClosedByItsOwnButton) {
    ui::Window* window = app->window();
    const json transfer = {
        {"event", "transfer"}, {"accesstime", "20261214153648"}, {"ani", "13912345678"}, {"dnis", "13800138000"}};
    ASSERT_EQ(sendToAlias(kAccount, transfer.dump()), 200);
    json second = transfer;
    second["ani"] = "13700000000";
    ASSERT_EQ(sendToAlias(kAccount, second.dump()), 200);
    // Polled, since delivery through the broker is asynchronous.
    ASSERT_TRUE(testsupport::waitUntil([&] { return noticeCards(window).size() == 2; }, 10s));

    auto shown = noticeCards(window);
    const AttributedText& text = *shown[0]->label->attributedText();
    EXPECT_EQ(text.text, "2026年12月14日15时36分48秒\n13912345678\n呼叫了您的400,转接号码是:\n13800138000");
    EXPECT_EQ(text.colors,
              (std::vector<ColorRange>{{21, 11, palette::noticeHighlight}, {48, 12, palette::noticeHighlight}}));
    // The card keeps 30 points on each side and is centred on the app's window, whatever its size.
    EXPECT_EQ(shown[0]->frame().width, window->size().width - 60);
    EXPECT_EQ(shown[0]->center(), (ui::Point{window->size().width / 2, window->size().height / 2}));

    push::NoticeCard* top = shown[1];
    EXPECT_NE(top->label->text().find("13700000000"), std::string::npos);
    // Both cards share a frame, so the same point closes the older one afterwards.
    const QPoint closeAt = top->mapTo(window, ui::toPixelRect(top->cancelButton->frame()).center());
    testsupport::tapAt(window, closeAt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return noticeCards(window).size() == 1; }, 2s));
    // The card left is the same object that was shown first.
    EXPECT_EQ(noticeCards(window)[0], shown[0]);
    testsupport::tapAt(window, closeAt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return noticeCards(window).empty(); }, 2s));
}

TEST_F(ThroughBroker, RemindersAreStoredAndBadContentIsNot) {
    const std::string injected = "1'); DROP TABLE t_records; --";
    ASSERT_EQ(sendToAlias(kAccount, json{{"event", "remind"},
                                         {"ani", injected},
                                         {"accountno", "4008008000"},
                                         {"dnis", "13800138000"},
                                         {"disconnecttime", "20261214153648"},
                                         {"talkingtime", "35"}}
                                        .dump()),
              200);
    // Of these, the 20,000-character ani with a 12-character time is stored, and the transfer with
    // a short time still shows a card; the rest store nothing.
    const std::string bad[] = {
        "not json",
        R"([{"event":"remind","disconnecttime":"20261214153648"}])",
        R"({"event":"remind"})",
        R"({"event":"remind","disconnecttime":"20261214"})",
        R"({"event":"remind","disconnecttime":[1]})",
        R"({"event":"transfer","accesstime":"2026","ani":null,"dnis":{}})",
        json{{"event", "remind"}, {"ani", std::string(20000, '8')}, {"disconnecttime", "202612141200"}}.dump(),
    };
    for (const std::string& content : bad) ASSERT_EQ(sendToAlias(kAccount, content), 200) << content;
    // The marker is sent last, so once it is stored all seven contents have been handled.
    sendMarkerAndWait();

    const auto rows = probes::records();
    ASSERT_EQ(rows.size(), 3u) << "the reminder, the very long one and the marker";
    // The id is read from the row itself rather than fixed.
    const store::Row expected{{"id", rows[0].at("id")}, {"name", injected},     {"number", "4008008000"},
                              {"callState", "1"},       {"startTime", "15:36"}, {"duration", "35"},
                              {"operator", "中国联通"}, {"stype", "remind"},    {"code", "13800138000"}};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1].at("name")->size(), 20000u);
    // 12:00 comes from characters 8 to 11 of 202612141200.
    EXPECT_EQ(rows[1].at("startTime"), "12:00");
    // The short transfer still shows its card, written within its text.
    ASSERT_EQ(noticeCards(app->window()).size(), 1u);
    // Closing the card keeps it out of the counts of later tests.
    noticeCards(app->window())[0]->disappear();
}

TEST_F(ThroughBroker, AReminderIsListedInTheRecordsTab) {
    ASSERT_EQ(sendToAlias(kAccount, json{{"event", "remind"},
                                         {"ani", "提醒"},
                                         {"accountno", "4008008000"},
                                         {"dnis", "13800138000"},
                                         {"disconnecttime", "20261214153648"}}
                                        .dump()),
              200);
    sendMarkerAndWait();
    app::BaseTabBarController* tabs = app->bvc();
    // Index 1 is the records tab; the first screen on its navigation stack holds the table.
    tabs->setSelectedIndex(1);
    auto* nav = static_cast<ui::NavigationController*>(tabs->viewControllers().at(1));
    auto* screen = static_cast<records::CallRecordsViewController*>(nav->viewControllers().front());
    ui::TableView* table = screen->avc()->tableView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return table->rowCount() == 2; }, 5s)) << "the reminder and the marker";
    // Row 0 is expected to be the reminder, drawn with the reminder cell type.
    auto* cell = dynamic_cast<records::RemindTableViewCell*>(table->cellForRowAt(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLable()->text(), "提醒");
    // The number label joins accountno with fixed text, and dnis appears in its own label.
    EXPECT_EQ(cell->numberLabel()->text(), "4008008000转接至目的码:");
    EXPECT_EQ(cell->code()->text(), "13800138000");
    EXPECT_EQ(cell->endTimeLabel()->text(), "15:36");
    // The first tab is selected again for the tests that follow.
    tabs->setSelectedIndex(0);
}

TEST_F(ThroughBroker, AFloodOfMessagesIsEachHandled) {
    constexpr int kMessages = 150;
    for (int i = 0; i < kMessages; ++i)
        ASSERT_EQ(
            sendToAlias(
                kAccount,
                json{{"event", "remind"}, {"ani", std::to_string(i)}, {"disconnecttime", "20261214153648"}}.dump()),
            200);
    sendMarkerAndWait();
    const auto rows = probes::records();
    ASSERT_EQ(rows.size(), kMessages + 1u);
    // Each name matches its position, so delivery kept the order of sending.
    for (int i = 0; i < kMessages; ++i) EXPECT_EQ(rows[i].at("name"), std::to_string(i));
}

TEST_F(ThroughBroker, OnlyTheAccountServerMayPublishToAnAlias) {
    // An anonymous client's forced logout never reaches the app.
    mosquitto_lib_init();
    mosquitto* intruder = mosquitto_new(nullptr, true, nullptr);
    ASSERT_EQ(mosquitto_connect(intruder, "127.0.0.1", stack->brokerPort(), 10), MOSQ_ERR_SUCCESS);
    const std::string topic =
        platform::PushClient::topicForAlias(platform::Settings::value(platform::Setting::PushAppKey), kAccount);
    const std::string payload = json{{"content", json{{"event", "offline"}, {"imsi", "INTRUDER"}}.dump()}}.dump();
    ASSERT_EQ(
        mosquitto_publish(intruder, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, false),
        MOSQ_ERR_SUCCESS);
    // Looping gives the client time to send the publish before it disconnects.
    for (int i = 0; i < 20; ++i) mosquitto_loop(intruder, 20, 1);
    mosquitto_disconnect(intruder);
    mosquitto_destroy(intruder);

    // Nor does the server's own "offline" naming this device.
    ASSERT_EQ(
        sendToAlias(kAccount, json{{"event", "offline"}, {"imsi", platform::device::identifierForVendor()}}.dump()),
        200);
    // The marker follows both messages, so once it is stored neither offline can still be pending.
    sendMarkerAndWait();
    // No alert, the alias unchanged and still logged in.
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(platform::PushClient::shared().alias(), kAccount);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("loginState"));
}

// Last: it ends the logged-in state the other tests use.
TEST_F(ThroughBroker, ZLoginOnAnotherDeviceForcesTheLogout) {
    // Logging in as another device makes the server send an offline naming that device.
    ASSERT_EQ(login("5D7C2A4E-0000-4000-8000-0000000000AA"), 200);
    ASSERT_TRUE(testsupport::waitUntil([] { return !ui::AlertView::visibleAlerts().empty(); }, 10s));
    ui::AlertView* alert = ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "您的账号已在别处登录，请注意账号安全");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
    // The alias is already emptied when the alert shows, before the button is pressed.
    EXPECT_EQ(platform::PushClient::shared().alias(), "");
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("loginState")) << "nothing happens before the button";

    // Pressing the only button carries out the logout.
    alert->pressButton(0);
    ASSERT_TRUE(testsupport::waitUntil([] {
        // The root becomes a navigation controller whose top screen is the login screen.
        auto* nav = qobject_cast<screens::BaseNavigationController*>(app->window()->rootViewController());
        return nav && qobject_cast<login::LoginViewController*>(nav->topViewController());
    }));
    auto& defaults = platform::UserDefaults::standard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !hasTable("t_book"); }, 10s));
    EXPECT_FALSE(defaults.boolForKey("loginState"));
    EXPECT_FALSE(defaults.boolForKey("book"));
    // registe returns false after the logout, and registration drops within 5 s.
    EXPECT_FALSE(PJSipManager::shareManager().registe());
    EXPECT_TRUE(testsupport::waitUntil([] { return !PJSipManager::shareManager().registered(); }, 5s));
    EXPECT_EQ(defaults.stringForKey("account"), kAccount);
    // Call records are kept; only the address book table is dropped.
    EXPECT_TRUE(hasTable("t_records"));
}
