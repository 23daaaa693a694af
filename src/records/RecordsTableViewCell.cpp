/*
 * Builds the call and reminder rows. Both share the image, name, number and time labels and one
 * layout, and the reminder row adds a code label placed after the number. setModel sets the texts
 * and then lays out at once, since every width is measured from its text.
 */
#include "records/RecordsTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "common/Palette.h"
#include "screens/Layout.h"

namespace records {

using layout::sx;

namespace {
constexpr double kImageSide = 20;
constexpr double kImageLeft = 15;
constexpr double kLabelLeft = 45;
constexpr double kLabelInset = 7;  // name from the top, number from the bottom
constexpr double kTimeGap = 8;     // kept between a cut label and the time
}  // namespace

// A call row uses a 14-point name font, scaled by sx; a reminder row uses 15.
RecordsTableViewCell::RecordsTableViewCell(QWidget* parent) : RecordsTableViewCell(kIdentifier, 14, parent) {}

RecordsTableViewCell::RecordsTableViewCell(const char* identifier, double nameFontSize, QWidget* parent)
    : ui::TableViewCell(identifier, parent) {
    ui::View* content = contentView();
    imageView_ = new ui::ImageView(ui::Image(), content);
    nameLable_ = new ui::Label(content);
    nameLable_->setObjectName("nameLable");
    nameLable_->setFont(ui::Font::system(sx(nameFontSize)));
    numberLabel_ = new ui::Label(content);
    numberLabel_->setObjectName("numberLabel");
    numberLabel_->setFont(ui::Font::system(sx(13)));
    endTimeLabel_ = new ui::Label(content);
    endTimeLabel_->setObjectName("endTimeLabel");
    endTimeLabel_->setFont(ui::Font::system(sx(14)));
    for (ui::Label* label : {nameLable_, numberLabel_, endTimeLabel_}) label->setTextColor(palette::gray);
}

void RecordsTableViewCell::setModel(const store::RecordsModel& model) {
    const bool connected = store::isConnected(model.callState);
    imageView_->setImage(ui::Image::named(connected ? "普通呼出@2x" : "普通呼出-未接通@2x"));
    // Only the name and number follow the call state; the time keeps the gray set at construction.
    const Color color = connected ? palette::gray : palette::missedCall;
    nameLable_->setTextColor(color);
    numberLabel_->setTextColor(color);
    numberLabel_->setText(model.number);
    nameLable_->setText(model.name);
    endTimeLabel_->setText(model.endTime);
    layoutLabels();
}

void RecordsTableViewCell::layoutLabels() {
    const ui::Rect b = contentView()->bounds();
    imageView_->setFrame(ui::Rect{kImageLeft, (b.height - kImageSide) / 2, kImageSide, kImageSide});
    ui::Size time = endTimeLabel_->sizeThatFits(ui::Size{b.width, b.height});
    time.width = std::ceil(time.width);  // whole points: rounding to pixels never cuts the time
    // The time sits flush with the right edge and is centred vertically; the other labels are
    // fitted before it.
    endTimeLabel_->setFrame(ui::Rect{b.width - time.width, (b.height - time.height) / 2, time.width, time.height});
    // Example: a width of 320 and a 40-wide time put the time at 280, leaving 280 − 8 − 45 = 227
    // for the name and the number, so a 300-wide name is cut to 227. The room never goes below 0.
    const double room = std::max(0.0, endTimeLabel_->frame().x - kTimeGap - kLabelLeft);
    const ui::Size name = nameLable_->sizeThatFits(ui::Size{room, b.height});
    // The name hangs 7 from the top and the number sits 7 above the bottom, both starting at x =
    // 45.
    nameLable_->setFrame(ui::Rect{kLabelLeft, kLabelInset, std::min(std::ceil(name.width), room), name.height});
    const ui::Size number = numberLabel_->sizeThatFits(ui::Size{room, b.height});
    numberLabel_->setFrame(ui::Rect{kLabelLeft, b.height - kLabelInset - number.height,
                                    std::min(std::ceil(number.width), room), number.height});
}

RemindTableViewCell::RemindTableViewCell(QWidget* parent) : RecordsTableViewCell(kIdentifier, 15, parent) {
    code_ = new ui::Label(contentView());
    code_->setObjectName("code");
    code_->setFont(ui::Font::system(sx(13)));
    code_->setTextColor(palette::gray);
}

void RemindTableViewCell::setModel(const store::RecordsModel& model) {
    // Colours are never set here, so a reminder row stays in the constructor's gray.
    imageView_->setImage(ui::Image::named("监听呼入 未接@2x"));
    numberLabel_->setText(model.number + "转接至目的码:");
    nameLable_->setText(model.name);
    code_->setText(model.code);
    endTimeLabel_->setText(model.endTime);
    layoutLabels();
}

void RemindTableViewCell::layoutLabels() {
    RecordsTableViewCell::layoutLabels();
    const ui::Rect number = numberLabel_->frame();
    // The code starts where the number ends, on the same line, and gets the space left before the
    // gap to the time.
    const double room = std::max(0.0, endTimeLabel_->frame().x - kTimeGap - number.maxX());
    const ui::Size code = code_->sizeThatFits(ui::Size{room, contentView()->frame().height});
    code_->setFrame(ui::Rect{number.maxX(), number.y, std::min(std::ceil(code.width), room), code.height});
}

}  // namespace records
