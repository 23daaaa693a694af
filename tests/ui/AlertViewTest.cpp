/*
 * Tests AlertView in a shown window. An alert shown from another thread appears once, centred, and
 * is shorter than the screen. A tap on a button closes the alert before the callback gets that
 * button's index. Two buttons share one row; three are stacked, which makes the box taller.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <thread>

#include "support/TestSupport.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

using namespace ui;

namespace {

struct Alerts : ::testing::Test {
    Window window{Size{375, 667}};
    void SetUp() override {
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The window point at the middle of button `index`.
    static QPoint buttonPoint(AlertView* alert, int index) {
        // Buttons are found by object name in child order; an index past the last button fails in
        // QList::at.
        const auto buttons = alert->findChildren<QWidget*>("alertButton");
        return buttons.at(index)->mapTo(alert->window(), buttons.at(index)->rect().center());
    }
};

}  // namespace

TEST_F(Alerts, TappedButtonClosesTheAlertThenReportsItsIndex) {
    struct Case {
        std::vector<std::string> buttons;
        int tapped;
    };
    for (const Case& c : std::vector<Case>{{{"确定"}, 0}, {{"取消", "设置"}, 1}, {{"一", "二", "三"}, 2}}) {
        SCOPED_TRACE(c.buttons.front());
        int pressed = -1;
        bool openWhenCalled = true;
        // The thread calls show and is joined at once; the alert then turns up through the event
        // loop, hence the waitUntil below.
        std::thread([&] {
            AlertView::show("", "您的app业务已关闭，请联系企业管理员", c.buttons, [&](int index) {
                pressed = index;
                // Records whether any alert was still showing when the callback ran; the test
                // expects none.
                openWhenCalled = !AlertView::visibleAlerts().empty();
            });
        }).join();
        ASSERT_TRUE(testsupport::waitUntil([] { return AlertView::visibleAlerts().size() == 1; }));
        AlertView* alert = AlertView::visibleAlerts().front();
        EXPECT_EQ(alert->buttonTitles(), c.buttons);
        const Rect box = alert->boxFrame();
        EXPECT_DOUBLE_EQ(box.midX(), 375.0 / 2);
        EXPECT_LT(box.height, 667);

        testsupport::tapAt(&window, buttonPoint(alert, c.tapped));
        EXPECT_EQ(pressed, c.tapped);
        EXPECT_FALSE(openWhenCalled);
        EXPECT_TRUE(AlertView::visibleAlerts().empty());
        // A press on an alert that has closed must not call the callback again.
        alert->pressButton(0);
        EXPECT_EQ(pressed, c.tapped) << "a closed alert reports nothing more";
    }
}

TEST_F(Alerts, TwoButtonsStandSideBySideMoreAreStacked) {
    auto* two = new AlertView("标题", "正文", {"取消", "确定"});
    two->showOnKeyWindow();
    // Equal heights mean the two buttons share a row.
    EXPECT_EQ(buttonPoint(two, 0).y(), buttonPoint(two, 1).y());
    auto* three = new AlertView("", "正文", {"一", "二", "三"});
    three->showOnKeyWindow();
    // The same x with increasing y means the three buttons are stacked.
    EXPECT_EQ(buttonPoint(three, 0).x(), buttonPoint(three, 1).x());
    EXPECT_LT(buttonPoint(three, 0).y(), buttonPoint(three, 1).y());
    EXPECT_GT(three->boxFrame().height, two->boxFrame().height);
}
