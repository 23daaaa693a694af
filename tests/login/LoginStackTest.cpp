// A login against the reference account server that ends on the tab shell with the SIP engine registered with the
// switch (kamailio), all on loopback.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "login/LoginSession.h"
#include "login/LoginViewController.h"
#include "net/UserData.h"
#include "platform/PushClient.h"
#include "platform/UserDefaults.h"
#include "screens/BaseNavigationController.h"
#include "sip/PJSipManager.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"
#include "ui/Window.h"

namespace {

// Stands for the app's tab shell, which a completed login makes the window's root.
class MainScreen : public ui::ViewController {};

}  // namespace

TEST(LoginAgainstTheLocalStack, TheDemoUserLandsOnTheTabShellRegisteredWithTheSwitch) {
    testsupport::LocalStack stack;
    ASSERT_TRUE(stack.startAccountServer());
    ui::Window window{ui::Size{375, 667}};
    window.makeKeyAndVisible();
    login::setMainScreenFactory([] { return new MainScreen; });
    sip::setCallEngine(PJSipManager::shareManager());
    auto* screen = new login::LoginViewController;
    window.setRootViewController(new screens::BaseNavigationController(screen));

    screen->form()->userField()->editor()->insert("13800000000");
    screen->form()->passwordField()->editor()->insert("kelang123");
    ASSERT_TRUE(screen->form()->loginButton()->isEnabled());
    screen->form()->loginButton()->sendTouchUpInside();

    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<MainScreen*>(window.rootViewController()); },
                                       std::chrono::seconds(10)));
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("account"), "13800000000");
    EXPECT_TRUE(defaults.boolForKey("loginState"));
    EXPECT_EQ(platform::PushClient::shared().alias(), "13800000000");
    EXPECT_EQ(UserData::sharedInstance().extension(), "1000");
    EXPECT_EQ(UserData::sharedInstance().serverport(), std::to_string(stack.switchPort()));

    EXPECT_TRUE(
        testsupport::waitUntil([] { return PJSipManager::shareManager().registered(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(stack.switchProcess()->waitFor("kelang: registered 1000"));
    PJSipManager::shareManager().destory();
    sip::setCallEngine(nullptr);
    login::setMainScreenFactory({});
}
