#include "screens/MyTextField.h"

#include "common/Palette.h"
#include "screens/Layout.h"

namespace account {

namespace {
constexpr double kRoundedRectInset = 7;
}  // namespace

void applyRoundedRectBorder(ui::TextField* field) {
    field->setBackgroundColor(palette::white);
    field->setCornerRadius(5);
    field->setBorder(0.5, palette::fieldFrame);
    // The text keeps a few points clear of the frame, as in the handset's bordered field.
    if (!field->leftView()) {
        auto* inset = new ui::View(ui::Rect{0, 0, kRoundedRectInset, 1});
        inset->setAttribute(Qt::WA_TransparentForMouseEvents);
        field->setLeftView(inset);
    }
}

MyTextField::MyTextField(QWidget* parent) : ui::TextField(parent) {
    // The base laid the field out before this class's rectangles were in place.
    relayout();
}

ui::Rect MyTextField::placeholderRectForBounds(ui::Rect b) const {
    return {b.x + 35, b.y, b.width, b.height};
}

ui::Rect MyTextField::textRectForBounds(ui::Rect b) const {
    return {b.x + 80, b.y, b.width, b.height};
}

ui::Rect MyTextField::leftViewRectForBounds(ui::Rect b) const {
    return {b.x + 10, layout::sy(b.y + 11), layout::sx(40), layout::sx(20)};
}

}  // namespace account
