// The settings screens driven offscreen: against the reference account server (its administration port tells what
// the server stored) and against a canned server for the replies the reference never gives.
#include <gtest/gtest.h>

#include <httplib.h>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "net/UserData.h"
#include "platform/Pasteboard.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/Url.h"
#include "platform/UserDefaults.h"
#include "protocol/Reply.h"
#include "protocol/Signing.h"
#include "screens/BaseNavigationController.h"
#include "screens/Layout.h"
#include "screens/NetPresenter.h"
#include "settings/ChangePasswordViewController.h"
#include "settings/MySetViewController.h"
#include "settings/PasswordView.h"
#include "settings/PopView.h"
#include "settings/RemindViewController.h"
#include "settings/SettingsRules.h"
#include "support/AccountServer.h"
#include "support/CannedServer.h"
#include "support/LoopbackListener.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/OverlayWindow.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using platform::Setting;
using platform::Settings;
using testsupport::AccountServer;
using testsupport::waitUntil;
using namespace std::chrono_literals;

namespace {

constexpr const char* kNewcomer = "13500000001";  // the seed's member of an enterprise without codes or numbers

// The one shared store: the switches and "account" persist across screens and tests, which is why
// SetUp clears the per-account switch keys.
platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}

// A switch as stored for the logged-in account.
bool storedOn(const char* key) {
    // switchKey joins the switch name with the number under "account", so the value read depends
    // on which number logIn stored last.
    return defaults().boolForKey(account::switchKey(key, defaults().stringForKey("account")));
}

bool messageShown(const std::string& text) {
    // Only texts on screen right now count, so a message that has timed out is not found; the
    // tests advance time to let one go before expecting it again.
    const auto shown = ui::visibleMessages();
    return std::find(shown.begin(), shown.end(), text) != shown.end();
}

// The success image is the one message without a text.
bool successImageShown() {
    return messageShown("");
}

// Records what the screens hand to the desktop; the phone settings page cannot be opened here.
struct RecordingOpener : platform::url::Opener {
    // Refuses every URL but records it, so a test can check that the phone settings were asked
    // for.
    bool canOpen(const std::string& url) override {
        asked.push_back(url);
        return false;
    }
    // Records any attempt to open; the tests expect this list to stay empty.
    bool open(const std::string& url) override {
        opened.push_back(url);
        return false;
    }
    std::vector<std::string> asked, opened;
};

struct SettingsScreens : testsupport::ScreenFixture {
    // Installed in SetUp and removed in TearDown, so the recording covers one test.
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    // Counts calls of the return-to-login hook; the wrong-old-password test expects none.
    int returnsToLogin = 0;

    void SetUp() override {
        // Forced reachable so requests go out; the offline test turns this off after opening the
        // screen.
        platform::Reachability::forceStatus(true);
        // With animations off, frames and windows can be checked right after the change that moves
        // them.
        ui::setAnimationsEnabled(false);
        NetManager::setPresenter(screens::netPresenter());
        NetManager::setReturnToLogin([this] { ++returnsToLogin; });
        platform::url::installOpener(opener);
        // Clears the three switches for both seeded numbers, so every test starts from unset,
        // which the screens show as off; otherwise a switch stored by an earlier test would show
        // on.
        for (const char* number : {AccountServer::kDemoNumber, kNewcomer})
            for (const char* key : {account::kWifiOnlyKey, account::kTransferKey, account::kCallerNumberKey})
                defaults().removeObjectForKey(account::switchKey(key, number));
        // The base SetUp runs only after the stored switches are cleared.
        ScreenFixture::SetUp();
    }
    void TearDown() override {
        // The screens are taken down and settled while the presenter, login hook and opener are
        // still installed; only then are those removed.
        window.setRootViewController(nullptr);
        settle();
        NetManager::setPresenter({});
        NetManager::setReturnToLogin({});
        platform::url::installOpener(nullptr);
        // nullopt stops forcing, so reachability reverts to the real status.
        platform::Reachability::forceStatus(std::nullopt);
        ui::setAnimationsEnabled(true);
    }

