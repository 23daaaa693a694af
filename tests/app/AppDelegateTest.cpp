// Start-up and lifecycle: the first screen, the relogin and its replies, the push alias, and the SIP account across
// background and foreground. The account server is a canned one; the SIP engine a double.
#include <gtest/gtest.h>

#include <QTest>

#include "app/AppDelegate.h"
#include "app/BaseTabBarController.h"
#include "login/LoginOrRegisterViewController.h"
#include "login/LoginViewController.h"
#include "net/UserData.h"
#include "platform/Application.h"
#include "platform/DesktopNotifications.h"
#include "platform/Device.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "protocol/Signing.h"
#include "screens/LaunchViewController.h"
#include "support/CannedServer.h"
#include "support/ChildProcess.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using platform::Setting;
using platform::Settings;

namespace {

// The account number every test stores. The relogin body and the push alias are compared with it.
constexpr const char* kAccount = "13800000000";
constexpr const char* kReplyWithSip =
    R"({"result":"200","token":"t1","extension":"1000","password":"sip-pw","serverip":"127.0.0.2",)"
    R"("serverport":"5060","enterpriseid":"10001","enterprisename":"柯朗科技"})";

// Reduces the engine's recorded calls to their labels, in order, so a whole sequence can be
// compared with one EXPECT_EQ.
std::vector<std::string> whats(const std::vector<FakeCallEngine::Call>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.what);
    return out;
}

// Each test owns a canned account server, a fake engine and a manual clock. The app exists only
// between launch and app.reset, and TearDown destroys it before the shared push client is stopped.
struct Startup : ::testing::Test {
    testsupport::ManualClock clock;  // outlives the app: its screens count time by it
    testsupport::CannedServer server;
    FakeCallEngine engine;
    std::unique_ptr<app::AppDelegate> app;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();

    // Points the account server setting at the canned server and the push broker at a free local
    // port, and forces the network to reachable. Removing the three keys means every test starts
    // with no stored account.
    void SetUp() override {
        Settings::set(Setting::AccountServer, server.url());
        Settings::set(Setting::PushBroker, "127.0.0.1:" + std::to_string(testsupport::freePort()));
        platform::Reachability::forceStatus(true);
        for (const char* key : {"account", "loginState", "userName"}) defaults.removeObjectForKey(key);
    }
    // The app is destroyed before the shared push client stops. The forced reachability is then
    // cleared with nullopt, so it does not carry over to the next test.
    void TearDown() override {
        app.reset();
        platform::PushClient::shared().stop();
        platform::Reachability::forceStatus(std::nullopt);
    }

    // The stored pair decides the first screen. With no account the app shows the first-run stack;
    // with loginState false it shows the login stack; with true it shows the launch screen and
    // then relogs in.
    void storeAccount(bool loginState) {
        defaults.setString("account", kAccount);
        defaults.setBool("loginState", loginState);
    }
    // Builds the delegate with the shared push client and the fake engine, and fails the test if
    // the launch reports failure. With settle false the test can still find the launch screen
    // before the relogin replies.
    void launch(bool settle = true) {
        app = std::make_unique<app::AppDelegate>(platform::PushClient::shared(), engine);
        ASSERT_TRUE(app->didFinishLaunchingWithOptions(nlohmann::json::object()));
        // The window's first activation is a change of state of its own; let it pass before a test looks.
        if (settle) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
            clock.settle();
        }
    }
    // The screen currently installed as the window's root.
    ui::ViewController* root() const { return app->window()->rootViewController(); }
    template <typename Screen>
    bool rootStackShows() const {
        // True only when the root is a navigation controller whose bottom screen is a Screen. Any
        // other root, or an empty stack, gives false.
        auto* nav = dynamic_cast<ui::NavigationController*>(root());
        return nav && !nav->viewControllers().empty() && dynamic_cast<Screen*>(nav->viewControllers().front());
    }
    // Polls the engine's account calls until one carries exactly this label. Returns false if
    // waitUntil gives up first.
    bool waitForSipCall(const std::string& what) {
        return testsupport::waitUntil([&] {
            for (const auto& c : engine.accountCalls())
                if (c.what == what) return true;
            return false;
        });
    }
};

}  // namespace

