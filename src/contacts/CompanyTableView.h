#pragma once
// The company page of the contacts tab: one row per top-level department. The table is its own data source and
// delegate; a row opens the department's page on the navigation stack of the screen that shows the table.

#include <memory>
#include <vector>

#include "contacts/DepartMent.h"
#include "ui/TableView.h"

namespace ui {
class ViewController;
}

namespace contacts {

class CompanyTableView : public ui::TableView {
    Q_OBJECT
public:
    explicit CompanyTableView(QWidget* parent = nullptr);

    // The top-level departments of `directory` (which keeps them alive); reload to show them.
    void setDirectory(std::shared_ptr<const Directory> directory);
    const std::vector<const DepartMent*>& dataArr() const { return dataArr_; }

    // The screen that shows this table, or null.
    ui::ViewController* viewController() const;

private:
    void didSelect(int row);

    std::shared_ptr<const Directory> directory_;
    std::vector<const DepartMent*> dataArr_;
};

}  // namespace contacts