    template <typename Screen>
    Screen* push(Screen* screen) {
        // Each screen is wrapped in a BaseNavigationController.
        return open<screens::BaseNavigationController>(screen);
    }
    account::MySetViewController* openSettings() {
        // A new screen on every call, so it reads the switches stored for whoever is logged in at
        // that moment.
        auto* screen = new account::MySetViewController;
        screen->setTitle("设置");
        return push(screen);
    }
    // The user's login with the server: the data a completed login leaves behind.
    void logIn(const std::string& number, const std::string& password = AccountServer::kDemoPassword) {
        std::optional<Json> reply;
        // The callback stores the reply, and waitUntil polls until it arrives. The signing
        // constant goes in the token field of the login.
        NetManager::requestWithURLString(
            endpoints::url(endpoints::kLogin), {"user", "pwd", "appver", "imsi", "ip", "token"},
            {number, password, "1.0.0", "settings-test", "", Settings::value(Setting::SigningConstant)},
            [&](std::optional<Json> r) { reply = std::move(r); }, {});
        ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
        ASSERT_TRUE(reply::accepted(reply)) << reply->dump();
        // The whole reply becomes the user model, which later requests read (for example the
        // enterprise id the caller-number test compares against).
        UserData::sharedInstance().setModel(*reply);
        // Sets the number whose switch keys storedOn and the screens use.
        defaults().setString("account", number);
    }
    bool switchShows(account::MySetViewController* screen, int row, bool on) {
        // Checks that the row has a switch before reading it, so a row without one counts as not
        // matching.
        return screen->switchAt(row) && screen->switchAt(row)->isOn() == on;
    }
    // Transfer turned on where there is no code to show: it says so, turns back off, stores off and leaves the
    // pasteboard alone.
    void expectTransferTurnsBackWithoutACode() {
        // A known text, so any paste would show up in the last check.
        platform::Pasteboard::general().setString("before");
        auto* screen = openSettings();
        // Row 1 is the transfer switch.
        screen->switchAt(1)->toggle();
        ASSERT_TRUE(waitUntil([] { return messageShown("暂无可用转接码"); }));
        EXPECT_TRUE(waitUntil([&] { return switchShows(screen, 1, false); }));
        // No card window was opened.
        EXPECT_EQ(screen->window(), nullptr);
        EXPECT_FALSE(storedOn(account::kTransferKey));
        EXPECT_EQ(platform::Pasteboard::general().string(), "before");
    }
};

// Against the reference server with its administration port.
struct SettingsAgainstServer : SettingsScreens {
    // Starts the reference server with an administration listener; adminPort() reports where it
    // listens.
    AccountServer server{{.extraArguments = {"--admin-listen", "0"}}};
    void SetUp() override {
        SettingsScreens::SetUp();
        // Runs after the base SetUp so the app is pointed at this server.
        server.useForApp();
    }
    nlohmann::json stored(const std::string& number) {
        // Asks the administration port what the server stored for a number. With no response, it
        // returns a null JSON. A body that does not parse becomes a discarded value rather than an
        // exception, so comparisons against it fail instead of throwing.
        httplib::Client admin("127.0.0.1", server.adminPort());
        admin.set_bearer_token_auth(server.adminToken());
        auto res = admin.Get(("/user/" + number).c_str());
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    }
    size_t requestsTo(const std::string& path) {
        // Counts server log lines that contain the path between spaces, so a path is not matched
        // inside a longer one that shares its prefix.
        const auto lines = server.logLines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(" " + path + " ") != std::string::npos;
        }));
    }
};

TEST_F(SettingsAgainstServer, FreshSettingsShowEverySwitchOff) {
    logIn(AccountServer::kDemoNumber);
    auto* screen = openSettings();
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(switchShows(screen, row, false)) << row;
    EXPECT_EQ(screen->promptLable()->text(), "开启后，去电将显示您的本机号码");
    // The transfer switch uses the accent colour, and the caller-number switch carries tag 2.
    EXPECT_EQ(screen->switchAt(1)->onTintColor(), palette::accent);
    EXPECT_EQ(screen->switchAt(2)->tag(), 2);
}

