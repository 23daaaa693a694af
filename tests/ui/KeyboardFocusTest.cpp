/*
 * Checks that a text field holding the keyboard gives it up when its screen is covered or its tab
 * is left, and that no other field takes the keyboard. Each case builds a tab bar whose first tab
 * is a navigation stack holding a field screen. The test types into that field through the window,
 * covers the screen one way, then types again and checks that the keys went nowhere. The fixture's
 * manual clock drives the transitions and settles after each typing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "support/ManualClock.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace ui;
using namespace std::chrono_literals;

namespace {

// A screen with one text field.
class FieldScreen : public ViewController {
public:
    TextField* field = nullptr;

protected:
    void viewDidLoad() override {
        field = new TextField(view());
        field->setFrame(Rect{20, 300, 335, 44});
    }
};

struct KeyboardFocus : ::testing::Test {
    testsupport::ManualClock clock;
    Window window{Size{375, 667}};
    void SetUp() override {
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Made active so the key clicks sent to the window reach its focused field.
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override { window.setRootViewController(nullptr); }

    // Types as the keyboard does: into the window, which hands the keys to its focus.
    void type(const char* text) {
        // Sent to the window's handle and not to a field, so the keys go wherever the focus is.
        for (const char* c = text; *c; ++c) QTest::keyClick(window.windowHandle(), *c);
        clock.settle();
    }
};

}  // namespace

TEST_F(KeyboardFocus, AFieldLosesTheKeyboardWhenItsScreenLeavesAndHandsItToNoOne) {
    struct Case {
        const char* name;
        std::function<void(TabBarController&, NavigationController&, FieldScreen* next)> cover;
    };
    const std::vector<Case> cases{
        {"a screen pushed over it",
         [](TabBarController&, NavigationController& nav, FieldScreen* next) { nav.pushViewController(next, true); }},
        {"its tab left", [](TabBarController& tabs, NavigationController&, FieldScreen*) { tabs.setSelectedIndex(1); }},
        {"a screen presented over it",
         [](TabBarController&, NavigationController& nav, FieldScreen* next) {
             nav.topViewController()->presentViewController(next, true);
         }},
        {"a sheet presented over it",
         [](TabBarController&, NavigationController& nav, FieldScreen* next) {
             next->modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
             nav.topViewController()->presentViewController(next, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* search = new FieldScreen;
        auto* nav = new NavigationController(search);
        auto* tabs = new TabBarController;
        auto* other = new FieldScreen;
        tabs->setViewControllers({nav, other});
        window.setRootViewController(tabs);
        search->field->becomeFirstResponder();
        type("12");
        ASSERT_EQ(search->field->text(), "12");

        auto* next = new FieldScreen;
        c.cover(*tabs, *nav, next);
        // 300 ms lets the animated transitions finish on the manual clock.
        clock.advance(300ms);
        EXPECT_FALSE(search->field->isEditing());
        // A screen's field exists only once its view loads; in the tab case, next is never shown.
        if (next->isViewLoaded()) EXPECT_FALSE(next->field->isEditing()) << "no field starts editing by itself";
        if (other->isViewLoaded()) EXPECT_FALSE(other->field->isEditing());
        type("34\r");
        EXPECT_EQ(search->field->text(), "12") << "keys reach only what is on screen";
        if (next->isViewLoaded()) EXPECT_EQ(next->field->text(), "");
        // next is deleted here only when no controller took it as a child.
        if (!next->parent()) delete next;
    }
}
