#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "screens/BaseMainViewController.h"
#include "screens/BaseNavigationController.h"
#include "screens/BaseViewController.h"
#include "common/Palette.h"
#include "support/TestSupport.h"
#include "ui/Window.h"

using namespace std::chrono_literals;

namespace {

class FormScreen : public screens::BaseViewController {
public:
    ui::TextField* field = nullptr;

protected:
    void viewDidLoad() override {
        screens::BaseViewController::viewDidLoad();
        field = new ui::TextField(view());
        field->setFrame(ui::Rect{20, 500, 335, 44});
        adoptTextField(field);
    }
};

struct Shell : ::testing::Test {
    ui::Window window{ui::Size{375, 667}};
    void SetUp() override {
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
};

}  // namespace

TEST_F(Shell, AccountScreenLiftsForTheKeyboardAndDropsOnATouch) {
    auto* form = new FormScreen;
    window.setRootViewController(new screens::BaseNavigationController(form));
    EXPECT_EQ(form->view()->backgroundColor(), palette::accountBackground);

    form->field->becomeFirstResponder();
    // d = 500 + 44 - (667 - 216) = 93
    ASSERT_TRUE(testsupport::waitUntil([&] { return form->view()->geometry().y() == -93; }, 2s));
    EXPECT_EQ(form->view()->frame().y, -93);

    testsupport::tapAt(&window, QPoint(10, 200));
    EXPECT_FALSE(form->field->isEditing());
    EXPECT_TRUE(testsupport::waitUntil([&] { return form->view()->geometry().y() == 0; }, 2s));
    EXPECT_EQ(form->view()->frame(), (ui::Rect{0, 0, 375, 667}));
}
