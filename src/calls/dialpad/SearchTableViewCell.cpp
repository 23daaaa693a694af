/*
 * Builds and lays out one match row and acts on its buttons. setModel puts an entry's number and
 * name in the labels. The call button reads them back from those labels, places the call and asks
 * the showing view controller to present the outgoing-call screen.
 */
#include "calls/dialpad/SearchTableViewCell.h"

#include "calls/callscreens/OutgoingCall.h"
#include "calls/callscreens/OutgoingCallScreen.h"
#include "common/Palette.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "screens/Layout.h"

namespace calls {

using layout::sx;
using layout::sy;

SearchTableViewCell::SearchTableViewCell(const std::string& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent) {
    // Both labels share the gray colour; their font size is scaled by sx, with the number set one
    // size above the name.
    auto makeLabel = [this](double fontSize) {
        auto* label = new ui::Label(contentView());
        label->setTextColor(palette::gray);
        label->setFont(ui::Font::system(sx(fontSize)));
        return label;
    };
    numberLabel_ = makeLabel(14);
    nameLable_ = makeLabel(13);
    auto makeButton = [this](const char* image) {
        auto* b = new ui::Button(contentView());
        b->setImage(ui::Image::named(image));
        return b;
    };
    telephone_ = makeButton("personal contact details_icon_dials@2x");
    telephone_->addTouchUpInside([this] { telephoneClicked(); });
    message_ = makeButton("personal contact details_icon_mail@2x");
    message_->addTouchUpInside([this] { message(); });
}

void SearchTableViewCell::setModel(const SearchModel& model) {
    numberLabel_->setText(model.numberStr);
    nameLable_->setText(model.nameStr);
}

// Frames are recomputed at each resize. The labels start at x 15 and leave 100 points on the right
// for the buttons, which are 35 wide and centred vertically. For a width of 320 the labels get 205
// points, the call button sits at x 230 and the message button at x 275.
void SearchTableViewCell::resizeEvent(QResizeEvent* event) {
    ui::TableViewCell::resizeEvent(event);
    const double width = frame().width, height = frame().height;
    const double buttonHeight = sy(35);
    numberLabel_->setFrame(ui::Rect{15, 10, width - 15 - 100, numberLabel_->font().lineHeight()});
    nameLable_->setFrame(ui::Rect{15, 30, width - 15 - 100, nameLable_->font().lineHeight()});
    telephone_->setFrame(ui::Rect{width - 55 - 35, (height - buttonHeight) / 2, 35, buttonHeight});
    message_->setFrame(ui::Rect{width - 10 - 35, (height - buttonHeight) / 2, 35, buttonHeight});
}

ui::ViewController* SearchTableViewCell::viewController() const {
    return ui::ViewController::showing(this);
}

void SearchTableViewCell::telephoneClicked() {
    const std::string number = numberLabel_->text();
    const std::string name = nameLable_->text();
    placeCall(number);
    // The pointer is checked when the block runs, so a controller destroyed meanwhile gets no
    // screen.
    QPointer<ui::ViewController> pad = viewController();
    dispatch::main_async([pad, name, number] {
        if (pad) calls::presentOutgoingCallScreen(pad, name, number);
    });
}

void SearchTableViewCell::message() {
    platform::log("信息");
}

}  // namespace calls
