#include "app/BaseViewController.h"

#include "app/Layout.h"
#include "common/Palette.h"
#include "ui/NavigationController.h"

namespace {
constexpr double kKeyboardAnimationSeconds = 0.3;
}

void BaseViewController::viewDidLoad() {
    view()->setBackgroundColor(palette::accountBackground);
    view()->setOnTouchesBegan([this] { touchesBegan(); });
    if (auto* nav = navigationController()) nav->navigationBar()->setBlackStyle(true);
}

void BaseViewController::viewWillAppear(bool) {
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void BaseViewController::adoptTextField(ui::TextField* field) {
    field->onBeginEditing = [this](ui::TextField* f) { textFieldDidBeginEditing(f); };
    field->onEndEditing = [this](ui::TextField* f) { textFieldDidEndEditing(f); };
    field->shouldReturn = [this](ui::TextField* f) { return textFieldShouldReturn(f); };
}

void BaseViewController::moveViewTo(double originY, const char* /*animationName*/) {
    ui::View* v = view();
    const ui::Rect f = v->frame();
    ui::animate(kKeyboardAnimationSeconds, [&] { v->setFrame(ui::Rect{0, originY, f.width, f.height}); });
}

void BaseViewController::textFieldDidBeginEditing(ui::TextField* field) {
    moveViewTo(layout::keyboardLiftOriginY(field->frame().y, layout::scaleY(), view()->frame().height),
               "ResizeForKeyBoard");
}

void BaseViewController::textFieldDidEndEditing(ui::TextField*) { touchesBegan(); }

bool BaseViewController::textFieldShouldReturn(ui::TextField*) {
    touchesBegan();
    return true;
}

void BaseViewController::touchesBegan() {
    view()->endEditing();
    moveViewTo(0, "ResizeForKeyboard");
}