// The fetch alone opens the card and stores transfer on the server; only the card's confirm button
// pastes the code.
TEST_F(SettingsAgainstServer, TransferOnShowsTheCodeAndSettingPastesIt) {
    logIn(AccountServer::kDemoNumber);
    platform::Pasteboard::general().setString("");
    auto* screen = openSettings();
    screen->switchAt(1)->toggle();
    ASSERT_TRUE(waitUntil([&] { return screen->window() != nullptr; }));
    EXPECT_EQ(screen->card()->code()->text(), "目的码：02566880000（已粘贴）");
    EXPECT_EQ(stored(AccountServer::kDemoNumber)["transfer"], true);
    // The pasteboard was emptied above, and it stays empty until the confirm button is tapped.
    EXPECT_EQ(platform::Pasteboard::general().string(), "") << "pasted only by \"设置\"";

    tap(screen->card()->sureButton());
    EXPECT_EQ(platform::Pasteboard::general().string(), "02566880000");
    // The screen only asks whether the phone settings can be opened; the opener says no.
    EXPECT_EQ(opener->asked, (std::vector<std::string>{"prefs:root=Phone"}));
    EXPECT_TRUE(opener->opened.empty()) << "nothing here opens the phone settings";
    EXPECT_EQ(screen->window(), nullptr);
    EXPECT_TRUE(storedOn(account::kTransferKey));
    EXPECT_TRUE(switchShows(screen, 1, true));
    EXPECT_EQ(stored(AccountServer::kDemoNumber)["transfer"], true);
}

// Cancelling in the card undoes the transfer on the server as well as locally.
TEST_F(SettingsAgainstServer, CancelInTheWindowTurnsTransferOffOnTheServer) {
    logIn(AccountServer::kDemoNumber);
    auto* screen = openSettings();
    screen->switchAt(1)->toggle();
    ASSERT_TRUE(waitUntil([&] { return screen->window() != nullptr; }));
    tap(screen->card()->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return screen->window() == nullptr; }));
    EXPECT_EQ(stored(AccountServer::kDemoNumber)["transfer"], false);
    EXPECT_FALSE(storedOn(account::kTransferKey));
    EXPECT_TRUE(waitUntil([&] { return switchShows(screen, 1, false); }));
}

TEST_F(SettingsAgainstServer, ATapBesideTheCardClosesTheWindowWithTransferOn) {
    logIn(AccountServer::kDemoNumber);
    auto* screen = openSettings();
    screen->switchAt(1)->toggle();
    ASSERT_TRUE(waitUntil([&] { return screen->window() != nullptr; }));
    // A point outside the card on the overlay.
    testsupport::tapAt(&window, QPoint(20, 640));
    EXPECT_EQ(screen->window(), nullptr);
    EXPECT_EQ(stored(AccountServer::kDemoNumber)["transfer"], true);

    // Reopened, the screen shows transfer on; turning it off cancels on the server.
    auto* again = openSettings();
    EXPECT_TRUE(switchShows(again, 1, true));
    again->switchAt(1)->toggle();
    // Polled, because turning transfer off reaches the server asynchronously.
    ASSERT_TRUE(waitUntil([&] { return stored(AccountServer::kDemoNumber)["transfer"] == false; }));
    EXPECT_TRUE(waitUntil([&] { return !storedOn(account::kTransferKey); }));
    EXPECT_TRUE(switchShows(again, 1, false));
}

// Turning the caller number on stores the user's own number as the server's ani; turning it off
// stores the enterprise id.
TEST_F(SettingsAgainstServer, CallerNumberOnAndOffChangesTheServersAniAndThePrompt) {
    logIn(AccountServer::kDemoNumber);
    auto* screen = openSettings();
    screen->switchAt(2)->toggle();
    ASSERT_TRUE(waitUntil([&] { return screen->promptLable()->text() == "关闭后，去电将显示您的400号码"; }));
    EXPECT_EQ(stored(AccountServer::kDemoNumber)["ani"], AccountServer::kDemoNumber);
    EXPECT_TRUE(successImageShown());
    EXPECT_TRUE(switchShows(screen, 2, true));

    // Past the success image's lifetime, so the check below cannot see the first image.
    advance(2100ms);  // the success image goes
    screen->switchAt(2)->toggle();
    ASSERT_TRUE(waitUntil([&] { return screen->promptLable()->text() == "开启后，去电将显示您的本机号码"; }));
    EXPECT_EQ(stored(AccountServer::kDemoNumber)["ani"], UserData::sharedInstance().enterpriseid());
    EXPECT_FALSE(successImageShown()) << "turning it off shows nothing";
    EXPECT_FALSE(storedOn(account::kCallerNumberKey));
}

