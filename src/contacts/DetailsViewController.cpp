/*
 * Lays out the card of one handset contact when its view loads, using `name_` and `phoneNumber_`,
 * which must already be set. The caption and the number are labels on the root view that overlap
 * the white card. The two buttons are children of the card and centred vertically in it. The call
 * button hands both name and number to the outgoing-call screen; the message button hands only the
 * number to the text-message screen.
 */
#include "contacts/DetailsViewController.h"

#include "calls/callscreens/OutgoingCall.h"
#include "common/Palette.h"
#include "screens/Layout.h"
#include "screens/TextMessage.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace contacts {

using layout::sx;
using layout::sy;

namespace {
constexpr double kCardTop = 64, kCardHeight = 90;  // the height times autoSizeScaleY
constexpr double kLabelLeft = 15, kCaptionTop = 70, kLabelWidth = 150, kLabelHeight = 44;
constexpr double kNumberRise = 15;  // the number's top above the caption's bottom, times autoSizeScaleY
constexpr double kButtonSide = 35;
constexpr double kCallRight = 60, kMessageRight = 15;  // the buttons' right edges from the view's
}  // namespace

void DetailsViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    ui::View* root = view();
    root->setBackgroundColor(palette::contactCardBackground);
    // Positions come from the screen's width, not the view's bounds.
    const double width = screenSize().width;

    // The card's top is a fixed 64, while its height scales.
    auto* card = new ui::View(ui::Rect{0, kCardTop, width, sy(kCardHeight)}, root);
    card->setObjectName("card");
    card->setBackgroundColor(palette::white);
    card->setShadow(ui::Shadow{palette::black, ui::Size{1, 1}, 0.2, 3});

    auto label = [&](const std::string& text, double top, const char* objectName) {
        auto* l = new ui::Label(text, root);
        l->setObjectName(objectName);
        l->setTextColor(palette::gray);
        l->setFont(ui::Font::system(sx(18)));
        l->setFrame(ui::Rect{kLabelLeft, top, sx(kLabelWidth), sy(kLabelHeight)});
        return l;
    };
    const ui::Label* caption = label("手 机", kCaptionTop, "caption");
    // The number starts sy(15) above the caption's bottom edge. With a scale of 1, the caption
    // spans 70 to 114, so the number's top is at 99.
    label(phoneNumber_, caption->frame().maxY() - sy(kNumberRise), "number");

    // This top is in the card's coordinates, which centres the buttons in the card's height.
    const double buttonTop = (card->frame().height - sy(kButtonSide)) / 2;
    auto button = [&](const char* image, double right, const char* objectName) {
        auto* b = new ui::Button(card);
        b->setObjectName(objectName);
        b->setImage(ui::Image::named(image));
        // `right` is the gap from the view's right edge. At a width of 375, the call button starts
        // at 280 and the message button at 325. The width stays unscaled while the height scales.
        b->setFrame(ui::Rect{width - right - kButtonSide, buttonTop, kButtonSide, sy(kButtonSide)});
        return b;
    };
    button("personal contact details_icon_dials@2x", kCallRight, "callButton")->addTouchUpInside([this] {
        telephoneClicked();
    });
    button("personal contact details_icon_mail@2x", kMessageRight, "messageButton")->addTouchUpInside([this] {
        message();
    });
}

void DetailsViewController::telephoneClicked() {
    calls::startOutgoingCall(this, name_, phoneNumber_);
}

void DetailsViewController::message() {
    screens::sendTextMessage(this, phoneNumber_);
}

}  // namespace contacts
