#include <gtest/gtest.h>

#include <cmath>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

using namespace ui;

namespace {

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
        if (c.image) EXPECT_EQ(inCell(cell, cell.imageView()), (Rect{15, 12, 20, 20}));
    }
    TableViewCell plain("d", TableViewCellStyle::Default);
    EXPECT_EQ(plain.detailTextLabel(), nullptr);
}

TEST(TableViewCellStyles, ALongDetailIsCutAndTheTitleStaysWhole) {
    TableViewCell cell("v", TableViewCellStyle::Value1);
    cell.setFrame(Rect{0, 0, 320, 44});
    cell.textLabel()->setText("400转接号码：");
    cell.detailTextLabel()->setText(std::string(60, '8'));
    cell.layoutSubviews();
    const Rect title = inCell(cell, cell.textLabel()), detail = inCell(cell, cell.detailTextLabel());
    EXPECT_GE(title.width, std::ceil(cell.textLabel()->sizeThatFits({}).width));
    EXPECT_LE(title.maxX(), detail.x);
    EXPECT_DOUBLE_EQ(detail.maxX(), 305);
    EXPECT_LT(detail.width, cell.detailTextLabel()->sizeThatFits({}).width) << "the number is the one cut";
}

TEST(TableViewCellStyles, ACustomAccessoryTakesTheRightEdgeAndGivesWayWhileEditing) {
    TableViewCell cell("s", TableViewCellStyle::Default);
    cell.setFrame(Rect{0, 0, 375, 44});
    cell.setAccessoryType(AccessoryType::DisclosureIndicator);
    View* chevron = cell.accessoryView();
    auto* control = new View(Rect{0, 0, 51, 31});
    cell.setAccessoryView(control);
    cell.textLabel()->setText("自动录音");

    EXPECT_EQ(cell.accessoryView(), control);
    EXPECT_EQ(control->parentWidget(), &cell);
    EXPECT_EQ(control->frame(), (Rect{375 - 15 - 51, 6.5, 51, 31}));
    EXPECT_EQ(chevron->alpha(), 0) << "the custom accessory wins over the type";
    EXPECT_LE(inCell(cell, cell.textLabel()).maxX(), control->frame().x);

    cell.setEditing(true);
    EXPECT_EQ(control->alpha(), 0);
    cell.setEditing(false);
    EXPECT_EQ(control->alpha(), 1);

    cell.setAccessoryView(nullptr);
    EXPECT_EQ(cell.accessoryView(), chevron);
    EXPECT_EQ(chevron->alpha(), 1);
}
