#include "records/AllCallsViewController.h"

#include "records/RecordsStore.h"
#include "records/RecordsTableViewCell.h"

namespace records {

std::vector<RecordsModel> AllCallsViewController::readRows() {
    return readAllRecords();
}

ui::TableViewCell* AllCallsViewController::cellForRow(ui::TableView& table, int row) {
    const RecordsModel& model = dataArr_.at(static_cast<size_t>(row));
    RecordsTableViewCell* cell =
        model.style == "call" ? dequeue<RecordsTableViewCell>(table) : dequeue<RemindTableViewCell>(table);
    cell->setModel(model);
    return cell;
}

}  // namespace records
