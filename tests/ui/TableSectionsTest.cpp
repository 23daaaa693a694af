/*
 * Tests sectioned table views in plain and grouped styles, through delegate callbacks set by a
 * shared fixture. The tests check how headers, rows and footers stack, which header views exist
 * while scrolling and how a plain table pins the top header. They also check taps that select
 * rows, the section index strip on the right, and the colours a grouped table paints. makeTable
 * wires the callbacks to the fixture's rows vector, so a test sets rows before calling reloadData.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "support/TestSupport.h"
#include "ui/Label.h"
#include "ui/Qt.h"
#include "ui/TableSectionIndex.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using namespace ui;

namespace {

// A table of sections of plain cells whose text names their index path ("1.2").
struct Sections : ::testing::Test {
    // A Window built with only a size; makeKeyAndVisible in SetUp shows it, and each table is
    // created as its child.
    Window window{Size{375, 667}};
    // Rows per section; a test may replace this before reloadData, for example with 20 sections of
    // 10 rows each.
    std::vector<int> rows{3, 2, 4};
    // Filled by didSelectRowAtIndexPath, in tap order.
    std::vector<IndexPath> selected;

    void SetUp() override {
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Cells are reused under the identifier "row" and labelled "section.row". Each selection is
    // recorded and then deselected at once, so a cell reads as unselected after a tap.
    TableView* makeTable(TableViewStyle style, double height = 600) {
        auto* table = new TableView(style, &window);
        table->setFrame(Rect{0, 0, 375, height});
        table->show();
        table->numberOfSections = [this] { return static_cast<int>(rows.size()); };
        table->numberOfRowsInSection = [this](int s) { return rows[static_cast<size_t>(s)]; };
        table->cellForRowAtIndexPath = [](TableView& t, IndexPath p) {
            TableViewCell* cell = t.dequeueReusableCell("row");
            if (!cell) cell = new TableViewCell("row", TableViewCellStyle::Default);
            cell->textLabel()->setText(std::to_string(p.section) + "." + std::to_string(p.row));
            return cell;
        };
        table->didSelectRowAtIndexPath = [this](TableView& t, IndexPath p) {
            selected.push_back(p);
            t.deselectRowAtIndexPath(p, false);
        };
        return table;
    }

    static std::string textAt(const TableView& table, IndexPath p) {
        TableViewCell* cell = table.cellAtIndexPath(p);
        return cell ? cell->textLabel()->text() : "<none>";
    }
    static std::string titleOf(const TableView& table, int section) {
        View* header = table.headerViewForSection(section);
        auto* label = header ? header->findChild<Label*>("sectionTitle") : nullptr;
        return label ? label->text() : "<none>";
    }
};

}  // namespace

TEST_F(Sections, HeadersRowsAndFootersFollowEachOtherDownTheTable) {
    struct Case {
        const char* name;
        TableViewStyle style;
        bool titled;
        std::optional<double> header, footer;
        double header1Top, header1Height, row10Top;
    };
    // Three sections of 3, 2 and 4 rows of 44 points.
    const Case cases[] = {
        {"plain, given heights", TableViewStyle::Plain, false, 30, 10, 172, 30, 202},
        {"plain, titles", TableViewStyle::Plain, true, {}, {}, 154, 22, 176},
        {"plain, nothing: one run of rows", TableViewStyle::Plain, false, {}, {}, 132, 0, 132},
        {"grouped, gaps", TableViewStyle::Grouped, false, {}, {}, 184.5, 17.5, 202},
        {"grouped, titles", TableViewStyle::Grouped, true, {}, {}, 204.5, 37.5, 242},
        {"grouped, given heights", TableViewStyle::Grouped, true, 30, 0, 162, 30, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableView* table = makeTable(c.style);
        // The title is the letter 'A' + s, so section 1 is "B".
        if (c.titled) table->titleForHeaderInSection = [](int s) { return std::string(1, static_cast<char>('A' + s)); };
        // These lambdas hold c by reference. The table is deleted at the end of the same
        // iteration, so they never outlive c.
        if (c.header) table->heightForHeaderInSection = [&](int) { return *c.header; };
        if (c.footer) table->heightForFooterInSection = [&](int) { return *c.footer; };
        table->reloadData();

        EXPECT_EQ(table->numberOfSectionsShown(), 3);
        EXPECT_EQ(table->rowCount(), 9);
        EXPECT_EQ(table->rectForHeaderInSection(1), (Rect{0, c.header1Top, 375, c.header1Height}));
        EXPECT_EQ(table->rectForIndexPath({1, 0}), (Rect{0, c.row10Top, 375, 44}));
        EXPECT_EQ(table->rectForIndexPath({1, 1}).y, c.row10Top + 44);
        // A row past the end of its section gives an empty Rect.
        EXPECT_EQ(table->rectForIndexPath({1, 2}), Rect{}) << "section 1 has two rows";
        EXPECT_EQ(textAt(*table, {1, 1}), "1.1");
        EXPECT_EQ(table->cellAtIndexPath({1, 1})->frame().y, c.row10Top + 44);
        // Only checked when no header height is given, since a given height replaces the title's
        // header in the grouped case.
        if (c.titled && !c.header) EXPECT_EQ(titleOf(*table, 1), "B");
        // Each case builds a fresh table, so the tables don't share cells or callbacks.
        delete table;
    }
}

TEST_F(Sections, OnlyHeadersInSightExistAndAPlainTableKeepsTheTopSectionsHeaderInSight) {
    rows.assign(20, 10);  // 20 sections of 10 rows: 462 points each with its 22-point header
    int made = 0;
    TableView* table = makeTable(TableViewStyle::Plain, 300);
    table->heightForHeaderInSection = [](int) { return 22.0; };
    table->viewForHeaderInSection = [&](TableView&, int s) -> View* {
        ++made;
        if (s % 2) return nullptr;  // odd sections show their title instead
        auto* header = new View;
        header->setObjectName(QString("header %1").arg(s));
        return header;
    };
    table->titleForHeaderInSection = [](int s) { return "S" + std::to_string(s); };
    table->reloadData();
    // At offset 0 only section 0 (0 to 462) falls within the 300-point view, so the header view is
    // asked for once.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(table->headerViewForSection(0)->objectName(), "header 0");
    EXPECT_EQ(table->headerViewForSection(1), nullptr) << "out of sight";

    // 562 is 100 points into section 1. Its rows start at 484, so row 4 (660 to 704) is in sight,
    // in the range 562 to 862.
    table->setContentOffset(462 + 100);  // inside section 1
    EXPECT_EQ(titleOf(*table, 1), "S1") << "the title's header where the delegate gives no view";
    EXPECT_EQ(table->headerViewForSection(1)->frame().y, 0) << "stays at the top while its rows scroll";
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(table->cellAtIndexPath({1, 4})->textLabel()->text(), "1.4");

    // At offset 914, section 2's header at content y 924 shows at view y 10. Section 1's 22-point
    // header is pushed up to end there, at 10 − 22 = −12.
    table->setContentOffset(2 * 462 - 10);  // section 2's header 10 points below the top pushes section 1's up
    EXPECT_EQ(table->headerViewForSection(1)->frame().y, -12);
    EXPECT_EQ(table->headerViewForSection(2)->frame().y, 10);

    // Processes deferred deletions, so headers that left sight and were scheduled for deletion are
    // gone before they are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only section 2's header, the single even section still in sight, may remain under a "header"
    // name.
    EXPECT_LE(table->findChildren<View*>(QRegularExpression("^header")).size(), 1u) << "headers gone from sight go";
}

TEST_F(Sections, ATapSelectsTheRowOfItsSectionAndAOneSectionTableReportsPlainRows) {
    TableView* table = makeTable(TableViewStyle::Grouped);
    table->reloadData();
    const Rect r = table->rectForIndexPath({2, 3});
    // Taps the vertical middle of row 2.3, in window coordinates, which match the table's since it
    // sits at the window's origin.
    testsupport::tapAt(&window, QPoint(100, static_cast<int>(r.midY())));
    testsupport::tapAt(&window, QPoint(100, 5));  // the gap above the first group
    EXPECT_EQ(selected, (std::vector<IndexPath>{{2, 3}}));
    EXPECT_FALSE(table->cellAtIndexPath({2, 3})->isSelected()) << "the delegate deselected it";

    // A table without sections still calls the one-section delegate.
    auto* plain = new TableView(&window);
    plain->setFrame(Rect{0, 0, 375, 300});
    plain->show();
    // Raised above the first table, which covers the same area, so the taps reach this one.
    plain->raise();
    std::vector<int> rowsSelected;
    plain->numberOfRows = [] { return 5; };
    plain->cellForRow = [](TableView&, int) { return new TableViewCell("x"); };
    plain->didSelectRow = [&](TableView&, int row) { rowsSelected.push_back(row); };
    plain->reloadData();
    // y = 44×3 + 20 = 152 lies in row 3 (132 to 176) at the 44-point height the test expects.
    testsupport::tapAt(&window, QPoint(100, 44 * 3 + 20));
    EXPECT_EQ(rowsSelected, std::vector<int>{3});
    // A table without sections still reports index paths in section 0.
    EXPECT_EQ(plain->indexPathForCell(plain->cellForRowAt(3)), (IndexPath{0, 3}));
}

TEST_F(Sections, TheIndexScrollsToTheSectionOfTheTitleUnderTheFinger) {
    rows.assign(26, 5);
    TableView* table = makeTable(TableViewStyle::Plain, 400);
    table->titleForHeaderInSection = [](int s) { return std::string(1, static_cast<char>('A' + s)); };
    // A first title that stands for no letter of its own, as "search" or "#" would.
    table->sectionIndexTitlesForTableView = [] {
        std::vector<std::string> titles{"#"};
        for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
        return titles;
    };
    table->sectionForSectionIndexTitle = [](const std::string& title, int index) {
        // "#" at index 0 maps to section 0, and each letter at index i maps to section i − 1, so
        // "M" at index 13 goes to section 12.
        return title == "#" ? 0 : index - 1;
    };
    table->setSectionIndexColor(palette::theme);
    table->reloadData();

    auto* index = qobject_cast<TableSectionIndex*>(table->sectionIndexView());
    ASSERT_NE(index, nullptr);
    // A 15-point strip at the right edge, 375 − 15 = 360, the full height of the table.
    EXPECT_EQ(index->frame(), (Rect{360, 0, 15, 400}));
    EXPECT_EQ(index->color(), palette::theme);
    EXPECT_EQ(table->cellAtIndexPath({0, 0})->frame().width, 360) << "rows leave the index its room";

    // x 7 is near the middle of the 15-point strip, and y is the middle of the title's row; the
    // point is mapped to window coordinates for tapAt.
    auto pointOf = [&](int title) {
        return index->mapTo(&window, QPoint(7, static_cast<int>(index->rectForTitle(title).midY())));
    };
    testsupport::tapAt(&window, pointOf(13));  // "M"
    EXPECT_EQ(table->contentOffset(), table->rectForHeaderInSection(12).y);
    EXPECT_EQ(titleOf(*table, 12), "M");
    EXPECT_EQ(table->headerViewForSection(12)->frame().y, 0);

    // A drag from "C" down to "F" passes every title between and ends on "F".
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPoint local = index->mapFrom(&window, at);
        QMouseEvent e(type, local, index->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(index, &e);
    };
    std::vector<double> offsets;
    send(QEvent::MouseButtonPress, pointOf(3), Qt::LeftButton);
    offsets.push_back(table->contentOffset());
    for (int t = 4; t <= 6; ++t) {
        send(QEvent::MouseMove, pointOf(t), Qt::LeftButton);
        offsets.push_back(table->contentOffset());
    }
    send(QEvent::MouseButtonRelease, pointOf(6), Qt::NoButton);
    // Each section is a 22-point header plus 5 rows of 44, which is 242. "C" through "F" map to
    // sections 2 through 5, so the offsets are 484, 726, 968 and 1210.
    const double section = 22 + 5 * 44;
    EXPECT_EQ(offsets, (std::vector<double>{2 * section, 3 * section, 4 * section, 5 * section}));

    testsupport::tapAt(&window, pointOf(0));  // "#"
    EXPECT_EQ(table->contentOffset(), 0);
    testsupport::tapAt(&window, pointOf(26));  // "Z": as far as the content goes
    // Section 25's header lies beyond the largest offset, so the offset is clamped to the content
    // height less the 400-point view.
    EXPECT_EQ(table->contentOffset(), table->contentHeight() - 400);

    // With no index titles, a reload removes the strip and the rows widen back to the full 375.
    table->sectionIndexTitlesForTableView = nullptr;
    table->reloadData();
    EXPECT_EQ(table->sectionIndexView(), nullptr);
    EXPECT_EQ(table->cellAtIndexPath({25, 4})->frame().width, 375);
}

TEST_F(Sections, AGroupedTableShowsWhiteGroupsOnGreyWithNoEmptyRowsBelow) {
    TableView* table = makeTable(TableViewStyle::Grouped, 667);
    table->reloadData();
    const QImage image = table->grab().toImage();
    // Samples pixels at x 200, inside the width of the groups.
    auto colourAt = [&](double y) { return image.pixelColor(200, static_cast<int>(y)); };
    const QColor grey = toQColor(palette::groupedBackground), white = toQColor(palette::white);
    const QColor line = toQColor(palette::separator);

    EXPECT_EQ(colourAt(10), grey) << "the gap above the first group";
    EXPECT_EQ(colourAt(table->rectForIndexPath({0, 1}).midY()), white);
    EXPECT_EQ(colourAt(table->rectForIndexPath({0, 0}).y - 1), line) << "the group's top line";
    EXPECT_EQ(colourAt(table->rectForIndexPath({0, 2}).maxY() - 1), line) << "and its bottom line";
    // At x 5 the bottom line of row 0.0 is still white, because the line between rows starts
    // further in.
    EXPECT_EQ(image.pixelColor(5, static_cast<int>(table->rectForIndexPath({0, 0}).maxY() - 1)), white)
        << "lines between the rows of a group are inset";
    EXPECT_EQ(colourAt(table->rectForHeaderInSection(1).y + 5), grey) << "between the groups";
    const double end = table->rectForIndexPath({2, 3}).maxY();
    // Every pixel row from just below the last group to the bottom of the table must be the
    // grouped grey.
    for (double y = end + 1; y < 667; ++y)
        ASSERT_EQ(colourAt(y), grey) << "no lines of empty rows below the last group, at " << y;
}