TEST_F(Startup, TheFirstScreenFollowsTheStoredAccountAndLoginState) {
    testsupport::LogCapture log;
    // First launch: nothing is stored.
    launch();
    EXPECT_TRUE(rootStackShows<login::LoginOrRegisterViewController>()) << "no account: the first-run stack";
    app.reset();

    // Second launch: an account is stored but logged out.
    storeAccount(false);
    launch();
    ASSERT_TRUE(rootStackShows<login::LoginViewController>()) << "logged out: the login stack";
    // The window's first activation hands the focus to no field: nothing is edited and nothing lifted.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    // If a field had taken the focus, the form would have lifted by now. A y of 0 together with a
    // field that is not editing shows that no field took it.
    clock.advance(std::chrono::milliseconds(400));  // longer than the lift would take
    auto* loginScreen = dynamic_cast<login::LoginViewController*>(
        dynamic_cast<ui::NavigationController*>(root())->viewControllers().front());
    EXPECT_FALSE(loginScreen->form()->userField()->isEditing());
    EXPECT_EQ(loginScreen->view()->geometry().y(), 0);
    app.reset();

    // Third launch: logged in. The reply is an empty object, so the relogin cannot succeed, but
    // the test only needs the launch screen, the single request and the push log lines.
    storeAccount(true);
    server.reply("/kdwrelogin", "{}");
    launch(false);
    EXPECT_TRUE(dynamic_cast<screens::LaunchViewController*>(root()))
        << "logged in: the launch screen until the relogin ends";
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.bodies("/kdwrelogin").size() == 1; }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return log.contains("resCode : 0,registrationID: "); }))
        << "push set-up and the registration identifier run on every path";
    EXPECT_TRUE(log.contains("注册成功"));
    EXPECT_FALSE(platform::PushClient::shared().deviceToken().empty());
    // The device's id stays out of the log: as it is, as the registration identifier's digits, as the device
    // token's bytes in hexadecimal.
    const QString id = QString::fromStdString(platform::device::identifierForVendor());
    // The id is searched for in three forms, each matched case-insensitively against every
    // captured log line; an indexOf of -1 means that form does not appear.
    const QStringList forms{id, QString(id).remove('-'), QString::fromLatin1(id.toLatin1().toHex())};
    for (const auto& line : log.lines())
        for (const QString& form : forms)
            EXPECT_EQ(QString::fromStdString(line).indexOf(form, 0, Qt::CaseInsensitive), -1) << line;
}

TEST_F(Startup, TheLaunchInstallsItsEngineForTheLoginAndTheCallScreensUntilTheAppGoes) {
    launch();
    // While the app lives, the global call engine is the fake and an incoming-call presenter is
    // attached to it. Destroying the app removes both.
    EXPECT_EQ(sip::callEngine().get(), &engine);
    EXPECT_TRUE(engine.incomingPresenter) << "a call arriving while active shows the incoming-call screen";
    app.reset();
    EXPECT_NE(sip::callEngine().get(), &engine);
    EXPECT_FALSE(engine.incomingPresenter);
}

TEST_F(Startup, ASuccessfulReloginFillsTheSessionAndInstallsTheTabShell) {
    storeAccount(true);
    server.reply("/kdwrelogin", kReplyWithSip);
    launch();
    // Waits until the tab shell exists and has replaced the launch screen as the window's root.
    ASSERT_TRUE(testsupport::waitUntil([&] { return app->bvc() && root() == app->bvc(); }));

    ASSERT_EQ(server.bodies("/kdwrelogin").size(), 1u);
    // The relogin body is signed over five keys: the account, the short version, the vendor
    // identifier, an empty ip and the signing-constant setting as the token.
    EXPECT_EQ(server.bodies("/kdwrelogin")[0],
              signing::signedBody({"user", "appver", "imsi", "ip", "token"},
                                  {kAccount, platform::device::shortVersion(), platform::device::identifierForVendor(),
                                   "", Settings::value(Setting::SigningConstant)}));

    ASSERT_TRUE(waitForSipCall("registerOnServer"));
    const auto calls = engine.accountCalls();
    EXPECT_EQ(whats(calls), (std::vector<std::string>{"setCode 1000", "setPassWord sip-pw", "setSipSever 127.0.0.2",
                                                      "setPort_ 5060", "setPort 5060", "registerOnServer"}));
    // The final registration runs on the "book" queue.
    EXPECT_EQ(calls.back().queue, "book");
    EXPECT_EQ(UserData::sharedInstance().extension(), "1000");
    // A successful relogin keeps the stored login state and account as they were.
    EXPECT_TRUE(defaults.boolForKey("loginState"));
    EXPECT_EQ(defaults.stringForKey("account"), kAccount);
}

