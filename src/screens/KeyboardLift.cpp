/*
 * Moves a screen's view up while a field is edited and back to 0 afterwards; field callbacks, the
 * view's touch handler and the return key all end in moveViewTo.
 */
#include "screens/KeyboardLift.h"

#include "screens/Layout.h"

namespace screens {

namespace {
constexpr double kKeyboardAnimationSeconds = 0.3;
}

void KeyboardLift::adopt(ui::TextField* field) {
    // The lambdas capture this, so the lift has to outlive every adopted field's callbacks.
    field->onBeginEditing = [this](ui::TextField* f) { fieldDidBeginEditing(f); };
    field->onEndEditing = [this](ui::TextField* f) { fieldDidEndEditing(f); };
    field->shouldReturn = [this](ui::TextField* f) { return fieldShouldReturn(f); };
}

void KeyboardLift::watchTouches() {
    screen_->view()->setOnTouchesBegan([this] { touchesBegan(); });
}

void KeyboardLift::moveViewTo(double originY) {
    ui::View* v = screen_->view();
    const ui::Rect f = v->frame();
    // Only the origin changes: x is forced to 0, and width and height stay those read before the
    // animation starts.
    ui::animate(kKeyboardAnimationSeconds, [&] { v->setFrame(ui::Rect{0, originY, f.width, f.height}); });
}

void KeyboardLift::fieldDidBeginEditing(ui::TextField* field) {
    ui::View* v = screen_->view();
    // The lifted origin comes from Layout, using the field's frame y, the stored vertical scale
    // and the view's height.
    moveViewTo(layout::keyboardLiftOriginY(field->frame().y, layout::scaleY(), v->frame().height));
}

void KeyboardLift::fieldDidEndEditing(ui::TextField*) {
    // Editing has ended already; ending it again in the view would take the focus from the field it moved to.
    moveViewTo(0);
}

bool KeyboardLift::fieldShouldReturn(ui::TextField*) {
    // The return key ends all editing on the view and drops it, just as a touch does.
    touchesBegan();
    return true;
}

void KeyboardLift::touchesBegan() {
    screen_->view()->endEditing();
    moveViewTo(0);
}

}  // namespace screens
