/*
 * Gives account screens their background and a black navigation bar. It routes each adopted text
 * field's begin, end and return callbacks, and the screen's touches, to lift_.
 */
#include "app/BaseViewController.h"

#include "common/Palette.h"
#include "ui/NavigationController.h"

void BaseViewController::viewDidLoad() {
    view()->setBackgroundColor(palette::accountBackground);
    lift_.watchTouches();
    if (auto* nav = navigationController()) nav->navigationBar()->setBlackStyle(true);
}

// Shows the navigation bar again, without animation, each time the screen appears.
void BaseViewController::viewWillAppear(bool) {
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

// Only fields passed here report to lift_, and their callbacks capture this screen.
void BaseViewController::adoptTextField(ui::TextField* field) {
    field->onBeginEditing = [this](ui::TextField* f) { textFieldDidBeginEditing(f); };
    field->onEndEditing = [this](ui::TextField* f) { textFieldDidEndEditing(f); };
    field->shouldReturn = [this](ui::TextField* f) { return textFieldShouldReturn(f); };
}

void BaseViewController::textFieldDidBeginEditing(ui::TextField* field) { lift_.fieldDidBeginEditing(field); }

void BaseViewController::textFieldDidEndEditing(ui::TextField* field) { lift_.fieldDidEndEditing(field); }

bool BaseViewController::textFieldShouldReturn(ui::TextField* field) { return lift_.fieldShouldReturn(field); }

void BaseViewController::touchesBegan() { lift_.touchesBegan(); }
