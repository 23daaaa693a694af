#pragma once
// Whether a list's last row can be brought wholly into sight: scrolled as far down as the table goes, the row lies
// inside the window and inside every view that holds the table, and no bar that shows covers any of it.

#include <gtest/gtest.h>

namespace ui {
class TableView;
}

namespace testsupport {

::testing::AssertionResult lastRowInSight(ui::TableView& table);

// While it lives, the app's screen is `width` x `height` points: the setting, and the scale factors computed anew
// from it.
struct ScreenSize {
    ScreenSize(int width, int height);
    ~ScreenSize();
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;
};

}  // namespace testsupport
