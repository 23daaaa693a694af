/*
 * Tests an action sheet presented without animation. Its default actions are stacked top to
 * bottom, with the cancel row set apart at the bottom edge. Tapping cancel dismisses it without
 * running any action. Choosing an action twice while the sheet leaves runs it only once, after the
 * sheet is dismissed.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Window.h"

using namespace ui;

TEST(ActionSheet, ShowsItsActionsWithCancelApartAndRunsTheChosenOneAfterLeaving) {
    // With animations off, presenting and dismissing take effect at once.
    setAnimationsEnabled(false);
    testsupport::ManualClock clock;
    Window window{Size{375, 667}};
    window.makeKeyAndVisible();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* root = new ViewController;
    window.setRootViewController(root);

    std::vector<std::string> ran;
    auto* sheet = new ActionSheet;
    sheet->addAction("新建联系人", ActionStyle::Default, [&] { ran.push_back("new"); });
    sheet->addAction("添加到现有联系人", ActionStyle::Default, [&] { ran.push_back("existing"); });
    sheet->addAction("取消", ActionStyle::Cancel);
    // QPointer turns null when the sheet is deleted, which happens later than the dismissal
    // checked below.
    QPointer<ActionSheet> watch(sheet);
    root->presentViewController(sheet, false);

    Button* first = sheet->buttonFor("新建联系人");
    Button* second = sheet->buttonFor("添加到现有联系人");
    Button* cancel = sheet->buttonFor("取消");
    ASSERT_TRUE(first && second && cancel);
    auto top = [](Button* b) { return b->mapTo(b->window(), QPoint(0, 0)).y(); };
    EXPECT_LT(top(first), top(second));
    // 57 is the row height the test assumes: the cancel row's top lies more than one row below the
    // second row's top.
    EXPECT_GT(top(cancel), top(second) + 57) << "the cancel row stands apart below";
    // The bottom of the cancel row sits 10 points above the window's bottom edge of 667.
    EXPECT_EQ(top(cancel) + 57, 667 - 10);

    testsupport::tapAt(&window, cancel->mapTo(&window, cancel->rect().center()));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return watch.isNull(); }));
    EXPECT_TRUE(ran.empty());

    auto* again = new ActionSheet;
    again->addAction("添加到现有联系人", ActionStyle::Default, [&] { ran.push_back("existing"); });
    root->presentViewController(again, false);
    EXPECT_TRUE(again->choose("添加到现有联系人"));
    again->choose("添加到现有联系人");  // a second tap while it leaves
    EXPECT_TRUE(testsupport::waitUntil([&] { return !ran.empty(); }));
    // Gives any delayed second run time to happen before the single run is checked.
    clock.advance(std::chrono::milliseconds(50));
    EXPECT_EQ(ran, std::vector<std::string>{"existing"}) << "the action runs once";
    EXPECT_EQ(root->presentedViewController(), nullptr);
}
