#pragma once
// A plain table of one section: rows of given heights, stacked and scrolled vertically. Only the rows in sight
// have cells; cells that scroll away (or are dropped by reloadData) are kept under their reuse identifier and handed
// out again by dequeueReusableCell. A row is selected by a tap on its cell (not on a control inside it). Separator
// lines run between rows; without a footer view, empty rows below the last one show lines too.

#include <functional>
#include <map>
#include <string>
#include <vector>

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

    std::vector<double> offsets_;  // top of each row; one more entry for the end of the last
    std::map<int, TableViewCell*> visible_;
    std::map<std::string, std::vector<TableViewCell*>> reusable_;
    View* footer_ = nullptr;
    double offset_ = 0;
    Color separator_ = palette::separator;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    TableViewCell* pressed_ = nullptr;
};

}  // namespace ui
