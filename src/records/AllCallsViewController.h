#pragma once
// The list "全部通话": every record, oldest on top; call rows and reminder rows. It holds the tab's edit flag.

#include "records/RecordsListViewController.h"

namespace records {

class AllCallsViewController : public RecordsListViewController {
    Q_OBJECT
public:
    bool edit = false;

protected:
    std::vector<store::RecordsModel> readRows() override;
    ui::TableViewCell* cellForRow(ui::TableView& table, int row) override;
};

}  // namespace records
