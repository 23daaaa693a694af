// A completed registration logs in as a login does, and a recovered password logs in: the three screens driven
// from the login screen against the reference account server and the SIP switch (kamailio) on loopback, and
// against a canned server for a reply without the SIP values.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <optional>

#include "login/LoginSession.h"
#include "login/LoginViewController.h"
#include "login/RegisterViewController.h"
#include "login/SetPasswordViewController.h"
#include "login/VerifyViewController.h"
#include "net/UserData.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "screens/BaseNavigationController.h"
#include "screens/NetPresenter.h"
#include "sip/PJSipManager.h"
#include "support/CannedServer.h"
#include "support/LocalStack.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/doubles/FakeCallEngine.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using namespace std::chrono_literals;

namespace {

// Stands for the app's tab shell, which a completed login makes the window's root.
class MainScreen : public ui::ViewController {};

bool messageShown(const std::string& text) {
    const auto shown = ui::visibleMessages();
    return std::find(shown.begin(), shown.end(), text) != shown.end();
}

void type(ui::TextField* field, const std::string& text) {
    field->editor()->selectAll();
    field->editor()->insert(QString::fromStdString(text));
}

// The app's wiring of a completed registration and login, on a window whose first screen is the login screen.
struct Flows : ::testing::Test {
    ui::Window window{ui::Size{375, 667}};
    login::LoginViewController* loginScreen = nullptr;

    void SetUp() override {
        platform::Reachability::forceStatus(true);

        NetManager::setPresenter(screens::netPresenter());
        ui::setAnimationsEnabled(false);
        for (const char* key : {"account", "loginState"}) platform::UserDefaults::standard().removeObjectForKey(key);
        login::setMainScreenFactory([] { return new MainScreen; });
        loginScreen = new login::LoginViewController;
        window.setRootViewController(new screens::BaseNavigationController(loginScreen));
        window.makeKeyAndVisible();
    }
    void TearDown() override {
        NetManager::setPresenter({});
        login::setMainScreenFactory({});
        sip::setCallEngine(nullptr);
        ui::setAnimationsEnabled(true);
        platform::Reachability::forceStatus(std::nullopt);
        platform::Settings::reload();
    }

    ui::NavigationController* stack() const {
        return dynamic_cast<ui::NavigationController*>(window.rootViewController());
    }
    template <typename Screen>
    Screen* waitForTop() {
        Screen* top = nullptr;
        testsupport::waitUntil(
            [&] { return stack() && (top = dynamic_cast<Screen*>(stack()->topViewController())) != nullptr; }, 10s);
        return top;
    }
    bool onMainScreen() {
        return testsupport::waitUntil([&] { return dynamic_cast<MainScreen*>(window.rootViewController()); }, 10s);
    }
    // From the login screen's link to the password screen, with the code `codeFor` tells.
    account::SetPasswordViewController* reachPasswordScreen(bool forget, const std::string& number,
                                                            const std::function<std::string()>& codeFor) {
        auto* link = forget ? loginScreen->form()->forgetLink() : loginScreen->form()->registerLink();
        link->sendTouchUpInside();
        auto* first = waitForTop<account::RegisterViewController>();
        if (!first) return nullptr;
        type(first->telephonefield(), number);
        first->getCodeButton()->sendTouchUpInside();
        auto* verify = waitForTop<account::VerifyViewController>();
        if (!verify) return nullptr;
        verify->codeField()->setText(codeFor());
        verify->confirmButton()->sendTouchUpInside();
        return waitForTop<account::SetPasswordViewController>();
    }
    static void setPassword(account::SetPasswordViewController* screen, const std::string& password) {
        screen->setField()->setText(password);
        screen->reSetField()->setText(password);
        screen->sureButton()->sendTouchUpInside();
    }
};

struct AgainstTheLocalStack : Flows {
    testsupport::LocalStack local;
    void SetUp() override {
        ASSERT_TRUE(local.startAccountServer());
        Flows::SetUp();
        sip::setCallEngine(PJSipManager::shareManager());
    }
    void TearDown() override {
        PJSipManager::shareManager().destory();
        Flows::TearDown();
    }
    std::function<std::string()> codeOf(const std::string& number) {
        return [this, number] { return local.accountServer()->verificationCode(number); };
    }
};

TEST_F(AgainstTheLocalStack, ANewNumberRegistersAndLandsOnTheTabShellRegisteredWithTheSwitch) {
    const std::string number = "13800000010";
    auto* password = reachPasswordScreen(false, number, codeOf(number));
    ASSERT_TRUE(password);
    setPassword(password, "密码&=abc");  // sent as typed: the login below takes it
    ASSERT_TRUE(onMainScreen());
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("account"), number);
    EXPECT_TRUE(defaults.boolForKey("loginState"));
    EXPECT_EQ(UserData::sharedInstance().extension(), "1010");
    EXPECT_TRUE(testsupport::waitUntil([] { return PJSipManager::shareManager().registered(); }, 10s));
    EXPECT_TRUE(local.switchProcess()->waitFor("kelang: registered 1010"));

