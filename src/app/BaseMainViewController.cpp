/*
 * Sets the main screens' white background and, inside a navigation container, the bar's black
 * style.
 */
#include "app/BaseMainViewController.h"

#include "common/Palette.h"
#include "ui/NavigationController.h"

void BaseMainViewController::viewDidLoad() {
    view()->setBackgroundColor(palette::white);
    if (auto* nav = navigationController()) nav->navigationBar()->setBlackStyle(true);
}
