#include "screens/ContentFrame.h"

#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace screens {

ui::Rect contentFrame(ui::ViewController& screen) {
    const ui::Rect bounds = screen.view()->bounds();
    const double top = screen.navigationController() ? ui::NavigationBar::kHeight : 0;
    const double bottom = screen.tabBarController() && !screen.hidesBottomBarWhenPushed ? ui::TabBar::kHeight : 0;
    return ui::Rect{0, top, bounds.width, bounds.height - top - bottom};
}

}  // namespace screens