// The newcomer's enterprise has no transfer code, so the server must also end with transfer off.
TEST_F(SettingsAgainstServer, AnEnterpriseWithoutACodeSaysSoAndTurnsTransferBack) {
    logIn(kNewcomer);
    ASSERT_NO_FATAL_FAILURE(expectTransferTurnsBackWithoutACode());
    EXPECT_EQ(stored(kNewcomer)["transfer"], false);
}

// Switches belong to the account that set them: another number logged in on the same machine starts with all off
// (its enterprise has no transfer code), and the first finds its own again.
TEST_F(SettingsAgainstServer, EachAccountKeepsItsOwnSwitches) {
    logIn(AccountServer::kDemoNumber);
    auto* screen = openSettings();
    // Row 0 is the WIFI switch; it is stored locally without a request.
    screen->switchAt(0)->toggle();
    screen->switchAt(1)->toggle();
    ASSERT_TRUE(waitUntil([&] { return screen->window() != nullptr; }));
    // Tapping the overlay closes the card with transfer left on, as in the tap-beside-the-card
    // test.
    tap(screen->window());
    screen->switchAt(2)->toggle();
    // The caller number is stored only after the server accepts it, so this waits for that.
    ASSERT_TRUE(waitUntil([&] { return storedOn(account::kCallerNumberKey); }));

    // Logging in as another number changes "account", so the screens read a different set of keys.
    logIn(kNewcomer);
    screen = openSettings();
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(switchShows(screen, row, false)) << row;
    EXPECT_EQ(screen->promptLable()->text(), "开启后，去电将显示您的本机号码");

    logIn(AccountServer::kDemoNumber);
    screen = openSettings();
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(switchShows(screen, row, true)) << row;
    EXPECT_EQ(screen->promptLable()->text(), "关闭后，去电将显示您的400号码");
}

TEST_F(SettingsAgainstServer, UnreachableNetworkReturnsEverySwitchAndSendsNothing) {
    logIn(AccountServer::kDemoNumber);
    auto* screen = openSettings();
    // Forced offline after the screen opens, so every toggle meets the unreachable network.
    platform::Reachability::forceStatus(false);
    for (int row = 0; row < 3; ++row) {
        screen->switchAt(row)->toggle();
        // The message may already be up when toggle() returns, or it may come shortly after.
        EXPECT_TRUE(messageShown("无法连接网络") || waitUntil([] { return messageShown("无法连接网络"); }));
        EXPECT_TRUE(switchShows(screen, row, false)) << row;
    }
    // Lets pending work and timers run, so any late request would reach the server log before it
    // is counted.
    ASSERT_TRUE(settleWork());
    advance(200ms);
    EXPECT_FALSE(storedOn(account::kWifiOnlyKey));
    // Neither the transfer fetch nor the caller-number change reached the server.
    EXPECT_EQ(requestsTo("/kdwgettransfernum") + requestsTo("/kdwsetani"), 0u);

    // Reachable, the WIFI switch is stored and nothing is sent.
    platform::Reachability::forceStatus(true);
    screen->switchAt(0)->toggle();
    EXPECT_TRUE(storedOn(account::kWifiOnlyKey));
    EXPECT_TRUE(switchShows(screen, 0, true));
}

