/*
 * Styles the login text field and places its text, icon, toggle and caret at fixed offsets from
 * the bounds.
 */
#include "login/CustomTextField.h"
#include "common/Palette.h"

#include <QLineEdit>

#include "common/Palette.h"
#include "screens/Layout.h"

namespace login {

namespace {
constexpr double kCornerRadius = 5;
}  // namespace

CustomTextField::CustomTextField(QWidget* parent) : ui::TextField(parent) {
    // The rounded-rectangle frame.
    setBackgroundColor(palette::white);
    setCornerRadius(kCornerRadius);
    setBorder(0.5, palette::fieldFrame);
    setPlaceholderFont(ui::Font::boldSystem(layout::sx(15)));
    setTintColor(palette::lightGray);
}

ui::Rect CustomTextField::textRectForBounds(ui::Rect b) const {
    return {b.x + 40, b.y, b.width, b.height};
}

ui::Rect CustomTextField::leftViewRectForBounds(ui::Rect b) const {
    // With bounds at y 0, the icon sits at sy(11) as a square of side sx(20).
    return {b.x + 10, layout::sy(b.y + 11), layout::sx(20), layout::sx(20)};
}

ui::Rect CustomTextField::rightViewRectForBounds(ui::Rect b) const {
    // The toggle starts 30 points left of the right edge, its width scaled by sx and its height by
    // sy.
    return {b.width - 30, layout::sy(b.y + 15), layout::sx(20), layout::sy(14)};
}

ui::Rect CustomTextField::caretRectForPosition(ui::Rect c) const {
    return {c.x, c.y + 2, 2, font().lineHeight() - 2};
}

}  // namespace login
