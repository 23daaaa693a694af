/*
 * Creates the segmented switch as a child of the screen's view, styles it and sets it as the
 * navigation item's title view, returning it so the page can show it later.
 */
#include "screens/TitleSegment.h"

#include "common/Palette.h"
#include "screens/Layout.h"
#include "ui/NavigationController.h"
#include "ui/SegmentedControl.h"

namespace screens {

ui::SegmentedControl* addTitleSegment(ui::ViewController& screen, std::vector<std::string> titles,
                                      std::function<void()> changed) {
    auto* seg = new ui::SegmentedControl(std::move(titles), screen.view());
    // The name lets the switch be found among the view's children by Qt's object-name lookup.
    seg->setObjectName("seg");
    seg->setFrame(ui::Rect{0, 0, layout::sx(150), layout::sy(30)});
    seg->setSelectedSegmentIndex(0);
    seg->setTintColor(palette::white);
    // Runs on every change of selection; the caller reads the chosen index from the returned
    // control.
    seg->onValueChanged = std::move(changed);
    seg->hide();
    screen.navigationItem().titleView = seg;
    return seg;
}

}  // namespace screens