TEST_F(SettingsAgainstServer, ForwardingListShowsTheEnterprisesNumbers) {
    logIn(AccountServer::kDemoNumber);
    auto* screen = push(new account::RemindViewController);
    // The reference seed gives this enterprise three forwarding numbers.
    ASSERT_TRUE(waitUntil([&] { return screen->tableView()->rowCount() == 3; }));
    const struct {
        const char* num;
        const char* image;
    } rows[] = {{"02566880001", "座机@2x"}, {"13800000001", "手机@2x"}, {"02566880002", "座机@2x"}};
    for (int row = 0; row < 3; ++row) {
        auto* cell = screen->tableView()->cellForRowAt(row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textLabel()->text(), "400转接号码：");
        EXPECT_EQ(cell->detailTextLabel()->text(), rows[row].num);
        // Compares pixmap cache keys, so each row must show the same loaded image as the named
        // landline or mobile picture.
        EXPECT_EQ(cell->imageView()->image().pixmap().cacheKey(), ui::Image::named(rows[row].image).pixmap().cacheKey())
            << row;
        EXPECT_EQ(screen->tableView()->rectForRow(row).height, layout::sy(50));
    }
    // With rows to show, no empty label is created.
    EXPECT_EQ(screen->emptyLabel(), nullptr);
}

TEST_F(SettingsAgainstServer, ANewEnterpriseHasNoForwardingNumbers) {
    logIn(kNewcomer);
    auto* screen = push(new account::RemindViewController);
    ASSERT_TRUE(waitUntil([&] { return screen->emptyLabel() != nullptr; }));
    EXPECT_EQ(screen->emptyLabel()->text(), "暂无记录");
    // The middle of a 375 × 667 view.
    EXPECT_EQ(screen->emptyLabel()->center(), (ui::Point{187.5, 333.5}));
    EXPECT_EQ(screen->tableView()->rowCount(), 0);
}

TEST_F(SettingsAgainstServer, AChangedPasswordLogsIn) {
    logIn(AccountServer::kDemoNumber);
    auto* settings = openSettings();
    auto* screen = new account::ChangePasswordViewController;
    stack()->pushViewController(screen, false);
    // view() makes the screen build its view, so pwView() returns the form before anything is
    // typed.
    screen->view();
    auto* form = screen->pwView();

    // Refused before sending: too short, then not matching.
    for (const auto& [fresh, again, message] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"12345", "12345", "请设置6-12位密码"},
             {"", "", "请设置6-12位密码"},
             {"😀😀😀", "😀😀😀", "请设置6-12位密码"},
             {"kelang456", "kelang457", "两次输入的密码不一致"}}) {
        form->oldField()->setText(AccountServer::kDemoPassword);
        form->newField()->setText(fresh);
        form->confirmField()->setText(again);
        form->sureButton()->sendTouchUpInside();
        // The expected message is streamed to name the failing case.
        EXPECT_TRUE(waitUntil([&] { return messageShown(message); })) << message;
        // Lets the message go, so the next case cannot match the previous one's message.
        advance(1100ms);  // the message goes
    }
    // No refused form reached the server.
    EXPECT_EQ(requestsTo("/kdwchangepwd"), 0u);

    // Characters are counted, not their encoding: eleven characters, eighteen UTF-16 units.
    const std::string fresh = "😀😀😀😀😀😀😀&a=1";
    form->newField()->setText(fresh);
    form->confirmField()->setText(fresh);
    // The old field still holds the demo password from the loop above.
    form->sureButton()->sendTouchUpInside();
    ASSERT_TRUE(waitUntil([&] { return stack()->topViewController() == settings; }));
    EXPECT_TRUE(waitUntil(successImageShown));
    // A successful login with the new password proves the server stored it.
    logIn(AccountServer::kDemoNumber, fresh);
}

