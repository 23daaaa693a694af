/*
 * Shows one row per top-level department of a shared directory. `setDirectory` keeps the directory
 * alive and copies its `topLevel` list into `dataArr_`. The table's callbacks read that copy for
 * row counts and cells, so a reload is needed after `setDirectory`. A tap builds a department page
 * that shares the same directory and pushes it onto the navigation stack of the screen showing the
 * table.
 */
#include "contacts/CompanyTableView.h"

#include "contacts/DepartMentViewController.h"
#include "contacts/DirectoryCell.h"
#include "screens/Layout.h"
#include "ui/NavigationController.h"

namespace contacts {

using layout::sx;
using layout::sy;

namespace {
constexpr double kRowHeight = 50;     // times sy
constexpr double kHeaderHeight = 20;  // times sy
}  // namespace

CompanyTableView::CompanyTableView(QWidget* parent) : ui::TableView(parent) {
    numberOfSections = [] { return 1; };
    numberOfRowsInSection = [this](int) { return static_cast<int>(dataArr_.size()); };
    heightForHeaderInSection = [](int) { return sy(kHeaderHeight); };
    heightForRowAtIndexPath = [](ui::IndexPath) { return sy(kRowHeight); };
    cellForRowAtIndexPath = [this](ui::TableView&, ui::IndexPath path) {
        // `at()` throws for a row past the list. The pointers stay valid because `directory_` owns
        // their departments.
        const DepartMent* department = dataArr_.at(static_cast<size_t>(path.row));
        return directoryCell("icon_head_2@2x", department->departName,
                             {sy(kRowHeight), {sy(20), sy(15)}, 10, sx(15), 20, frame().width});
    };
    didSelectRowAtIndexPath = [this](ui::TableView&, ui::IndexPath path) { didSelect(path.row); };
}

void CompanyTableView::setDirectory(std::shared_ptr<const Directory> directory) {
    directory_ = std::move(directory);
    // A null directory leaves the list empty, so the table shows no rows.
    dataArr_ = directory_ ? directory_->topLevel : std::vector<const DepartMent*>{};
}

ui::ViewController* CompanyTableView::viewController() const {
    return ui::ViewController::showing(this);
}

void CompanyTableView::didSelect(int row) {
    // The row is deselected before any check, so an ignored tap leaves no highlight.
    deselectRowAtIndexPath({0, row}, true);
    ui::ViewController* screen = viewController();
    // Nothing is pushed without a showing screen, without a navigation stack, or for a row outside
    // the list.
    if (!screen || !screen->navigationController() || row < 0 || row >= static_cast<int>(dataArr_.size())) return;
    // The page gets `directory_` itself, so its departments outlive a later `setDirectory` that
    // replaces the directory here.
    auto* page = DepartMentViewController::forDepartment(directory_, *dataArr_[static_cast<size_t>(row)]);
    page->hidesBottomBarWhenPushed = true;
    screen->navigationController()->pushViewController(page, true);
}

}  // namespace contacts
