#pragma once
// A shown, active window of the default screen size on a clock the test moves by hand (ManualClock): timers,
// delays, messages and animations on it go on only when the test advances the clock. The window holds one
// full-screen view to put widgets in, or, once a test shows one, a screen or a stack of screens as its root.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <functional>

#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace testsupport {

struct ScreenFixture : ::testing::Test {
    ManualClock clock;  // made before the window and gone after it: everything on the window counts time by it
    ui::Window window{ui::Size{375, 667}};
    ui::View* root = nullptr;

    void SetUp() override {
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        root = new ui::View(ui::Rect{0, 0, 375, 667}, &window);
        root->show();
        QApplication::setActiveWindow(&window);
    }

    // ----- time -----

    // Moves the clock on by `by`, running what falls due on the way.
    void advance(ManualClock::Duration by) { clock.advance(by); }
    // Runs the work that is ready now, with no time passing.
    void settle() { clock.settle(); }
    // Moves the clock on a frame at a time until `condition` holds, for at most `limit`; whether it held.
    bool advanceUntil(const std::function<bool()>& condition, ManualClock::Duration limit = std::chrono::seconds(5)) {
        for (ManualClock::Duration passed{0}; !condition(); passed += kFrame) {
            if (passed >= limit) return false;
            clock.advance(kFrame);
        }
        return true;
    }
    // Waits for the workers' work to end and runs what it handed back (ManualClock::settleWork).
    bool settleWork() { return clock.settleWork(); }

    // ----- navigation -----

    // Makes `screen` the window's root in place of the widget view, and lets it appear.
    template <typename Screen>
    Screen* showRoot(Screen* screen) {
        root->hide();
        window.setRootViewController(screen);
        clock.settle();
        return screen;
    }
    // Makes a stack (of the container `Stack`) on `first` the window's root.
    template <typename Stack = ui::NavigationController>
    Stack* showStack(ui::ViewController* first) {
        return showRoot(new Stack(first));
    }
    // Opens `screen` as one reached from another: pushed without animation on a new stack (of the container
    // `Stack`) over an empty first screen, the stack the window's root.
    template <typename Stack = ui::NavigationController, typename Screen>
    Screen* open(Screen* screen) {
        showStack<Stack>(new ui::ViewController)->pushViewController(screen, false);
        screen->view();
        clock.settle();
        return screen;
    }
    // The stack at the window's root, if it is one.
    ui::NavigationController* stack() const {
        return dynamic_cast<ui::NavigationController*>(window.rootViewController());
    }

    // A tap in the middle of `widget`, as a finger would make it on the window.
    void tap(QWidget* widget) { tapAt(&window, widget->mapTo(&window, widget->rect().center())); }

    static constexpr ManualClock::Duration kFrame{16};
};

}  // namespace testsupport
