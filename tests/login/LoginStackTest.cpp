// A login against the reference account server that ends on the tab shell with the SIP engine registered with the
// switch (kamailio), all on loopback; a logout and a login at once after it; the login screen's picture.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <vector>

#include "account/MineViewController.h"
#include "login/LoginSession.h"
#include "login/LoginViewController.h"
#include "net/UserData.h"
#include "platform/PushClient.h"
#include "platform/UserDefaults.h"
#include "screens/AvatarFile.h"
#include "screens/BaseNavigationController.h"
#include "sip/PJSipManager.h"
#include "store/SessionEnd.h"
#include "support/LocalStack.h"
#include "support/TestSupport.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

using namespace std::chrono_literals;

namespace {

// Stands for the app's tab shell, which a completed login makes the window's root.
class MainScreen : public ui::ViewController {};

}  // namespace

TEST(LoginAgainstTheLocalStack, TheDemoUserLandsOnTheTabShellRegisteredWithTheSwitch) {
    testsupport::LocalStack stack;
    ASSERT_TRUE(stack.startAccountServer());
    ui::Window window{ui::Size{375, 667}};
    window.makeKeyAndVisible();
    // Each completed login builds its end screen from this factory, so the wait below can
    // recognise the tab shell by its type alone.
    login::setMainScreenFactory([] { return new MainScreen; });
    // Login starts SIP registration through this engine; it and the factory are global and are
    // reset at the end so later tests start clean.
    sip::setCallEngine(PJSipManager::shareManager());
    auto* screen = new login::LoginViewController;
    window.setRootViewController(new screens::BaseNavigationController(screen));

    screen->form()->userField()->editor()->insert("13800000000");
    screen->form()->passwordField()->editor()->insert("kelang123");
    // Both fields are filled at this point, so the login button must be enabled, or the tap would
    // do nothing.
    ASSERT_TRUE(screen->form()->loginButton()->isEnabled());
    screen->form()->loginButton()->sendTouchUpInside();

    // Passes once the login has replaced the navigation root with the factory's screen, within 10
    // s.
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<MainScreen*>(window.rootViewController()); },
                                       std::chrono::seconds(10)));
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("account"), "13800000000");
    EXPECT_TRUE(defaults.boolForKey("loginState"));
    EXPECT_EQ(platform::PushClient::shared().alias(), "13800000000");
    // The account server's reply carries the SIP values: extension 1000 and the switch's port,
    // which the loopback stack picks at run time.
    EXPECT_EQ(UserData::sharedInstance().extension(), "1000");
    EXPECT_EQ(UserData::sharedInstance().serverport(), std::to_string(stack.switchPort()));

    EXPECT_TRUE(
        testsupport::waitUntil([] { return PJSipManager::shareManager().registered(); }, std::chrono::seconds(10)));
    // The switch's own log confirms the registration from its side.
    EXPECT_TRUE(stack.switchProcess()->waitFor("kelang: registered 1000"));
    PJSipManager::shareManager().destory();
    sip::setCallEngine(nullptr);
    login::setMainScreenFactory({});
}

namespace {

// The tab shell as far as the logout needs it: the "我" tab.
struct Shell {
    // Raw pointers: once a shell becomes the root, the window owns these screens.
    ui::TabBarController* tabs = new ui::TabBarController;
    account::MineViewController* me = new account::MineViewController;
    Shell() { tabs->setViewControllers({new screens::BaseNavigationController(me)}); }
};

// Returns the login screen that a logout presents over the shell, or nullptr if nothing is
// presented, the presented screen is not a navigation controller, or its top screen is not a login
// screen.
login::LoginViewController* loginScreenOver(ui::ViewController* shell) {
    auto* nav = dynamic_cast<ui::NavigationController*>(shell->presentedViewController());
    return nav ? dynamic_cast<login::LoginViewController*>(nav->topViewController()) : nullptr;
}

// Pass false for typeNumber when the number field is already filled, as it is after a logout.
void logIn(login::LoginViewController* screen, bool typeNumber) {
    if (typeNumber) screen->form()->userField()->editor()->insert("13800000000");
    screen->form()->passwordField()->editor()->insert("kelang123");
    screen->textChange();
    screen->form()->loginButton()->sendTouchUpInside();
}

}  // namespace

