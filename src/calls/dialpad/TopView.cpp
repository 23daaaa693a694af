/*
 * Draws the banner that shows one match. showMatch sizes the name and number labels to their text
 * and moves the call button after the number. callPhone reads the labels back to place the call
 * and present the outgoing-call screen.
 */
#include "calls/dialpad/TopView.h"

#include "calls/callscreens/OutgoingCall.h"
#include "calls/callscreens/OutgoingCallScreen.h"
#include "common/Palette.h"
#include "screens/Layout.h"

namespace calls {

using layout::sx;
using layout::sy;

TopView::TopView(const ui::Rect& frame, QWidget* parent) : ui::View(frame, parent) {
    setUI();
}

void TopView::setUI() {
    setBackgroundColor(palette::dialPadBackground);
    // Each label starts at x 20 with zero width; only sizeToFit in showMatch gives it a width.
    auto makeLabel = [this](double top) {
        auto* label = new ui::Label(this);
        label->setTextColor(palette::gray);
        label->setFont(ui::Font::boldSystem(sx(15)));
        label->setFrame(ui::Rect{20, top, 0, label->font().lineHeight()});
        return label;
    };
    nameLable_ = makeLabel(10);
    numberLable_ = makeLabel(40);
    callButton_ = new ui::Button(this);
    callButton_->setImage(ui::Image::named("personal contact details_icon_dials@2x"));
    callButton_->addTouchUpInside([this] { callPhone(); });
    placeCallButton();
}

void TopView::showMatch(const std::string& name, const std::string& number) {
    nameLable_->setText(name);
    nameLable_->sizeToFit();
    numberLable_->setText(number);
    numberLable_->sizeToFit();
    placeCallButton();
}

// The button's x follows the number label's right edge, so this must run after that label is
// sized. A label at x 20 sized to 100 points puts the button at 120 plus sy(15), centred
// vertically on its image height.
void TopView::placeCallButton() {
    const ui::Size image = callButton_->currentImage().size();
    const ui::Rect number = numberLable_->frame();
    callButton_->setFrame(
        ui::Rect{number.maxX() + sy(15), (frame().height - image.height) / 2, image.width, image.height});
}

ui::ViewController* TopView::viewController() const {
    return ui::ViewController::showing(this);
}

void TopView::callPhone() {
    const std::string number = numberLable_->text();
    const std::string name = nameLable_->text();
    // The call attempt is made here, on the main thread, before the screen exists.
    placeCall(number);
    if (ui::ViewController* pad = viewController()) calls::presentOutgoingCallScreen(pad, name, number);
}

}  // namespace calls
