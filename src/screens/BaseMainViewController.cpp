/*
 * Gives each logged-in screen a white view and, when it sits in a navigation container, a
 * black-style bar.
 */
#include "screens/BaseMainViewController.h"

#include "common/Palette.h"
#include "ui/NavigationController.h"

namespace screens {

void BaseMainViewController::viewDidLoad() {
    view()->setBackgroundColor(palette::white);
    if (auto* nav = navigationController()) nav->navigationBar()->setBlackStyle(true);
}

}  // namespace screens
