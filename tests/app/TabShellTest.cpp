// The tab shell: its four tabs in order, with their titles, images and bar colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/BaseTabBarController.h"
#include "common/Palette.h"
#include "platform/UserDefaults.h"
#include "screens/BaseMainViewController.h"
#include "screens/BaseNavigationController.h"
#include "ui/Image.h"
#include "ui/Window.h"

namespace {

// Each test gets a 375×667 window that is shown and made the active window before the test body
// runs.
struct Shell : ::testing::Test {
    ui::Window window{ui::Size{375, 667}};
    void SetUp() override {
        // The dial tab would otherwise start filling the phone book from the account server.
        platform::UserDefaults::standard().setBool("book", true);
        window.makeKeyAndVisible();
        // A fatal failure in SetUp skips the test body, so no test runs against a window that
        // never appeared on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
};

}  // namespace

TEST_F(Shell, TabsFollowTheTableInOrderTitleAndImages) {
    auto* shell = new app::BaseTabBarController;
    window.setRootViewController(shell);
    const auto& tabs = shell->viewControllers();
    // The size is asserted rather than expected so that the loop below never indexes past the end
    // when there are fewer than four tabs.
    ASSERT_EQ(tabs.size(), 4u);
    const char* titles[] = {"拨号", "通话记录", "联系人", "我"};
    const char* classes[] = {"calls::CallViewController", "records::CallRecordsViewController",
                             "contacts::AddressBookViewController", "account::MineViewController"};
    for (size_t i = 0; i < 4; ++i) {
        // qobject_cast yields null for any other class, and the ASSERT ends the test before that
        // null is dereferenced.
        auto* nav = qobject_cast<screens::BaseNavigationController*>(tabs[i]);
        ASSERT_NE(nav, nullptr) << "every tab sits in a screens::BaseNavigationController";
        EXPECT_STREQ(nav->topViewController()->metaObject()->className(), classes[i]);
        EXPECT_EQ(nav->tabBarItem().title, titles[i]);
        EXPECT_FALSE(nav->tabBarItem().image.isNull());
        EXPECT_FALSE(nav->tabBarItem().selectedImage.isNull());
    }
    EXPECT_EQ(shell->tabBar()->tintColor(), palette::theme);
    EXPECT_FALSE(shell->tabBar()->drawsBackground());
    EXPECT_FALSE(shell->tabBar()->drawsShadowLine());
    EXPECT_EQ(shell->view()->backgroundColor(), palette::white);

    // The loop has already asserted that tabs[0] is a BaseNavigationController, so an unchecked
    // static_cast is enough here.
    auto* dial = static_cast<screens::BaseNavigationController*>(tabs[0]);
    EXPECT_EQ(dial->navigationBar()->barTintColor(), palette::navigationBar);
    EXPECT_EQ(dial->navigationBar()->titleColor(), palette::white);
    screens::BaseMainViewController plain;  // the dial pad paints its own grey over it
    EXPECT_EQ(plain.view()->backgroundColor(), palette::white);

    // Every image name asked for while the shell was built must map to a file; the streamed name
    // points to the image that has no file.
    for (const auto& name : ui::Image::requestedNames())
        EXPECT_FALSE(ui::Image::pathFor(name).empty()) << "no image for \"" << name << "\"";
}