TEST_F(Startup, TheAliasIsSetAtTheNextPushLoginAfterTheReloginAndOnlyOnce) {
    storeAccount(true);
    server.reply("/kdwrelogin", kReplyWithSip);
    auto& push = platform::PushClient::shared();
    launch();
    ASSERT_TRUE(testsupport::waitUntil([&] { return app->bvc() != nullptr; }));
    // Right after the relogin the alias is still empty. It is set only when a push-login
    // notification arrives later.
    EXPECT_EQ(push.alias(), "") << "the relogin itself sets no alias";

    platform::NotificationCenter::defaultCenter().post(platform::kPushDidLoginNotification);
    EXPECT_EQ(push.alias(), kAccount);
    // Changes the alias so that a second notification would overwrite it if the observer were
    // still registered.
    push.setAlias("other");
    platform::NotificationCenter::defaultCenter().post(platform::kPushDidLoginNotification);
    EXPECT_EQ(push.alias(), "other") << "the observer is gone after its first call";
}

TEST_F(Startup, ReloginRepliesThatCannotStartTheEngine) {
    struct Case {
        const char* reply;
        bool tabShell;
    };
    // The first reply has no SIP fields. The second has a numeric extension where the others use
    // strings. The third is not JSON at all. The first two still install the tab shell; the third
    // falls back to the login stack.
    for (const Case& c :
         {Case{R"({"result":"200","token":"t1"})", true},
          Case{R"({"result":"200","extension":1000,"password":"p","serverip":"h","serverport":"1"})", true},
          Case{"<html>busy</html>", false}}) {
        SCOPED_TRACE(c.reply);
        // The fake engine is shared across cases, so its recorded calls are cleared before each
        // launch.
        engine.reset();
        storeAccount(true);
        server.reply("/kdwrelogin", c.reply);
        launch();
        if (c.tabShell) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return app->bvc() && root() == app->bvc(); }));
        } else {
            EXPECT_TRUE(testsupport::waitUntil([&] { return rootStackShows<login::LoginViewController>(); }));
        }
        // Drains pending work, so that any late engine call would be recorded before the empty
        // check.
        ASSERT_TRUE(clock.settleWork());
        EXPECT_TRUE(engine.accountCalls().empty()) << "no SIP value is handed on and no engine starts";
        app.reset();
    }
}

TEST_F(Startup, AWrongPasswordOrANetworkErrorBringsTheLoginStackAndClearsNothing) {
    storeAccount(true);
    // Result 101 brings the login stack and its message but leaves loginState true.
    server.reply("/kdwrelogin", R"({"result":"101"})");
    launch();
    ASSERT_TRUE(testsupport::waitUntil([&] { return rootStackShows<login::LoginViewController>(); }));
    EXPECT_TRUE(testsupport::waitUntil([] {
        const auto shown = ui::visibleMessages();
        return std::find(shown.begin(), shown.end(), "账户或密码错误") != shown.end();
    }));
    EXPECT_TRUE(defaults.boolForKey("loginState")) << "the next launch relogs in again";
    app.reset();

    // Second half: the account server setting now points at a free port where no server answers,
    // so the relogin request fails.
    Settings::set(Setting::AccountServer, "http://127.0.0.1:" + std::to_string(testsupport::freePort()));
    launch();
    ASSERT_TRUE(testsupport::waitUntil([&] { return rootStackShows<login::LoginViewController>(); }));
    EXPECT_EQ(defaults.stringForKey("account"), kAccount);
    EXPECT_TRUE(engine.accountCalls().empty());
}

TEST_F(Startup, WithoutNetworkTheLaunchScreenStays) {
    storeAccount(true);
    // With the network forced unreachable, no relogin request is sent and the launch screen stays,
    // even after settling and a further 300 ms.
    platform::Reachability::forceStatus(false);
    launch();
    ASSERT_TRUE(clock.settleWork());
    clock.advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(dynamic_cast<screens::LaunchViewController*>(root()));
    EXPECT_TRUE(server.bodies("/kdwrelogin").empty());
}

