#pragma once
// What the two lists of the call-records tab share: the table (rows 54 sy, a light-gray detail button on each, no
// lines below the last row), the rows re-read each time the list comes on screen, a tap that only deselects, the
// detail button that pushes the number's call details with the tab bar hidden, and deletion by the row's id.
// A deletion changes the list only when the database took it; otherwise the list is read again, so it shows what is
// stored.

#include <cstdint>
#include <vector>

#include "store/Records.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace records {

class RecordsListViewController : public ui::ViewController {
    Q_OBJECT
public:
    ui::TableView* tableView() { return (view(), tableView_); }
    const std::vector<store::RecordsModel>& dataArr() const { return dataArr_; }
    // Reloads the rows from the database and then the table.
    void readSQL();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    virtual std::vector<store::RecordsModel> readRows() = 0;
    virtual ui::TableViewCell* cellForRow(ui::TableView& table, int row) = 0;
    // A cell of the kind `Cell`, reused or new.
    template <typename Cell>
    Cell* dequeue(ui::TableView& table);

    std::vector<store::RecordsModel> dataArr_;

private:
    void commitDelete(ui::TableView& table, int row);
    void accessoryButtonTapped(int row);

    ui::TableView* tableView_ = nullptr;
};

template <typename Cell>
Cell* RecordsListViewController::dequeue(ui::TableView& table) {
    if (auto* cell = static_cast<Cell*>(table.dequeueReusableCell(Cell::kIdentifier))) return cell;
    auto* cell = new Cell;
    cell->setAccessoryType(ui::AccessoryType::DetailButton);
    cell->setTintColor(palette::recordsAccessory);
    return cell;
}

}  // namespace records
