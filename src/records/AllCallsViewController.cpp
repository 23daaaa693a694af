/*
 * Fills the all-calls list from every stored record and picks the cell type for each row: a "call"
 * style gets a call cell, and any other style gets a reminder cell.
 */
#include "records/AllCallsViewController.h"

#include "records/RecordsTableViewCell.h"
#include "store/Records.h"

namespace records {

std::vector<store::RecordsModel> AllCallsViewController::readRows() {
    return store::readAllRecords();
}

ui::TableViewCell* AllCallsViewController::cellForRow(ui::TableView& table, int row) {
    const store::RecordsModel& model = dataArr_.at(static_cast<size_t>(row));
    RecordsTableViewCell* cell =
        model.style == "call" ? dequeue<RecordsTableViewCell>(table) : dequeue<RemindTableViewCell>(table);
    cell->setModel(model);
    return cell;
}

}  // namespace records
