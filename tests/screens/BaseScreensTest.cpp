/*
 * Checks the base screen shell on a 375×667 window: a form screen inside a navigation controller
 * lifts its view when its text field takes focus, drops back on a tap outside the field, and
 * carries no focus across pushes and pops. FormScreen puts one field near the bottom of its view
 * and hands it to adoptTextField, and the Shell fixture supplies a visible, active window plus a
 * manual clock. Each test moves that clock on by hand, 300 ms after each focus change, instead of
 * waiting in real time.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "common/Palette.h"
#include "screens/BaseMainViewController.h"
#include "screens/BaseNavigationController.h"
#include "screens/BaseViewController.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "ui/Window.h"

using namespace std::chrono_literals;

namespace {

class FormScreen : public screens::BaseViewController {
public:
    ui::TextField* field = nullptr;

protected:
    // The base viewDidLoad runs first so the view exists. The field's bottom then sits at 500 + 44
    // = 544, below the keyboard's top of 667 - 216 = 451, and adoptTextField hands it to the base
    // class that the lift tests depend on.
    void viewDidLoad() override {
        screens::BaseViewController::viewDidLoad();
        field = new ui::TextField(view());
        field->setFrame(ui::Rect{20, 500, 335, 44});
        adoptTextField(field);
    }
};

struct Shell : ::testing::Test {
    testsupport::ManualClock clock;
    // This window size is the one the lift arithmetic (667 - 216) in the tests assumes.
    ui::Window window{ui::Size{375, 667}};
    void SetUp() override {
        window.makeKeyAndVisible();
        // The window must be exposed and active before any test runs, or focus and the synthetic
        // taps would not reach its widgets.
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
    clock.advance(300ms);
    // Both the widget geometry and the ui frame are checked, so the two views of the same position
    // must agree.
    ASSERT_EQ(form->view()->geometry().y(), -93);
    EXPECT_EQ(form->view()->frame().y, -93);

    // The point (10, 200) lies well above the field, and a tap there must end editing and undo the
    // lift.
    testsupport::tapAt(&window, QPoint(10, 200));
    EXPECT_FALSE(form->field->isEditing());
    clock.advance(300ms);
    EXPECT_EQ(form->view()->geometry().y(), 0);
    EXPECT_EQ(form->view()->frame(), (ui::Rect{0, 0, 375, 667}));
}

TEST_F(Shell, AnAccountScreenRisesOnlyWhenOneOfItsFieldsIsChosen) {
    auto* first = new FormScreen;
    auto* nav = new screens::BaseNavigationController(first);
    window.setRootViewController(nav);
    first->field->becomeFirstResponder();
    clock.advance(300ms);
    ASSERT_EQ(first->view()->frame().y, -93);

    // The field being edited leaves with its screen; its focus goes to no field of the next one.
    auto* second = new FormScreen;
    // The second screen is pushed while the first is still lifted, and it must arrive at rest with
    // no focused field.
    nav->pushViewController(second, true);
    clock.advance(300ms);
    EXPECT_FALSE(second->field->isEditing());
    EXPECT_EQ(second->view()->geometry().y(), 0);

    second->field->becomeFirstResponder();
    clock.advance(300ms);
    ASSERT_EQ(second->view()->frame().y, -93);
    // Popping back to the root must leave the first screen unlifted, even though its field was the
    // one being edited when it left.
    nav->popToRootViewController(true);
    clock.advance(300ms);
    EXPECT_FALSE(first->field->isEditing()) << "the screen comes back as it rests";
    EXPECT_EQ(first->view()->geometry().y(), 0);
    EXPECT_EQ(first->view()->frame().y, 0);
}