// A wrong old password is said on the form, which keeps its texts; the user stays logged in.
TEST_F(SettingsAgainstServer, AWrongOldPasswordKeepsTheFormAndTheUser) {
    logIn(AccountServer::kDemoNumber);
    auto* screen = push(new account::ChangePasswordViewController);
    auto* form = screen->pwView();
    form->oldField()->setText("not-the-password");
    form->newField()->setText("kelang456");
    form->confirmField()->setText("kelang456");
    form->sureButton()->sendTouchUpInside();
    EXPECT_TRUE(waitUntil([] { return messageShown("原密码错误"); }));
    // Settles the work and advances time, so a late return to login or a late pop would already
    // have happened.
    ASSERT_TRUE(settleWork());
    advance(200ms);
    EXPECT_EQ(returnsToLogin, 0);
    EXPECT_EQ(stack()->topViewController(), screen);
    EXPECT_EQ(form->oldField()->text(), "not-the-password");
    EXPECT_EQ(form->newField()->text(), "kelang456");
    EXPECT_FALSE(successImageShown());
    // Logging in with the demo password again shows the server kept the old one.
    logIn(AccountServer::kDemoNumber);  // the old password still holds
}

// Against a canned server: the replies the reference server never gives.
struct SettingsAgainstCanned : SettingsScreens {
    testsupport::CannedServer canned;
    void SetUp() override {
        SettingsScreens::SetUp();
        // Points the app at the canned server. RequestTimeout "1" bounds how long a request waits,
        // so the timeout test ends within its five-second wait.
        Settings::set(Setting::AccountServer, canned.url());
        Settings::set(Setting::RequestTimeout, "1");
        // No login round trip: the account number and a minimal model with a token and an
        // enterprise id are set directly.
        defaults().setString("account", AccountServer::kDemoNumber);
        UserData::sharedInstance().setModel(Json{{"token", "T"}, {"enterpriseid", "10001"}});
    }
    void TearDown() override {
        SettingsScreens::TearDown();
        // Reload runs after the base TearDown and undoes the server and timeout settings changed
        // in SetUp.
        Settings::reload();
    }
};

// Replies that accept nothing: the switch returns to what is stored once the request has ended, and no success
// shows, whichever way the request ended.
TEST_F(SettingsAgainstCanned, UnacceptedChangesReturnTheSwitches) {
    struct Case {
        const char* name;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"an error page", 200, "<html><body>502 Bad Gateway</body></html>"},
        {"HTTP 500", 500, "<html>error</html>"},
        {"no result", 200, R"({"msg":"ok"})"},
        {"a code the client handles", 200, R"({"result":104,"msg":"bad request"})"},
        {"result 201", 200, R"({"result":"201"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every path without its own reply gets this status and body, so the transfer and
        // caller-number requests both meet it.
        canned.replyToOtherPaths({c.status, c.body, "text/html"});
        // On, as after an accepted fetch.
        defaults().setBool(account::switchKey(account::kTransferKey, AccountServer::kDemoNumber), true);
        auto* screen = openSettings();
        for (int row : {1, 2}) {
            const size_t before = canned.received().size();
            const bool stored = storedOn(row == 1 ? account::kTransferKey : account::kCallerNumberKey);
            screen->switchAt(row)->toggle();
            // Waits for exactly one new request, so the switch is checked only after the request
            // was really sent.
            ASSERT_TRUE(waitUntil([&] { return canned.received().size() == before + 1; }));
            EXPECT_TRUE(waitUntil([&] { return switchShows(screen, row, stored); })) << row;
            EXPECT_EQ(storedOn(row == 1 ? account::kTransferKey : account::kCallerNumberKey), stored);
        }
        ASSERT_TRUE(settleWork());
        // Gives a late success image time to appear before its absence is checked.
        advance(100ms);
        EXPECT_FALSE(successImageShown());
    }
}

TEST_F(SettingsAgainstCanned, ATimeoutReturnsTheSwitch) {
    testsupport::LoopbackListener silent;
    // The listener replaces the canned server, so the request runs into the timeout.
    Settings::set(Setting::AccountServer, silent.url());
    auto* screen = openSettings();
    screen->switchAt(2)->toggle();
    // Waits up to five seconds for the switch to return to off.
    EXPECT_TRUE(waitUntil([&] { return switchShows(screen, 2, false); }, 5s));
    EXPECT_FALSE(storedOn(account::kCallerNumberKey));
}