TEST(LoginAgainstTheLocalStack, ALoginAtOnceAfterALogoutEndsLoggedInAndRegistered) {
    testsupport::LocalStack stack;
    ASSERT_TRUE(stack.startAccountServer());
    ui::setAnimationsEnabled(false);
    ui::Window window{ui::Size{375, 667}};
    window.makeKeyAndVisible();
    // The window owns each shell's screens; the test keeps the handles to them.
    std::vector<std::unique_ptr<Shell>> shells;
    Shell* shell = nullptr;
    // Every login makes a new Shell, kept alive in shells; shell points to the newest one, so
    // oldTabs must be saved before the second login.
    login::setMainScreenFactory([&shell, &shells] {
        shell = shells.emplace_back(std::make_unique<Shell>()).get();
        return shell->tabs;
    });
    sip::setCallEngine(PJSipManager::shareManager());
    auto& sip = PJSipManager::shareManager();

    auto* first = new login::LoginViewController;
    window.setRootViewController(new screens::BaseNavigationController(first));
    logIn(first, true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return shell && window.rootViewController() == shell->tabs; }, 10s));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sip.registered(); }, 10s));
    ASSERT_TRUE(stack.switchProcess()->waitFor("kelang: registered 1000"));
    bool saved = false;
    // A saved avatar file is on disk when the logout runs; it is removed at the end of the test.
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    account::avatar::save(red, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return saved; }));

    ui::TabBarController* oldTabs = shell->tabs;
    // Picks the sheet's first button, which logs out here: with animations off, the login screen
    // must already be presented over the old tabs on the next line.
    shell->me->actionSheetClickedButtonAtIndex(0);
    login::LoginViewController* again = loginScreenOver(oldTabs);
    ASSERT_TRUE(again) << "the login screen over the tab shell";
    EXPECT_EQ(again->form()->userField()->text(), "13800000000");
    // The login goes out at once, while the clean-up may still run.
    logIn(again, false);
    // The second login replaces the old tabs; this wait gets 15 s because the logout clean-up may
    // still be running.
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.rootViewController() != oldTabs; }, 15s));
    EXPECT_TRUE(testsupport::waitUntil([&] { return sip.registered(); }, 10s));
    // The switch logged this line once already after the first login, so this waits for it to
    // appear a second time.
    EXPECT_TRUE(stack.switchProcess()->waitFor("kelang: registered 1000", 2));
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(defaults.boolForKey("loginState"));
    EXPECT_EQ(platform::PushClient::shared().alias(), "13800000000");

    sip.destory();
    // Waits for the session-end clean-up before the avatar file is deleted and the globals are
    // reset.
    store::waitForSessionEnd();
    std::filesystem::remove(account::avatar::path());
    sip::setCallEngine(nullptr);
    login::setMainScreenFactory({});
    ui::setAnimationsEnabled(true);
}

TEST(LoginScreen, ShowsThePickedPictureOrTheLogo) {
    ui::setAnimationsEnabled(false);
    ui::Window window{ui::Size{375, 667}};
    window.makeKeyAndVisible();
    // The logo case runs first, before any picture has been saved; the earlier tests delete the
    // avatar file when they finish.
    for (bool withPicture : {false, true}) {
        if (withPicture) {
            bool saved = false;
            QImage red(50, 50, QImage::Format_RGB32);
            red.fill(Qt::red);
            account::avatar::save(red, [&](bool ok) { saved = ok; });
            ASSERT_TRUE(testsupport::waitUntil([&] { return saved; }));
        }
        auto* screen = new login::LoginViewController;
        window.setRootViewController(new screens::BaseNavigationController(screen));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->headView()->image().isNull(); }));
        const QImage shown = screen->headView()->image().pixmap().toImage();
        // Matching cache keys mean this is the very same pixmap as the logo, not merely one that
        // looks the same.
        const bool logo =
            screen->headView()->image().pixmap().cacheKey() == ui::Image::named("logo@2x").pixmap().cacheKey();
        EXPECT_EQ(logo, !withPicture);
        if (withPicture) {
            // The centre pixel, (25, 25) of the 50×50 picture, must come from the red fill.
            EXPECT_GT(qRed(shown.pixel(25, 25)), 200);
        }
    }
    std::filesystem::remove(account::avatar::path());
    ui::setAnimationsEnabled(true);
}
