/*
 * Builds and lays out one recordings row. buildUI creates the button and four labels once.
 * setModel fills them from a MyRecord and the playing flag, then layoutLabels sizes each label to
 * its text and places it. paintEvent draws the bottom line. A press toggles the button before
 * handing the cell to onButtonClicked, so the handler reads the new state.
 */
#include "recordings/MyRecordCell.h"

#include <QPainter>
#include <cmath>

#include "common/Palette.h"
#include "screens/Layout.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Qt.h"

namespace account {

using layout::sx;
using layout::sy;

MyRecordCell::MyRecordCell(std::string reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(std::move(reuseIdentifier), parent) {
    buildUI();
}

void MyRecordCell::buildUI() {
    button_ = new ui::Button(this);
    button_->setObjectName("button");
    // The Selected state means the recording plays; setModel sets it from `playing`.
    button_->setImage(ui::Image::named("me_record_pause@2x"), ui::ControlState::Normal);
    button_->setImage(ui::Image::named("me_record_pla@2x"), ui::ControlState::Selected);
    button_->addTouchUpInside([this] { buttonClicked(); });

    numberLable_ = new ui::Label(this);
    numberLable_->setObjectName("numberLable");
    numberLable_->setFont(ui::Font::boldSystem(sx(17)));
    dateLable_ = new ui::Label(this);
    dateLable_->setObjectName("dateLable");
    dateLable_->setFont(ui::Font::system(sx(15)));
    stateLable_ = new ui::Label(this);
    stateLable_->setObjectName("stateLable");
    stateLable_->setFont(ui::Font::system(sx(15)));
    duration_ = new ui::Label(this);
    duration_->setObjectName("duration");
    duration_->setFont(ui::Font::system(sx(15)));
}

void MyRecordCell::setModel(const MyRecord& record, bool playing) {
    record_ = record;
    numberLable_->setText(record.number);
    dateLable_->setText(record.date);
    stateLable_->setText(record.state);
    duration_->setText(record.duration);
    // This is set on every reuse, so a reused cell never keeps the previous row's state.
    button_->setSelected(playing);
    // The labels are laid out again because their widths depend on the new texts.
    layoutLabels();
}

void MyRecordCell::buttonClicked() {
    // The button is toggled before the callback, which decides between play and stop from the new
    // state.
    button_->setSelected(!button_->isSelected());
    if (onButtonClicked) onButtonClicked(*this);
}

void MyRecordCell::layoutLabels() {
    const ui::Rect cell = frame();
    const double side = sy(50);
    // The button is a square at the left edge, centred vertically.
    button_->setFrame(ui::Rect{0, (cell.height - side) / 2, side, side});
    const double right = side;
    // Whole points: a label a fraction narrower than its text would cut it short.
    for (ui::Label* label : {numberLable_, dateLable_, stateLable_, duration_}) {
        const ui::Size size = label->sizeThatFits(ui::Size{});
        label->setFrame(ui::Rect{0, 0, std::ceil(size.width), std::ceil(size.height)});
    }
    const ui::Rect number = numberLable_->frame();
    // The number sits 5 points from the top. The date sits 5 points from the bottom, one point
    // further right.
    numberLable_->setFrame(ui::Rect{right, 5, number.width, number.height});
    const ui::Rect date = dateLable_->frame();
    dateLable_->setFrame(ui::Rect{right + 1, cell.height - 5 - date.height, date.width, date.height});
    const ui::Rect state = stateLable_->frame();
    stateLable_->setFrame(
        ui::Rect{right + number.width + sx(25), (cell.height - state.height) / 2, state.width, state.height});
    const ui::Rect duration = duration_->frame();
    // The duration is right-aligned 10 points from the cell's right edge.
    duration_->setFrame(ui::Rect{cell.width - 10 - duration.width, (cell.height - duration.height) / 2, duration.width,
                                 duration.height});
}

void MyRecordCell::paintEvent(QPaintEvent* event) {
    ui::TableViewCell::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ui::toQColor(palette::lightGray), 0.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // The line runs at sy(53) from x 10 to the right edge, just inside the sy(54) row height the
    // recordings screen uses.
    painter.drawLine(QPointF(10, sy(53)), QPointF(frame().width, sy(53)));
}

}  // namespace account
