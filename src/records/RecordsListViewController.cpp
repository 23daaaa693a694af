/*
 * Builds the shared table once the view loads and routes its callbacks here. Rows are re-read on
 * every appearance through the subclass's readRows, and the table always counts and draws from
 * dataArr_, so that vector is what the user sees.
 */
#include "records/RecordsListViewController.h"

#include "common/Palette.h"
#include "platform/Log.h"
#include "records/CallDetailsViewController.h"
#include "screens/Layout.h"
#include "store/Records.h"
#include "ui/NavigationController.h"

namespace records {

namespace {
constexpr double kRowHeight = 54;
constexpr double kBarsHeight = 113;  // the navigation bar and the tab bar
}  // namespace

void RecordsListViewController::viewDidLoad() {
    const ui::Size screen = screenSize();
    view()->setBackgroundColor(palette::white);
    tableView_ = new ui::TableView(view());
    tableView_->setObjectName("recordsTable");
    // The height leaves room for the fixed 113 points of bars; it follows the screen size, not
    // this view's bounds.
    tableView_->setFrame(ui::Rect{0, 0, screen.width, screen.height - kBarsHeight});
    tableView_->setTableFooterView(new ui::View);
    tableView_->rowHeight = layout::sy(kRowHeight);
    tableView_->numberOfRows = [this] { return static_cast<int>(dataArr_.size()); };
    tableView_->cellForRow = [this](ui::TableView& table, int row) { return cellForRow(table, row); };
    tableView_->didSelectRow = [](ui::TableView& table, int row) { table.deselectRow(row, true); };
    tableView_->accessoryButtonTapped = [this](ui::TableView&, int row) { accessoryButtonTapped(row); };
    tableView_->deleteConfirmationTitle = "删除";
    tableView_->commitDelete = [this](ui::TableView& table, int row) { commitDelete(table, row); };
}

void RecordsListViewController::viewWillAppear(bool) {
    readSQL();
}

void RecordsListViewController::readSQL() {
    // view() runs first so the table has been created, because readSQL is also called on a list
    // that has not been shown yet, as after clearing.
    view();
    dataArr_ = readRows();
    tableView_->reloadData();
}

void RecordsListViewController::commitDelete(ui::TableView& table, int row) {
    if (row < 0 || row >= static_cast<int>(dataArr_.size())) return;
    if (store::deleteRecord(dataArr_[static_cast<size_t>(row)].id)) {
        platform::log("删除成功");
        // On success only the local row is removed, without reading the database again.
        dataArr_.erase(dataArr_.begin() + row);
        table.reloadData();
    } else {
        platform::log("删除失败");
        readSQL();
    }
    table.setEditing(false, true);
}

void RecordsListViewController::accessoryButtonTapped(int row) {
    if (row < 0 || row >= static_cast<int>(dataArr_.size())) return;
    const store::RecordsModel& model = dataArr_[static_cast<size_t>(row)];
    auto* details = new CallDetailsViewController;
    details->setName(model.name);
    details->setNumber(model.number);
    details->hidesBottomBarWhenPushed = true;
    // Without a navigation controller nothing would show the details, so they are deleted at once.
    if (auto* nav = navigationController())
        nav->pushViewController(details, true);
    else
        delete details;
}

}  // namespace records
