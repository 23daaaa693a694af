/*
 * Checks the base screens inside a 375 by 667 window. The tab shell must build four tabs in a
 * fixed order, with set titles, images and colours, and the account screen must lift above the
 * keyboard. FormScreen places one text field low on its view and passes it to adoptTextField; the
 * lift test then drives that field with becomeFirstResponder and a tap outside it. Shell's SetUp
 * makes the window key, exposed and active before each test installs a root.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/BaseMainViewController.h"
#include "app/BaseNavigationController.h"
#include "app/BaseTabBarController.h"
#include "app/BaseViewController.h"
#include "common/Palette.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"
#include "ui/Image.h"
#include "ui/Window.h"

using namespace std::chrono_literals;

namespace {

// The field's bottom edge sits at 544. That is below the top of a 216-high keyboard in a 667-high
// window, so taking the focus must lift the view.
class FormScreen : public BaseViewController {
public:
    ui::TextField* field = nullptr;

protected:
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        field = new ui::TextField(view());
        field->setFrame(ui::Rect{20, 500, 335, 44});
        adoptTextField(field);
    }
};

struct Shell : ::testing::Test {
    ui::Window window{ui::Size{375, 667}};
    void SetUp() override {
        // The dial tab would otherwise start filling the phone book from the account server.
        platform::UserDefaults::standard().setBool("book", true);
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
};

}  // namespace

TEST_F(Shell, TabsFollowTheTableInOrderTitleAndImages) {
    auto* shell = new BaseTabBarController;
    window.setRootViewController(shell);
    const auto& tabs = shell->viewControllers();
    // Each tab is matched by index against a title and a class name. Every tab must also have both
    // a normal and a selected image.
    ASSERT_EQ(tabs.size(), 4u);
    const char* titles[] = {"拨号", "通话记录", "联系人", "我"};
    const char* classes[] = {"CallViewController", "CallRecordsViewController", "AddressBookViewController",
                             "MineViewController"};
    for (size_t i = 0; i < 4; ++i) {
        auto* nav = qobject_cast<BaseNavigationController*>(tabs[i]);
        ASSERT_NE(nav, nullptr) << "every tab sits in a BaseNavigationController";
        EXPECT_STREQ(nav->topViewController()->metaObject()->className(), classes[i]);
        EXPECT_EQ(nav->tabBarItem().title, titles[i]);
        EXPECT_FALSE(nav->tabBarItem().image.isNull());
        EXPECT_FALSE(nav->tabBarItem().selectedImage.isNull());
    }
    EXPECT_EQ(shell->tabBar()->tintColor(), palette::theme);
    EXPECT_FALSE(shell->tabBar()->drawsBackground());
    EXPECT_FALSE(shell->tabBar()->drawsShadowLine());
    EXPECT_EQ(shell->view()->backgroundColor(), palette::white);

    auto* dial = static_cast<BaseNavigationController*>(tabs[0]);
    EXPECT_EQ(dial->navigationBar()->barTintColor(), palette::navigationBar);
    EXPECT_EQ(dial->navigationBar()->titleColor(), palette::white);
    // A plain main screen must default to a white background.
    BaseMainViewController plain;  // the dial pad paints its own grey over it
    EXPECT_EQ(plain.view()->backgroundColor(), palette::white);

    // Every image name requested while the shell was built must resolve to a file path.
    for (const auto& name : ui::Image::requestedNames())
        EXPECT_FALSE(ui::Image::pathFor(name).empty()) << "no image for \"" << name << "\"";
}

TEST_F(Shell, AccountScreenLiftsForTheKeyboardAndDropsOnATouch) {
    auto* form = new FormScreen;
    window.setRootViewController(new BaseNavigationController(form));
    EXPECT_EQ(form->view()->backgroundColor(), palette::accountBackground);

    form->field->becomeFirstResponder();
    // d = 500 + 44 - (667 - 216) = 93
    ASSERT_TRUE(testsupport::waitUntil([&] { return form->view()->geometry().y() == -93; }, 2s));
    EXPECT_EQ(form->view()->frame().y, -93);

    // A tap at (10, 200) lands outside the field. It must end editing and drop the view back to
    // its full frame at y 0.
    testsupport::tapAt(&window, QPoint(10, 200));
    EXPECT_FALSE(form->field->isEditing());
    EXPECT_TRUE(testsupport::waitUntil([&] { return form->view()->geometry().y() == 0; }, 2s));
    EXPECT_EQ(form->view()->frame(), (ui::Rect{0, 0, 375, 667}));
}
