#include "records/NotCallsViewController.h"

#include "records/RecordsStore.h"
#include "records/RecordsTableViewCell.h"

namespace records {

std::vector<RecordsModel> NotCallsViewController::readRows() {
    return readMissedRecords();
}

ui::TableViewCell* NotCallsViewController::cellForRow(ui::TableView& table, int row) {
    auto* cell = dequeue<RecordsTableViewCell>(table);
    cell->setModel(dataArr_.at(static_cast<size_t>(row)));
    return cell;
}

}  // namespace records
