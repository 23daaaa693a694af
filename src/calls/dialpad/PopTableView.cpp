/*
 * Sets up the dial pad's match list: a table whose rows are the entries of dataArray, each drawn
 * by a reused SearchTableViewCell.
 */
#include "calls/dialpad/PopTableView.h"

#include "calls/dialpad/SearchTableViewCell.h"
#include "common/Palette.h"
#include "screens/Layout.h"

namespace calls {

PopTableView::PopTableView(const ui::Rect& frame, QWidget* parent) : ui::TableView(parent) {
    setFrame(frame);
    setBackgroundColor(palette::dialPadBackground);
    setTableFooterView(new ui::View(ui::Rect{0, 0, frame.width, 0}));
    // The row count is MatchList::size(), which is known before the later pages of matches are
    // found.
    numberOfRows = [this] { return static_cast<int>(dataArray.size()); };
    rowHeight = layout::sy(54);
    cellForRow = [this](ui::TableView& table, int row) -> ui::TableViewCell* {
        auto* cell = static_cast<SearchTableViewCell*>(table.dequeueReusableCell(kCellIdentifier));
        if (!cell) {
            cell = new SearchTableViewCell(kCellIdentifier);
            cell->setBackgroundColor(palette::dialPadBackground);
        }
        // Indexing finds the page that holds this row when that page has not been found yet.
        cell->setModel(dataArray[static_cast<size_t>(row)]);
        return cell;
    };
    didSelectRow = [](ui::TableView& table, int row) { table.deselectRow(row, true); };
}

}  // namespace calls
