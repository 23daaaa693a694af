/*
 * Tests how a table view cell lays out its title, detail, image and accessory, and how it paints
 * its parts. Positions are read in cell coordinates through inCell. Parts builds one arrangement
 * of labels, an image, a rounded view and a button. The same arrangement is placed once as
 * ordinary widgets and once inside a cell whose adoptParts makes the row paint them.
 * differingPixels compares the two grabs pixel by pixel. The paint tests then check which parts
 * stay widgets, that later changes show at the next paint, and that a change to a part causes a
 * repaint.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

using namespace ui;

namespace {

// Maps the part's origin into the cell through the widget tree and takes the size from its frame.
// The origin comes through QPoint, so it is whole points.
Rect inCell(const TableViewCell& cell, const View* part) {
    const QPoint at = part->mapTo(&cell, QPoint(0, 0));
    return Rect{static_cast<double>(at.x()), static_cast<double>(at.y()), part->frame().width, part->frame().height};
}

}  // namespace

TEST(TableViewCellStyles, Value1PutsTheTitleAtTheLeftAndTheGreyDetailAtTheRight) {
    struct Case {
        const char* name;
        bool image;
        AccessoryType accessory;
        double titleX, detailMaxX;
    };
    const Case cases[] = {
        {"bare", false, AccessoryType::None, 15, 360},
        {"image", true, AccessoryType::None, 15 + 20 + 15, 360},
        {"disclosure", false, AccessoryType::DisclosureIndicator, 15, 375 - 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableViewCell cell("v", TableViewCellStyle::Value1);
        cell.setFrame(Rect{0, 0, 375, 44});
        cell.setAccessoryType(c.accessory);
        if (c.image) cell.imageView()->setImage(Image::filled(palette::theme, Size{20, 20}));
        cell.textLabel()->setText("呼叫转移");
        cell.detailTextLabel()->setText("已开启");
        cell.layoutSubviews();
        const Rect title = inCell(cell, cell.textLabel()), detail = inCell(cell, cell.detailTextLabel());
        EXPECT_EQ(title.x, c.titleX);
        EXPECT_DOUBLE_EQ(detail.maxX(), c.detailMaxX);
        EXPECT_GT(detail.width, 20);
        EXPECT_LE(title.maxX(), detail.x) << "the title ends before the detail";
        EXPECT_EQ(cell.detailTextLabel()->textColor(), palette::cellDetailText);
        // A 20-point image in a 44-point row is centred vertically: (44 − 20) / 2 = 12.
        if (c.image) EXPECT_EQ(inCell(cell, cell.imageView()), (Rect{15, 12, 20, 20}));
    }
    TableViewCell plain("d", TableViewCellStyle::Default);
    // Only the Value1 cells here have a detail label; Default gives nullptr.
    EXPECT_EQ(plain.detailTextLabel(), nullptr);
}

TEST(TableViewCellStyles, ALongDetailIsCutAndTheTitleStaysWhole) {
    TableViewCell cell("v", TableViewCellStyle::Value1);
    cell.setFrame(Rect{0, 0, 320, 44});
    cell.textLabel()->setText("400转接号码：");
    cell.detailTextLabel()->setText(std::string(60, '8'));
    cell.layoutSubviews();
    const Rect title = inCell(cell, cell.textLabel()), detail = inCell(cell, cell.detailTextLabel());
    // The title keeps at least its fitted width, rounded up, so the detail absorbs all the
    // shortage.
    EXPECT_GE(title.width, std::ceil(cell.textLabel()->sizeThatFits({}).width));
    EXPECT_LE(title.maxX(), detail.x);
    // The detail still ends 15 from the right edge of the 320-point cell.
    EXPECT_DOUBLE_EQ(detail.maxX(), 305);
    EXPECT_LT(detail.width, cell.detailTextLabel()->sizeThatFits({}).width) << "the number is the one cut";
}

TEST(TableViewCellStyles, ACustomAccessoryTakesTheRightEdgeAndGivesWayWhileEditing) {
    TableViewCell cell("s", TableViewCellStyle::Default);
    cell.setFrame(Rect{0, 0, 375, 44});
    cell.setAccessoryType(AccessoryType::DisclosureIndicator);
    // Keeps the chevron made for the disclosure type, to check that it comes back after the custom
    // view is removed.
    View* chevron = cell.accessoryView();
    auto* control = new View(Rect{0, 0, 51, 31});
    cell.setAccessoryView(control);
    cell.textLabel()->setText("自动录音");

    EXPECT_EQ(cell.accessoryView(), control);
    EXPECT_EQ(control->parentWidget(), &cell);
    // x = 375 − 15 − 51 = 309, and y = (44 − 31) / 2 = 6.5 to centre it vertically.
    EXPECT_EQ(control->frame(), (Rect{375 - 15 - 51, 6.5, 51, 31}));
    EXPECT_EQ(chevron->alpha(), 0) << "the custom accessory wins over the type";
    EXPECT_LE(inCell(cell, cell.textLabel()).maxX(), control->frame().x);

    cell.setEditing(true);
    EXPECT_EQ(control->alpha(), 0);
    cell.setEditing(false);
    EXPECT_EQ(control->alpha(), 1);

    // Clearing the custom view brings back the type's chevron, fully shown.
    cell.setAccessoryView(nullptr);
    EXPECT_EQ(cell.accessoryView(), chevron);
    EXPECT_EQ(chevron->alpha(), 1);
}

namespace {

// The same parts laid out in `content`: texts, an image, a rounded plain view with a text inside, a faded text, a
// text hidden by alpha and one hidden as a widget, and a button.
struct Parts {
    // Only these three parts are changed or checked after construction, so only they are kept.
    Label* title;
    Label* faded;
    Button* button;
    explicit Parts(View* content) {
        title = new Label("张伟 13800000001", content);
        title->setFrame(Rect{15, 4, 200, 20});
        title->setTextColor(palette::theme);
        auto* right = new Label("2026-12-14", content);
        right->setFrame(Rect{215, 4, 100, 20});
        right->setTextAlignment(TextAlignment::Right);
        right->setBackgroundColor(palette::cellSelected);
        auto* image = new ImageView(Image::filled(palette::systemRed, Size{16, 16}), content);
        image->setFrame(Rect{15, 26, 14, 14});
        image->setContentMode(ContentMode::ScaleAspectFit);
        image->setCornerRadius(4);
        auto* badge = new View(Rect{40, 26, 60, 16}, content);
        badge->setBackgroundColor(palette::accent);
        badge->setCornerRadius(8);
        auto* inBadge = new Label("未接", badge);
        inBadge->setFrame(Rect{0, 0, 60, 16});
        inBadge->setFont(Font::system(11));
        inBadge->setTextAlignment(TextAlignment::Center);
        faded = new Label("备注", content);
        faded->setFrame(Rect{110, 24, 80, 20});
        faded->setAlpha(0.5);
        // Two forms of hidden: alpha 0 and a hidden widget. The row must paint neither.
        auto* gone = new Label("看不见", content);
        gone->setFrame(Rect{200, 24, 80, 20});
        gone->setAlpha(0);
        auto* hiddenWidget = new Label("也看不见", content);
        hiddenWidget->setFrame(Rect{280, 24, 80, 20});
        hiddenWidget->hide();
        button = new Button(content);
        button->setFrame(Rect{330, 4, 35, 35});
        button->setImage(Image::filled(palette::systemBlue, Size{35, 35}));
    }
};

// Pixels of `a` and `b` that differ by more than `tolerance` in a channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance) {
    // A size mismatch gives −1, which never equals an expected count of 0.
    if (a.size() != b.size()) return -1;
    // Both are converted to one format, so pixel() returns comparable values. Alpha is not
    // compared.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // A pixel counts once if any of red, green or blue is more than tolerance apart.
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++n;
        }
    return n;
}

}  // namespace

// A row paints its texts, images and plain views itself: it looks as the same views do as widgets of their own, and
// of its parts only what takes touches is a widget on screen.
TEST(TableViewCellDrawing, TheRowPaintsItsPartsAsTheyWouldPaintThemselves) {
    const Rect frame{0, 0, 375, 44};
    // The reference paints the same parts as real widgets on white, for comparison with the cell's
    // own painting.
    View reference(frame);
    reference.setBackgroundColor(palette::white);
    Parts asWidgets(new View(frame, &reference));

    TableViewCell cell("c");
    cell.setFrame(frame);
    Parts inRow(cell.contentView());
    // Given before layout and painting; the paint tests always call it after the parts are in the
    // content view.
    cell.adoptParts();
    cell.layoutSubviews();

    // The fade is drawn by the row rather than by a widget effect: a level of rounding apart at most.
    EXPECT_EQ(differingPixels(cell.grab().toImage(), reference.grab().toImage(), 1), 0);

    cell.show();
    EXPECT_TRUE(inRow.title->isHidden()) << "no widget of its own";
    // Hidden as a Qt widget, yet not hidden for the row, which still paints its text.
    EXPECT_FALSE(inRow.title->isEffectivelyHidden());
    EXPECT_EQ(inRow.title->text(), "张伟 13800000001");
    EXPECT_FALSE(inRow.button->isHidden());
    const QPoint onButton = inRow.button->mapTo(&cell, inRow.button->rect().center());
    EXPECT_EQ(cell.childAt(onButton), inRow.button) << "the button still takes its touches";
    // Hit testing at the title's point does not find the title, since only parts that take touches
    // stay widgets.
    EXPECT_NE(cell.childAt(inRow.title->mapTo(&cell, QPoint(5, 5))), inRow.title);

    // What changes later shows at the row's next paint.
    inRow.faded->setAlpha(1);
    inRow.title->setText("王芳");
    asWidgets.faded->setAlpha(1);
    asWidgets.title->setText("王芳");
    // With the faded label at alpha 1, nothing is blended, so an exact match (tolerance 0) is
    // expected.
    EXPECT_EQ(differingPixels(cell.grab().toImage(), reference.grab().toImage(), 0), 0);
}

// A view of a class of its own paints in its own way, meta-object or not: the row leaves it a widget.
TEST(TableViewCellDrawing, AViewThatPaintsItselfStaysAWidgetAndShows) {
    // Overrides paintEvent without a meta-object of its own; adoptParts must still leave it a
    // widget that paints.
    struct Mark : View {
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
    };
    TableViewCell cell("c");
    cell.setFrame(Rect{0, 0, 375, 44});
    auto* mark = new Mark;
    mark->setFrame(Rect{340, 12, 20, 20});
    cell.contentView()->addSubview(mark);
    cell.adoptParts();
    cell.layoutSubviews();
    // (350, 22) lies inside the mark's frame, 340 to 360 by 12 to 32.
    EXPECT_EQ(cell.grab().toImage().pixelColor(350, 22), QColor(Qt::red));
}

TEST(TableViewCellDrawing, AChangedPartRepaintsTheRowOnScreen) {
    TableViewCell cell("c");
    cell.setFrame(Rect{0, 0, 375, 44});
    Parts parts(cell.contentView());
    cell.adoptParts();
    cell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell));
    struct PaintCounter : QObject {
        int paints = 0;
        // Counts Paint events on the cell and returns false, so painting goes on as normal.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    cell.installEventFilter(&counter);
    // Flushes pending update requests and then zeroes the count, so paints from showing the cell
    // are not counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    counter.paints = 0;
    parts.title->setText("王芳");
    // Flushes the repaint that the text change should have requested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    EXPECT_GE(counter.paints, 1);
}
