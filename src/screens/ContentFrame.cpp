#include "screens/ContentFrame.h"

#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace screens {

// Computes a page's content rectangle by cutting the navigation-bar height off the top inside a
// navigation container, and the tab-bar height off the bottom when a tab container shows its bar.
ui::Rect contentFrame(ui::ViewController& screen) {
    const ui::Rect bounds = screen.view()->bounds();
    const double top = screen.navigationController() ? ui::NavigationBar::kHeight : 0;
    const ui::NavigationController* nav = screen.navigationController();
    // Outside a navigation container the page's own flag decides whether the tab bar counts as
    // hidden.
    const bool barHidden = nav ? nav->hidesBottomBar(&screen) : screen.hidesBottomBarWhenPushed;
    const double bottom = screen.tabBarController() && !barHidden ? ui::TabBar::kHeight : 0;
    return ui::Rect{0, top, bounds.width, bounds.height - top - bottom};
}

}  // namespace screens
