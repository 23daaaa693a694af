#pragma once
// The list "未接来电": the calls that did not connect (callState "0"), oldest on top.

#include "records/RecordsListViewController.h"

namespace records {

class NotCallsViewController : public RecordsListViewController {
    Q_OBJECT
protected:
    std::vector<store::RecordsModel> readRows() override;
    ui::TableViewCell* cellForRow(ui::TableView& table, int row) override;
};

}  // namespace records
