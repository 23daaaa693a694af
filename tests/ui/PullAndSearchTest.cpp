// Drags followed along one axis over a view and its subviews, the pull-to-refresh header, and the search bar.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/DragTracker.h"
#include "ui/RefreshHeader.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace ui;
using namespace std::chrono_literals;

namespace {

// Puts a 375 x 400 area at the top of the window, with a 200 point square button in it, and counts
// the button's taps.
struct Drags : ::testing::Test {
    Window window{Size{375, 667}};
    View* area = nullptr;
    Button* button = nullptr;
    int taps = 0;

    void SetUp() override {
        setAnimationsEnabled(false);
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        area = new View(Rect{0, 0, 375, 400}, &window);
        area->show();
        button = new Button(area);
        button->setFrame(Rect{50, 50, 200, 200});
        button->addTouchUpInside([this] { ++taps; });
        button->show();
    }
    void TearDown() override { setAnimationsEnabled(true); }

    // A drag by `by` that starts at `from` (window points) on whatever lies there.
    void drag(QPoint from, QPoint by) {
        // childAt gives the deepest widget under the point, so a drag over the button starts on
        // the button itself.
        QWidget* target = window.childAt(from);
        if (!target) target = &window;
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&window, from));
        // Five equal steps, each a fifth of by, so a tracker sees the motion build up before the
        // release.
        for (int step = 1; step <= 5; ++step) QTest::mouseMove(target, target->mapFrom(&window, from + by * step / 5));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&window, from + by));
    }
};

struct Seen {
    std::vector<std::string> events;
    void follow(DragTracker* tracker, const std::string& name) {
        tracker->onBegan = [this, name](QWidget*) { events.push_back(name + " began"); };
        // The ended distance is cut to a whole number for comparison.
        tracker->onEnded = [this, name](double d) { events.push_back(name + " ended " + std::to_string(int(d))); };
    }
};

}  // namespace

TEST_F(Drags, EachTrackerTakesTheDragsAlongItsAxisAndAButtonUnderADragIsNotTapped) {
    Seen seen;
    seen.follow(new DragTracker(area, DragTracker::Axis::Horizontal), "across");
    seen.follow(new DragTracker(area, DragTracker::Axis::Vertical), "down");

    // Mostly across (-80 against 10) goes to the horizontal tracker, and mostly down (60 against
    // 5) goes to the vertical one; both drags start on the button, which is not tapped.
    drag(QPoint(100, 100), QPoint(-80, 10));
    drag(QPoint(100, 100), QPoint(5, 60));
    EXPECT_EQ(seen.events,
              (std::vector<std::string>{"across began", "across ended -80", "down began", "down ended 60"}));
    EXPECT_EQ(taps, 0) << "a drag is no tap";

    seen.events.clear();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    drag(QPoint(100, 100), QPoint(4, 3));  // within the slop: a tap
    EXPECT_TRUE(seen.events.empty());
    // The click and the drag of (4, 3) each count as a tap.
    EXPECT_EQ(taps, 2);

    // y 500 is below the area's 400 point height.
    drag(QPoint(100, 500), QPoint(-80, 0));  // outside the area
    EXPECT_TRUE(seen.events.empty());
}

TEST_F(Drags, PullingPastTheTopRefreshesOnceFarEnoughAndEndRefreshingPutsTheRowsBack) {
    auto* table = new TableView(area);
    table->setFrame(Rect{0, 20, 375, 300});
    table->numberOfRows = [] { return 30; };
    table->cellForRow = [](TableView&, int) { return new TableViewCell("row"); };
    table->show();
    table->reloadData();
    int refreshes = 0;
    auto* header = new RefreshHeader(table, [&] { ++refreshes; });

    // The pull moves the table down by 30 from its rest at y 20.
    header->pull(30);
    EXPECT_EQ(table->frame().y, 50);
    EXPECT_EQ(header->frame().height, 30) << "the header fills the gap";
    header->release();
    EXPECT_EQ(table->frame().y, 20);
    EXPECT_EQ(refreshes, 0) << "not far enough";

    header->pull(RefreshHeader::kHeight + 20);
    header->release();
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(refreshes, 1);
    // While refreshing, the table stays one header height below its rest at y 20.
    EXPECT_EQ(table->frame().y, 20 + RefreshHeader::kHeight);
    header->pull(200);
    header->release();
    EXPECT_EQ(refreshes, 1) << "no second refresh while one runs";
    header->endRefreshing();
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(table->frame().y, 20);

    // With the mouse: a drag down on a row of a table at its top pulls at half the pace; one up scrolls the rows.
    drag(QPoint(100, 100), QPoint(0, 160));
    // Point (100, 100) lies on a row of the table, which spans y 20 to 320, so the 160 point drag
    // pulled 80 and refreshed.
    EXPECT_EQ(refreshes, 2);
    header->endRefreshing();
    // A drag up from y 250 scrolls by the full 100 and pulls nothing.
    drag(QPoint(100, 250), QPoint(0, -100));
    EXPECT_EQ(table->contentOffset(), 100);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(table->frame().y, 20);
}

TEST_F(Drags, TheSearchButtonReportsTheTextWhichStays) {
    auto* bar = new SearchBar(area);
    bar->setFrame(Rect{0, 0, 375, 44});
    bar->setPlaceholder("关键字");
    bar->show();
    std::vector<std::string> searched;
    bar->onSearchButtonClicked = [&](SearchBar& b) { searched.push_back(b.text()); };
    EXPECT_EQ(bar->placeholder(), "关键字");

    bar->searchField()->becomeFirstResponder();
    // Regex and quote characters must come back exactly as typed.
    QTest::keyClicks(bar->searchField()->editor(), "a.*' OR 1=1");
    QTest::keyClick(bar->searchField()->editor(), Qt::Key_Return);
    EXPECT_EQ(searched, std::vector<std::string>{"a.*' OR 1=1"});
    EXPECT_EQ(bar->text(), "a.*' OR 1=1");
    // Searching does not end editing: the field keeps the keyboard.
    EXPECT_TRUE(bar->searchField()->isEditing());
}
