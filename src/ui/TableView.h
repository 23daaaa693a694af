#pragma once
// A plain table of one section: rows of given heights, stacked and scrolled vertically. Only the rows in sight
// have cells; cells that scroll away (or are dropped by reloadData) are kept under their reuse identifier and handed
// out again by dequeueReusableCell. A row is selected by a tap on its cell (not on a control inside it). Separator
// lines run between rows; without a footer view, empty rows below the last one show lines too.
// With commitDelete set, rows can be deleted: in editing mode every row shows a delete control, whose tap shows
// the row's confirmation button; out of editing mode a swipe to the left on a row shows it. A tap on the
// confirmation commits the deletion (the data source removes the row); a tap anywhere else on the table hides it.
// A plain table indents its rows while editing whatever the delegate would like.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QPointF>

#include "common/Palette.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableView : public View {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

    // The data source and delegate.
    std::function<int()> numberOfRows;
    std::function<double(int row)> heightForRow;  // rows of different heights; without it every row is rowHeight
    double rowHeight = 44;
    std::function<TableViewCell*(TableView& table, int row)> cellForRow;
    std::function<void(TableView& table, int row)> didSelectRow;
    // The detail button of the row's cell was tapped.
    std::function<void(TableView& table, int row)> accessoryButtonTapped;
    // The deletion of the row was confirmed.
    std::function<void(TableView& table, int row)> commitDelete;
    std::string deleteConfirmationTitle = "删除";

    void setEditing(bool editing, bool animated);
    bool isEditing() const { return editing_; }
    // The row whose confirmation button shows, or -1.
    int rowShowingDeleteConfirmation() const { return confirmRow_; }
    // A swipe to the left on `row`, as a mouse drag makes it.
    void swipeToDelete(int row);

    // A cell kept for reuse under `identifier`, or null: the caller then makes one.
    TableViewCell* dequeueReusableCell(const std::string& identifier);
    // Asks the data source for everything again.
    void reloadData();

    void setTableFooterView(View* footer);
    View* tableFooterView() const { return footer_; }
    void setSeparatorColor(Color color);
    // Without lines, rows take their full height.
    enum class SeparatorStyle { SingleLine, None };
    void setSeparatorStyle(SeparatorStyle style);

    void deselectRow(int row, bool animated);
    // The cell showing `row`, or null when the row is out of sight.
    TableViewCell* cellForRowAt(int row) const;
    int rowCount() const { return static_cast<int>(offsets_.empty() ? 0 : offsets_.size() - 1); }
    Rect rectForRow(int row) const;

    // Off: the wheel leaves the rows where they are (setContentOffset still moves them).
    bool scrollEnabled = true;
    void setContentOffset(double y);
    double contentOffset() const { return offset_; }
    double contentHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutRows();
    void recycle(int row);
    void adopt(TableViewCell* cell);
    void showConfirmation(int row);
    int rowOf(const TableViewCell* cell) const;

    std::vector<double> offsets_;  // top of each row; one more entry for the end of the last
    std::map<int, TableViewCell*> visible_;
    std::map<std::string, std::vector<TableViewCell*>> reusable_;
    View* footer_ = nullptr;
    double offset_ = 0;
    Color separator_ = palette::separator;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    TableViewCell* pressed_ = nullptr;
    QPointF pressAt_;
    bool editing_ = false;
    int confirmRow_ = -1;
};

}  // namespace ui