TEST_F(SettingsAgainstCanned, FetchesWithoutATextCodeShowNoWindow) {
    for (const char* reply : {R"({"result":200})", R"({"result":200,"transfernum":null})",
                              R"({"result":200,"transfernum":true})", R"({"msg":"none"})", "not json"}) {
        SCOPED_TRACE(reply);
        // Each reply lacks a code in text or digits, so the screen must show the message and turn
        // transfer back.
        canned.reply("/kdwgettransfernum", reply);
        ASSERT_NO_FATAL_FAILURE(expectTransferTurnsBackWithoutACode());
        // Lets the message go before the next reply checks for the same text.
        advance(3100ms);  // the message goes
    }
}

TEST_F(SettingsAgainstCanned, ANumericCodeShowsItsDigits) {
    canned.reply("/kdwgettransfernum", R"({"result":200,"transfernum":12345})");
    platform::Pasteboard::general().setString("before");
    auto* screen = openSettings();
    screen->switchAt(1)->toggle();
    ASSERT_TRUE(waitUntil([&] { return screen->window() != nullptr; }));
    // The number 12345 is shown as its digits, and transfer is stored on before anything is
    // pasted.
    EXPECT_EQ(screen->card()->code()->text(), "目的码：12345（已粘贴）");
    EXPECT_TRUE(storedOn(account::kTransferKey));
    // The pasteboard keeps its text until the confirm button is tapped.
    EXPECT_EQ(platform::Pasteboard::general().string(), "before");
    tap(screen->card()->sureButton());
    EXPECT_EQ(platform::Pasteboard::general().string(), "12345");
}

// A code too long for one line wraps: "（已粘贴）" stays in sight, and the card grows so that nothing below it
// overlaps.
TEST_F(SettingsAgainstCanned, ALongCodeWrapsAndTheCardMakesRoom) {
    const std::string code = "0256688000012345678901234567890";
    canned.reply("/kdwgettransfernum", R"({"result":200,"transfernum":")" + code + "\"}");
    auto* screen = openSettings();
    screen->switchAt(1)->toggle();
    ASSERT_TRUE(waitUntil([&] { return screen->window() != nullptr; }));
    account::PopView* card = screen->card();
    ui::Label* label = card->code();
    const ui::Rect shown = label->frame();
    // The frame is at least as tall as the whole text needs at that width, so no line is cut.
    EXPECT_GE(shown.height, label->sizeThatFits({shown.width, 1000}).height) << "every line of it shows";
    EXPECT_GT(shown.height, 1.5 * label->font().lineHeight()) << "on more than one line";
    EXPECT_LE(shown.maxX(), card->frame().width);
    // The card grew beyond its base height of sy(260).
    EXPECT_GT(card->frame().height, layout::sy(260));
    double lowest = 0;
    // Only the card's direct label children are checked; codeLable is left out of the scan.
    for (auto* part : card->findChildren<ui::Label*>(QString(), Qt::FindDirectChildrenOnly))
        if (part != card->codeLable()) lowest = std::max(lowest, part->frame().maxY());
    EXPECT_LE(lowest, card->cancelButton()->frame().y) << "the texts end above the buttons";
    // The grown card still ends inside the window.
    EXPECT_LE(card->frame().maxY(), screen->window()->frame().height);
}

TEST_F(SettingsAgainstCanned, ALongCodeEndsInsideTheCard) {
    const std::string code(10000, '6');
    canned.reply("/kdwgettransfernum", R"({"result":200,"transfernum":")" + code + "\"}");
    auto* screen = openSettings();
    screen->switchAt(1)->toggle();
    ASSERT_TRUE(waitUntil([&] { return screen->window() != nullptr; }));
    // The screen keeps the whole 10000-digit code.
    EXPECT_EQ(screen->codeStr(), code);
    const ui::Rect label = screen->card()->code()->frame();
    EXPECT_LE(label.maxX(), screen->card()->frame().width);
    // Called directly rather than through a tap; after it, the pasteboard holds the full code.
    screen->resignWindowSure();
    EXPECT_EQ(platform::Pasteboard::general().string(), code);
}

