/*
 * Supplies the missed-call rows from the database and fills each row with a call cell from the
 * shared data. at() throws std::out_of_range for a row past the data.
 */
#include "records/NotCallsViewController.h"

#include "records/RecordsTableViewCell.h"
#include "store/Records.h"

namespace records {

std::vector<store::RecordsModel> NotCallsViewController::readRows() {
    return store::readMissedRecords();
}

ui::TableViewCell* NotCallsViewController::cellForRow(ui::TableView& table, int row) {
    auto* cell = dequeue<RecordsTableViewCell>(table);
    cell->setModel(dataArr_.at(static_cast<size_t>(row)));
    return cell;
}

}  // namespace records
