/*
 * Styles the container's navigation bar once its view has loaded: white title and bar items over
 * the theme colour.
 */
#include "screens/BaseNavigationController.h"

#include "common/Palette.h"

namespace screens {

BaseNavigationController::BaseNavigationController(ui::ViewController* root) : ui::NavigationController(root) {}

void BaseNavigationController::viewDidLoad() {
    // The base's loading runs first, so these bar settings come after whatever it sets up.
    ui::NavigationController::viewDidLoad();
    ui::NavigationBar* bar = navigationBar();
    bar->setTitleColor(palette::white);
    bar->setBarTintColor(palette::navigationBar);
    bar->setTintColor(palette::white);
}

}  // namespace screens
