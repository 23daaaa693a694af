/*
 * Tests a flow-laid collection view in a shown window. Item frames fill rows of three inside the
 * section insets, and the width left over is spread between the items. Cells come from a
 * registered maker, are reused when the data is reloaded, and the buttons inside them receive
 * taps.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Window.h"

using namespace ui;

namespace {

struct Collection : ::testing::Test {
    Window window{Size{375, 667}};
    CollectionView* collection = nullptr;
    int items = 12;
    void SetUp() override {
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        collection = new CollectionView(&window);
        collection->setFrame(Rect{10, 240, 355, 418});
        collection->show();
        collection->numberOfItems = [this] { return items; };
        // Each item is (375 - 40) / 3 ≈ 111.67 wide and 65 high.
        collection->sizeForItem = [](int) { return Size{(375.0 - 20 - 20) / 3, 65}; };
        collection->minimumLineSpacing = 5;
        collection->minimumInteritemSpacing = 0;
        // The left and right insets of 5 put the first item at x 5 and the last item's right edge
        // at 355 - 5 = 350.
        collection->sectionInset = EdgeInsets{0, 5, 5, 5};
    }
};

}  // namespace

TEST_F(Collection, FlowFillsRowsAndSpreadsTheRoomLeftBetweenItems) {
    const auto frames = collection->itemFrames();
    ASSERT_EQ(frames.size(), 12u);
    const double w = (375.0 - 20 - 20) / 3;
    // Three per row: 345 points inside the insets hold 3 x 111.67, the 10 left over make two gaps of 5.
    EXPECT_DOUBLE_EQ(frames[0].x, 5);
    EXPECT_DOUBLE_EQ(frames[1].x, 5 + w + 5);
    EXPECT_DOUBLE_EQ(frames[2].maxX(), 350);
    EXPECT_DOUBLE_EQ(frames[3].x, 5);
    // Each row steps down by the item height plus the line spacing: 65 + 5 = 70; item 11 starts
    // the fourth row at 210.
    EXPECT_DOUBLE_EQ(frames[3].y, 70);
    EXPECT_DOUBLE_EQ(frames[11].y, 3 * 70);
    EXPECT_DOUBLE_EQ(frames[11].height, 65);

    items = 1;
    // A lone item is not centred: the leftover width is only spread when there are gaps between
    // items.
    EXPECT_DOUBLE_EQ(collection->itemFrames()[0].x, 5) << "a lone item stays at the left";
}

TEST_F(Collection, CellsComeFromTheRegisteredMakerAndTheirControlsTakeTaps) {
    int made = 0;
    collection->registerCell("key", [&] {
        ++made;
        return new CollectionViewCell;
    });
    std::vector<int> pressed;
    collection->cellForItem = [&](CollectionView& c, int item) {
        CollectionViewCell* cell = c.dequeueReusableCell("key", item);
        auto* b = cell->contentView()->findChild<Button*>();
        if (!b) b = new Button(cell->contentView());
        b->setFrame(Rect{0, 0, 100, 60});
        b->setTag(item);
        // b is captured by pointer, so the tag is read at the moment of the tap.
        b->addTouchUpInside([&pressed, b] { pressed.push_back(b->tag()); });
        return cell;
    };
    collection->reloadData();
    // All 12 items get a cell on reload, each one from the maker.
    EXPECT_EQ(made, 12);
    ASSERT_NE(collection->cellForItemAt(4), nullptr);
    EXPECT_EQ(collection->cellForItemAt(4)->frame(), collection->itemFrames()[4]);

    // x 200 in the window is 190 in the collection, inside item 4 (121.67 to 233.33) and its
    // 100-point button; y is 30 points into the second row.
    testsupport::tapAt(&window, QPoint(10 + 190, 240 + 70 + 30));
    EXPECT_EQ(pressed, std::vector<int>{4});

    items = 3;
    collection->reloadData();
    // Shrinking to 3 items makes no new cells.
    EXPECT_EQ(made, 12) << "reloading reuses the cells it has";
}
