/*
 * Tests paging on a scroll view the size of the window, whose content is four 375-point pages side
 * by side. Each test drags, advances the manual clock by 250 ms so that the settle can finish, and
 * then reads the content offset and the drag-end and deceleration-end callbacks. The last test
 * checks that a page control clamps its current page.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

using namespace ui;
using namespace std::chrono_literals;

namespace {

// Every test starts on page 0. dragEnds records the decelerate flag of each drag end, and settled
// counts the ends of deceleration.
struct Paging : ::testing::Test {
    // Moved by hand; the tests expect a settle to finish within 250 ms of it.
    testsupport::ManualClock clock;
    Window window{Size{375, 667}};
    ScrollView* scroll = nullptr;
    std::vector<bool> dragEnds;
    int settled = 0;

    void SetUp() override {
        window.makeKeyAndVisible();
        scroll = new ScrollView(&window);
        scroll->setFrame(Rect{0, 0, 375, 667});
        scroll->show();
        scroll->setPagingEnabled(true);
        scroll->setContentSize(Size{4 * 375, 0});
        scroll->onDidEndDragging = [this](bool decelerate) { dragEnds.push_back(decelerate); };
        scroll->onDidEndDecelerating = [this] { ++settled; };
    }
};

}  // namespace

TEST_F(Paging, ADragSettlesOnTheNearestPageAndMovesTheContent) {
    auto* page1 = new View(Rect{375, 0, 375, 667});
    scroll->addSubview(page1);
    // 200 is more than half of 375 (187.5), so the nearest page is page 1, at offset 375.
    scroll->dragBy(200);  // more than half a page
    clock.advance(250ms);
    ASSERT_EQ(settled, 1);
    EXPECT_EQ(dragEnds, std::vector<bool>{true});
    EXPECT_EQ(scroll->contentOffset().x, 375);
    // page1 sits at content x 375, so with the offset at 375 its origin maps to the window's
    // origin.
    EXPECT_EQ(page1->mapTo(&window, QPoint(0, 0)), QPoint(0, 0)) << "page 1 now fills the view";

    // This leaves the content at 275, which is 100 from page 1 and 275 from page 0, so it returns
    // to 375.
    scroll->dragBy(-100);  // less than half a page back
    clock.advance(250ms);
    ASSERT_EQ(settled, 2);
    EXPECT_EQ(scroll->contentOffset().x, 375);
}

TEST_F(Paging, ThePullPastTheLastPageIsReportedInFullThenSpringsBack) {
    // 1125 is the largest offset: the content is 1500 wide and the view is 375 wide.
    scroll->setContentOffset(Point{3 * 375, 0});
    double atRelease = 0;
    // Replaces the fixture's handler, so dragEnds no longer grows in this test.
    scroll->onDidEndDragging = [&](bool) { atRelease = scroll->contentOffset().x; };
    scroll->dragBy(31);
    // 1125 + 31 = 1156: the overscroll at release is the whole drag, not a damped part of it.
    EXPECT_EQ(atRelease, 3 * 375 + 31);
    clock.advance(250ms);
    ASSERT_EQ(settled, 1);
    EXPECT_EQ(scroll->contentOffset().x, 3 * 375);

    scroll->setBounces(false);
    scroll->dragBy(31);
    EXPECT_EQ(atRelease, 3 * 375) << "without bouncing the content stops at its edge";
}

TEST_F(Paging, AMouseDragPagesLikeAFinger) {
    // From press at x 300 to release at x 50 is 250 points leftwards, more than half a page, so
    // the view settles on page 1.
    QTest::mousePress(scroll, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(scroll, QPoint(100, 300));
    QTest::mouseRelease(scroll, Qt::LeftButton, {}, QPoint(50, 300));
    clock.advance(250ms);
    ASSERT_EQ(settled, 1);
    EXPECT_EQ(scroll->contentOffset().x, 375);
}

// With four pages, 7 clamps to the last index, 3, and -1 clamps to 0.
TEST(PageControl, CurrentPageStaysWithinThePages) {
    PageControl pc;
    pc.setNumberOfPages(4);
    pc.setCurrentPage(7);
    EXPECT_EQ(pc.currentPage(), 3);
    pc.setCurrentPage(-1);
    EXPECT_EQ(pc.currentPage(), 0);
}