    // The password is the one typed, "&", "=" and Chinese included.
    auto* again = new login::LoginViewController;
    window.setRootViewController(new screens::BaseNavigationController(again));
    type(again->form()->userField(), number);
    type(again->form()->passwordField(), "密码&=abc");
    again->form()->loginButton()->sendTouchUpInside();
    EXPECT_TRUE(onMainScreen());
}

TEST_F(AgainstTheLocalStack, ARecoveredPasswordReturnsToTheLoginScreenAndLogsIn) {
    const std::string number = testsupport::AccountServer::kDemoNumber;
    auto* password = reachPasswordScreen(true, number, codeOf(number));
    ASSERT_TRUE(password);
    // Messages show one at a time: what the earlier steps showed goes first, on the real clock. The queue is done
    // once nothing has shown for a while (between two messages it is empty for a moment).
    auto quietSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            if (!ui::visibleMessages().empty()) quietSince = now;
            return now - quietSince > 500ms;
        },
        30s));
    {
        testsupport::ManualClock clock;
        setPassword(password, "新的密码123");
        ASSERT_TRUE(testsupport::waitUntil([] { return messageShown("修改成功"); }, 10s));
        clock.advance(1299ms);
        EXPECT_EQ(stack()->topViewController(), password);
        clock.advance(1ms);
        EXPECT_EQ(stack()->topViewController(), loginScreen) << "the login screen 1.3 s after the message";
        EXPECT_EQ(stack()->viewControllers().size(), 1u);
    }
    type(loginScreen->form()->userField(), number);
    type(loginScreen->form()->passwordField(), testsupport::AccountServer::kDemoPassword);
    loginScreen->form()->loginButton()->sendTouchUpInside();
    EXPECT_TRUE(testsupport::waitUntil([] { return messageShown("账户或密码错误"); }, 10s))
        << "the old password no longer logs in";
    EXPECT_FALSE(dynamic_cast<MainScreen*>(window.rootViewController()));
    type(loginScreen->form()->passwordField(), "新的密码123");
    loginScreen->form()->loginButton()->sendTouchUpInside();
    EXPECT_TRUE(onMainScreen());
}

struct AgainstACannedServer : Flows {
    testsupport::CannedServer canned;
    FakeCallEngine engine;
    void SetUp() override {
        Flows::SetUp();
        sip::setCallEngine(engine);
        platform::Settings::set(platform::Setting::AccountServer, canned.url());
    }
};

// A registration accepted without the SIP values still lands on the tab shell, with no engine started.
TEST_F(AgainstACannedServer, ARegistrationWithoutSipValuesLandsOnTheTabShellWithoutStartingTheEngine) {
    canned.reply("/requestverify", R"({"result":200,"validid":"v1"})");
    canned.reply("/verifyvalid", R"({"result":200})");
    canned.reply("/userregister", R"({"result":200,"token":"t"})");
    auto* password = reachPasswordScreen(false, "13800000010", [] { return std::string("123456"); });
    ASSERT_TRUE(password);
    setPassword(password, "kelang123");
    ASSERT_TRUE(onMainScreen());
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("loginState"));
    testsupport::spin(200ms);
    EXPECT_TRUE(engine.accountCalls().empty());
}

}  // namespace
