/*
 * Account-screen base: it sets the grey background, shows the navigation bar each time the screen
 * appears, and forwards every field event and touch to its single KeyboardLift, which moves the
 * view.
 */
#include "screens/BaseViewController.h"

#include "common/Palette.h"
#include "ui/NavigationController.h"

namespace screens {

void BaseViewController::viewDidLoad() {
    view()->setBackgroundColor(palette::accountBackground);
    // From here on a touch anywhere on the view ends editing and drops the view back.
    lift_.watchTouches();
    if (auto* nav = navigationController()) nav->navigationBar()->setBlackStyle(true);
}

void BaseViewController::viewWillAppear(bool) {
    // Shown without animation, undoing any earlier screen in the stack that hid the bar.
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void BaseViewController::adoptTextField(ui::TextField* field) {
    lift_.adopt(field);
}

void BaseViewController::textFieldDidBeginEditing(ui::TextField* field) {
    lift_.fieldDidBeginEditing(field);
}

void BaseViewController::textFieldDidEndEditing(ui::TextField* field) {
    lift_.fieldDidEndEditing(field);
}

bool BaseViewController::textFieldShouldReturn(ui::TextField* field) {
    return lift_.fieldShouldReturn(field);
}

void BaseViewController::touchesBegan() {
    lift_.touchesBegan();
}

}  // namespace screens
