#pragma once
// Where a page's table goes: the page's view between the bars that lie over it (the navigation bar, and the tab
// bar when it shows).

#include "ui/Geometry.h"

namespace ui {
class ViewController;
}

namespace screens {

ui::Rect contentFrame(ui::ViewController& screen);

}  // namespace screens
