/*
 * Fills one history row from a model and lays out its three labels on one line. The time starts at
 * the left inset, the state follows a fixed gap after it, and the duration is right-aligned; each
 * width follows its text.
 */
#include "records/DetailsTableViewCell.h"

#include <cmath>

#include "common/Palette.h"
#include "screens/Layout.h"

namespace records {

namespace {
constexpr double kLabelHeight = 30;
constexpr double kSideInset = 15;
constexpr double kStateGap = 40;  // times autoSizeScaleY, between the time and the state
// Whole points, so that rounding the frame to pixels never cuts the text.
double textWidth(const ui::Label* label) {
    return std::ceil(label->sizeThatFits({}).width);
}

}  // namespace

DetailsTableViewCell::DetailsTableViewCell(QWidget* parent) : ui::TableViewCell(kIdentifier, parent) {
    setBackgroundColor(std::nullopt);
    for (ui::Label** label : {&startTime_, &callState_, &duration_}) {
        *label = new ui::Label(contentView());
        (*label)->setFont(ui::Font::system(layout::sx(15)));
        (*label)->setTextColor(palette::white);
    }
    startTime_->setObjectName("startTime");
    callState_->setObjectName("callState");
    duration_->setObjectName("duration");
}

void DetailsTableViewCell::setModel(const store::DetailsModel& model) {
    // isConnected reads callState as an integer, so only a value reading as 1 shows a connected
    // call; any other value, including an empty one, shows a missed call.
    if (store::isConnected(model.state)) {
        callState_->setText("呼出电话");
        callState_->setTextColor(palette::white);
        duration_->setText(model.duration);
    } else {
        callState_->setText("未接电话");
        callState_->setTextColor(palette::missedCall);
        duration_->setText("");
    }
    startTime_->setText(model.time);
    layoutLabels();
}

void DetailsTableViewCell::layoutLabels() {
    const ui::Rect b = contentView()->bounds();
    const double y = (b.height - kLabelHeight) / 2;
    const double time = textWidth(startTime_);
    startTime_->setFrame(ui::Rect{kSideInset, y, time, kLabelHeight});
    const double stateX = startTime_->frame().maxX() + layout::sy(kStateGap);
    // The duration takes at most a third of the width, and the state gets only the space between
    // its start and the duration, never below 0. Example with width 375, sy giving 1 and a
    // 120-wide time: the state starts at 15 + 120 + 40 = 175, and a 60-wide duration starts at
    // 300, which leaves the state 125.
    const double duration = std::min(textWidth(duration_), b.width / 3);
    duration_->setFrame(ui::Rect{b.width - kSideInset - duration, y, duration, kLabelHeight});
    const double state = std::min(textWidth(callState_), std::max(0.0, duration_->frame().x - stateX));
    callState_->setFrame(ui::Rect{stateX, y, state, kLabelHeight});
}

}  // namespace records
