/*
 * Sets a screen size for as long as a ScreenSize lives, and checks that a table scrolled to its
 * end shows its last row whole. The row must lie inside every widget from the table up to its
 * window, and under no visible tab bar or navigation bar. Every rectangle is turned into window
 * coordinates so rows and bars compare in one frame. Failures say which rectangle failed, with its
 * numbers.
 */
#include "support/RowsInSight.h"

#include <QRect>

#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"

namespace testsupport {
namespace {

QRect inWindow(const QWidget& widget, QRect rect) {
    // Only the top-left corner is mapped; the size carries over unchanged.
    return QRect(widget.mapTo(widget.window(), rect.topLeft()), rect.size());
}

std::string text(const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) + " x " +
           std::to_string(r.height()) + ")";
}

template <typename Bar>
::testing::AssertionResult underNo(const QRect& row, QWidget* window, const char* name) {
    for (Bar* bar : window->findChildren<Bar*>()) {
        // Bars that do not show cannot cover the row and are skipped.
        if (!bar->isVisible() || bar->isEffectivelyHidden()) continue;
        const QRect barRect = inWindow(*bar, bar->rect());
        if (barRect.intersects(row))
            return ::testing::AssertionFailure()
                   << "the last row " << text(row) << " lies under the " << name << " " << text(barRect);
    }
    return ::testing::AssertionSuccess();
}

void forgetScaleFactors() {
    // Removed both when a size is set and when it is undone, so no stored scale from one screen
    // size is left for the next.
    platform::UserDefaults::standard().removeObjectForKey("autoSizeScaleX");
    platform::UserDefaults::standard().removeObjectForKey("autoSizeScaleY");
}

}  // namespace

ScreenSize::ScreenSize(int width, int height) {
    platform::Settings::set(platform::Setting::ScreenWidth, std::to_string(width));
    platform::Settings::set(platform::Setting::ScreenHeight, std::to_string(height));
    forgetScaleFactors();
}

ScreenSize::~ScreenSize() {
    // Reloading the settings undoes the width and height set in the constructor.
    platform::Settings::reload();
    forgetScaleFactors();
}

::testing::AssertionResult lastRowInSight(ui::TableView& table) {
    if (table.rowCount() == 0) return ::testing::AssertionFailure() << "the table has no rows";
    // The row is then measured against whatever offset the table holds after this call, read back
    // below.
    table.setContentOffset(table.contentHeight());
    const ui::Rect content = table.rectForRow(table.rowCount() - 1);
    const QRect row =
        inWindow(table, QRect(static_cast<int>(content.x), static_cast<int>(content.y - table.contentOffset()),
                              static_cast<int>(content.width), static_cast<int>(content.height)));
    // Walks from the table through each parent to the window; the first one that does not hold the
    // whole row is named in the failure.
    for (QWidget* holder = &table; holder; holder = holder->parentWidget()) {
        const QRect shown = inWindow(*holder, holder->rect());
        if (!shown.contains(row))
            return ::testing::AssertionFailure()
                   << "the last row " << text(row) << " reaches out of " << holder->metaObject()->className() << " "
                   << holder->objectName().toStdString() << " " << text(shown);
    }
    // The tab bar is checked first, and its failure is returned without checking the navigation
    // bar.
    if (auto r = underNo<ui::TabBar>(row, table.window(), "tab bar"); !r) return r;
    return underNo<ui::NavigationBar>(row, table.window(), "navigation bar");
}

}  // namespace testsupport
