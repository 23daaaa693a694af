/*
 * Tests a single-section table view with 50-point rows in a 300-point frame, using cells of a
 * subclass that counts how many are built. The fixture wires row count, cell and selection
 * callbacks to its rows vector, and it zeroes the counter after setup. The tests check that only
 * rows in sight get cells and that cells are reused when scrolling far. They also check that
 * reloads replace or clear rows and that a tap on a row selects it while a tap on a cell's button
 * does not.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using namespace ui;

namespace {

class NumberCell : public TableViewCell {
public:
    // Counts every NumberCell ever built; SetUp zeroes it last, so each test counts only its own
    // cells.
    static inline int made = 0;
    Label* label;
    Button* button;
    explicit NumberCell(QWidget* parent = nullptr) : TableViewCell("number", parent) {
        ++made;
        label = new Label(contentView());
        label->setFrame(Rect{10, 0, 100, 30});
        button = new Button(contentView());
        button->setFrame(Rect{300, 0, 40, 30});
    }
};

struct Table : ::testing::Test {
    Window window{Size{375, 667}};
    TableView* table = nullptr;
    std::vector<std::string> rows;
    std::vector<int> selected;
    void SetUp() override {
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        table = new TableView(&window);
        table->setFrame(Rect{0, 0, 375, 300});
        table->show();
        table->numberOfRows = [this] { return static_cast<int>(rows.size()); };
        table->rowHeight = 50;
        table->cellForRow = [this](TableView& t, int row) {
            // Cells dequeued under "number" are NumberCells built in this callback, so the cast
            // matches their type.
            auto* cell = static_cast<NumberCell*>(t.dequeueReusableCell("number"));
            if (!cell) cell = new NumberCell;
            cell->label->setText(rows[static_cast<size_t>(row)]);
            return cell;
        };
        table->didSelectRow = [this](TableView& t, int row) {
            selected.push_back(row);
            t.deselectRow(row, false);
        };
        NumberCell::made = 0;
    }
    std::string textOf(int row) const {
        auto* cell = static_cast<NumberCell*>(table->cellForRowAt(row));
        return cell ? cell->label->text() : "<none>";
    }
};

}  // namespace

TEST_F(Table, OnlyRowsInSightHaveCellsAndScrolledAwayCellsAreReused) {
    for (int i = 0; i < 100000; ++i) rows.push_back(std::to_string(13800000000LL + i));
    table->reloadData();
    EXPECT_EQ(table->rowCount(), 100000);
    EXPECT_EQ(table->rectForRow(2), (Rect{0, 100, 375, 50}));
    EXPECT_EQ(textOf(0), "13800000000");
    EXPECT_EQ(textOf(5), "13800000005");
    // Rows 0 to 5 fill 0 to 300, so at most six cells are built.
    EXPECT_EQ(table->cellForRowAt(6), nullptr) << "row 6 starts at 300, out of sight";
    EXPECT_LE(NumberCell::made, 6);

    const int before = NumberCell::made;
    // 250025 is 25 points into row 5000 (which starts at 250000), so its cell sits at y −25. The
    // view then reaches 250325 and shows rows 5000 to 5006.
    table->setContentOffset(50 * 5000 + 25);
    EXPECT_EQ(table->cellForRowAt(0), nullptr);
    EXPECT_EQ(textOf(5000), "13800005000");
    EXPECT_EQ(table->cellForRowAt(5000)->frame().y, -25);
    // Seven rows are now in sight, one more than before, so at most one more cell may be built.
    EXPECT_LE(NumberCell::made, before + 1) << "cells of rows gone from sight serve the new rows";

    table->setContentOffset(1e12);
    // Clamped to the largest offset, 50 × 100000 − 300 = 4999700.
    EXPECT_DOUBLE_EQ(table->contentOffset(), 50.0 * 100000 - 300) << "no scrolling past the end";
}

TEST_F(Table, ReloadShowsTheNewRowsAndAnEmptyListHasNoCells) {
    rows = {"a", "b", "c"};
    table->reloadData();
    rows = {"x"};
    table->reloadData();
    EXPECT_EQ(textOf(0), "x");
    EXPECT_EQ(table->cellForRowAt(1), nullptr);
    rows.clear();
    table->reloadData();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->cellForRowAt(0), nullptr);
    // The three cells built for "a", "b" and "c" remain as hidden children, kept for reuse.
    EXPECT_EQ(table->findChildren<NumberCell*>(QString(), Qt::FindDirectChildrenOnly).size(), 3)
        << "cells stay for reuse";
    for (auto* cell : table->findChildren<NumberCell*>()) EXPECT_FALSE(cell->isVisible());
}

TEST_F(Table, TapOnACellSelectsItsRowButATapOnItsButtonDoesNot) {
    rows = {"a", "b", "c"};
    table->reloadData();
    int buttonTaps = 0;
    static_cast<NumberCell*>(table->cellForRowAt(1))->button->addTouchUpInside([&] { ++buttonTaps; });

    // (50, 65) is in row 1 (50 to 100) and left of the button, which spans x 300 to 340.
    testsupport::tapAt(&window, QPoint(50, 65));
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_FALSE(table->cellForRowAt(1)->isSelected()) << "the delegate deselected it";
    // x 320 is on row 1's button, which takes the tap instead of the row.
    testsupport::tapAt(&window, QPoint(320, 65));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(selected, std::vector<int>{1});
}