TEST_F(Startup, BackgroundReRegistersForLongOnlyWithAnAccount) {
    launch();
    // The engine is not registered yet, so entering the background sends it nothing.
    app->applicationDidEnterBackground();
    EXPECT_TRUE(engine.accountCalls().empty()) << "no account added: nothing reaches the engine";

    // Once registered, the background re-registration deletes the SIP account and then registers
    // it with state 1.
    engine.setRegiste(true);
    app->applicationDidEnterBackground();
    EXPECT_EQ(whats(engine.accountCalls()), (std::vector<std::string>{"deleteSip", "registerAccountWithState 1"}));
}

TEST_F(Startup, QuittingStopsTheEngine) {
    launch();
    engine.setRegiste(true);
    // With a registered account, quitting sends exactly one destory call.
    app->applicationWillTerminate();
    EXPECT_EQ(whats(engine.accountCalls()), std::vector<std::string>{"destory"});
}

TEST_F(Startup, ForegroundClearsTheBadgeAndSkipsOneReRegistrationAfterACallRangInTheBackground) {
    launch();
    engine.reset();
    int cancelled = 0;
    int shownBadge = -1;
    // The presenter's second function counts cancellations and its third records the badge it
    // shows; the first is left empty.
    platform::application::setPresenter({{}, [&] { ++cancelled; }, [&](int badge) { shownBadge = badge; }});
    platform::application::setBadgeNumber(2);
    defaults.setString("LostIcon", "2");
    engine.setRegiste(true);
    engine.setLostFlag(true);

    // The first foreground after a call rang in the background does three things: it clears the
    // badge, cancels notifications once, and sends only setLost 0. LostIcon stays at 2.
    app->applicationWillEnterForeground();
    EXPECT_EQ(platform::application::badgeNumber(), 0);
    EXPECT_EQ(shownBadge, 0);
    EXPECT_EQ(cancelled, 1);
    ASSERT_TRUE(waitForSipCall("setLost 0"));
    ASSERT_TRUE(clock.settleWork());
    EXPECT_EQ(whats(engine.accountCalls()), std::vector<std::string>{"setLost 0"}) << "the account is not touched";
    EXPECT_EQ(defaults.stringForKey("LostIcon"), "2");

    // The second foreground re-registers with state 0, on the "global" queue.
    app->applicationWillEnterForeground();
    ASSERT_TRUE(waitForSipCall("registerAccountWithState 0"));
    const auto calls = engine.accountCalls();
    EXPECT_EQ(whats(calls), (std::vector<std::string>{"setLost 0", "deleteSip", "registerAccountWithState 0"}));
    EXPECT_EQ(calls.back().queue, "global");
}

TEST_F(Startup, WithoutANotificationServiceALocalNotificationDrawsNothingAndTheWindowAsksForAttention) {
    // Skipped where the desktop has a notification service, since that service would show the
    // notification instead.
    if (platform::desktop::available()) GTEST_SKIP() << "this desktop shows notifications itself";
    launch();
    QWidget other;  // another window has the focus, as when a call comes in
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(app->window()->wantsAttention());

    // An empty text and a real one are both posted. Neither may draw a message or a hud view; the
    // window only asks for attention.
    platform::application::presentLocalNotification("");
    platform::application::presentLocalNotification("来电");
    ASSERT_TRUE(testsupport::waitUntil([&] { return app->window()->wantsAttention(); }));
    clock.advance(std::chrono::milliseconds(300));  // longer than a message takes to fade in
    EXPECT_TRUE(ui::visibleMessages().empty());
    EXPECT_TRUE(app->window()->findChildren<ui::View*>("hud").empty()) << "no box, not even an empty one";

    // Activating the app's window clears the request for attention.
    app->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    EXPECT_FALSE(app->window()->wantsAttention()) << "the user has come";
}

TEST_F(Startup, MinimisingAndRestoringTheWindowIsBackgroundAndForeground) {
    launch();
    engine.setRegiste(true);
    // Minimising the active window counts as entering the background, which re-registers with
    // state 1. Restoring and activating it counts as the foreground, which re-registers with state
    // 0.
    QApplication::setActiveWindow(app->window());
    app->window()->showMinimized();
    ASSERT_TRUE(waitForSipCall("registerAccountWithState 1"));
    EXPECT_EQ(platform::application::state(), platform::application::State::Background);

    app->window()->showNormal();
    QApplication::setActiveWindow(app->window());
    ASSERT_TRUE(waitForSipCall("registerAccountWithState 0"));
    EXPECT_NE(platform::application::state(), platform::application::State::Background);
}
