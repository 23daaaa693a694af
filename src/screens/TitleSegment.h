#pragma once
// The two-page switch that stands in a tab page's navigation bar in place of its title: 150 x 30 points, white,
// the first page chosen. It stays hidden until the page shows it.

#include <functional>
#include <string>
#include <vector>

namespace ui {
class SegmentedControl;
class ViewController;
}  // namespace ui

namespace screens {

ui::SegmentedControl* addTitleSegment(ui::ViewController& screen, std::vector<std::string> titles,
                                      std::function<void()> changed);

}  // namespace screens