TEST_F(SettingsAgainstCanned, ForwardingListLeavesTheScreenEmptyWhenTheReplySaysNothing) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool emptyLabel;
    };
    // Bodies that are not JSON, or HTTP 500, leave the screen without an empty label; a parsed
    // reply with no usable list shows one.
    const Case cases[] = {
        {"not JSON", 200, "<html>502</html>", false},
        {"HTTP 500", 500, "<html>error</html>", false},
        {"code null", 200, R"({"result":200,"code":null})", true},
        {"code not a list", 200, R"({"result":200,"code":"02566880001"})", true},
        {"no result, no code", 200, R"({"msg":"ok"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canned.replyToOtherPaths({c.status, c.body, "text/html"});
        const size_t before = canned.received().size();
        auto* screen = push(new account::RemindViewController);
        // Waits for the list request, so the checks below follow the reply.
        ASSERT_TRUE(waitUntil([&] { return canned.received().size() == before + 1; }));
        if (c.emptyLabel) {
            EXPECT_TRUE(waitUntil([&] { return screen->emptyLabel() != nullptr; }));
        } else {
            // Settles the work, so an empty label that would come late is already there.
            ASSERT_TRUE(settleWork());
            EXPECT_EQ(screen->emptyLabel(), nullptr);
        }
        EXPECT_EQ(screen->tableView()->rowCount(), 0);
    }
}

TEST_F(SettingsAgainstCanned, PasswordsTravelAsTypedAndOnlyAnAcceptedChangeCloses) {
    auto* settings = openSettings();
    auto* screen = new account::ChangePasswordViewController;
    stack()->pushViewController(screen, false);
    screen->view();
    auto* form = screen->pwView();
    // The passwords mix '&', '=' and non-ASCII characters that would break a naively built form
    // body.
    form->oldField()->setText("旧&pwd=1");
    form->newField()->setText("新的密码=&6");
    form->confirmField()->setText("新的密码=&6");

    canned.reply("/kdwchangepwd", "<html>502</html>");
    form->sureButton()->sendTouchUpInside();
    ASSERT_TRUE(waitUntil([] { return messageShown("密码修改失败"); }));
    EXPECT_EQ(stack()->topViewController(), screen);
    EXPECT_EQ(form->oldField()->text(), "旧&pwd=1");
    const auto bodies = canned.bodies("/kdwchangepwd");
    ASSERT_EQ(bodies.size(), 1u);
    // Reads back the values sent for the three keys from the captured body, so equality proves the
    // passwords travelled exactly as typed.
    const auto values = signing::sentValues(bodies[0], {"User", "Pwd", "newpwd"});
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::vector<std::string>{AccountServer::kDemoNumber, "旧&pwd=1", "新的密码=&6"}));

    // An accepted reply with result as the text "200" closes the screen.
    canned.reply("/kdwchangepwd", R"({"result":"200"})");
    form->sureButton()->sendTouchUpInside();
    ASSERT_TRUE(waitUntil([&] { return stack()->topViewController() == settings; }));
    // advanceUntil moves time until the failure's message has gone and the success image shows.
    EXPECT_TRUE(advanceUntil(successImageShown)) << "once the failure's message has had its time";
}

TEST_F(SettingsAgainstCanned, TheFormRisesForTheConfirmationField) {
    auto* screen = push(new account::ChangePasswordViewController);
    auto* form = screen->pwView();
    // Taken before any lift, as the rule expects the form's full height.
    const double height = form->frame().height;
    form->oldField()->becomeFirstResponder();
    // The old field fits above the keyboard, so the form does not move.
    EXPECT_EQ(form->frame().y, 0) << "room enough above the keyboard";
    form->confirmField()->becomeFirstResponder();
    // The expected lift comes from the same rule as the tests of the settings rules, using the
    // confirmation field's top.
    const int expected = account::passwordFormLift(form->confirmField()->frame().y, height);
    EXPECT_GT(expected, 0);
    EXPECT_TRUE(waitUntil([&] { return form->frame().y == -expected; }));
    // Tapping the form outside its fields ends editing, and the form returns to 0.
    testsupport::tapAt(&window, QPoint(187, 600));  // the form itself, below its button
    EXPECT_TRUE(waitUntil([&] { return form->frame().y == 0; }));
    EXPECT_FALSE(form->confirmField()->isEditing());
}

}  // namespace
