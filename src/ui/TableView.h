#pragma once
// A table of rows stacked and scrolled vertically, in sections. Each section has a header (a view the delegate
// makes, or a title the table shows; the table owns both and keeps only those in sight), its rows, and a footer gap.
// Only the rows in sight have cells; cells that scroll away (or are dropped by reloadData) are kept under their reuse
// identifier and handed out again by dequeueReusableCell. A row is selected by a tap on its cell (not on a control
// inside it). Separator lines run between the rows of a section; in the plain style, without a footer view, empty
// rows below the last one show lines too, and the header of the section at the top stays there while its rows
// scroll under it. The grouped style shows each section's rows as a white group on a grey background, between
// full-width lines, with gaps above and below each group.
// The rows scroll with the wheel, with the scroll keys, and with vertical mouse drags that begin anywhere on the
// table, as a finger drags them on the handset.
// A table without numberOfSections has one section and reads the one-section callbacks (numberOfRows, cellForRow,
// ...); the callbacks taking an IndexPath are read first when they are set.
// A section index down the right edge (sectionIndexTitlesForTableView) jumps to a section on a click or drag over
// one of its titles; cells then leave its width free.
// With commitDelete set, rows can be deleted: in editing mode every row shows a delete control, whose tap shows
// the row's confirmation button; out of editing mode a swipe to the left on a row shows it. A tap on the
// confirmation commits the deletion (the data source removes the row); a tap anywhere else on the table hides it.
// A plain table indents its rows while editing whatever the delegate would like. The callbacks taking an int row
// (commitDelete, accessoryButtonTapped, deselectRow, cellForRowAt, ...) count rows through all sections.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QPointF>

#include "common/Palette.h"
#include "ui/KeyScrolling.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableSectionIndex;

struct IndexPath {
    int section = 0;
    int row = 0;
    friend constexpr bool operator==(const IndexPath&, const IndexPath&) = default;
    friend constexpr bool operator<(const IndexPath& a, const IndexPath& b) {
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
};

enum class TableViewStyle { Plain, Grouped };

class TableView : public View, public KeyScrollable {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);
    explicit TableView(TableViewStyle style, QWidget* parent = nullptr);
    TableViewStyle style() const { return style_; }

    // The data source and delegate of a table of one section.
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

    // With numberOfSections set the table has sections and reads these.
    std::function<int()> numberOfSections;
    std::function<int(int section)> numberOfRowsInSection;
    std::function<double(IndexPath)> heightForRowAtIndexPath;  // else rowHeight
    std::function<TableViewCell*(TableView& table, IndexPath)> cellForRowAtIndexPath;
    std::function<void(TableView& table, IndexPath)> didSelectRowAtIndexPath;
    // The table owns the view it gets; null falls back to the title.
    std::function<View*(TableView& table, int section)> viewForHeaderInSection;
    std::function<std::string(int section)> titleForHeaderInSection;
    // Without these a section takes the style's default heights (a header with a view counts as one with a title).
    std::function<double(int section)> heightForHeaderInSection;
    std::function<double(int section)> heightForFooterInSection;
    // The section index down the right edge, and the section a title of it stands for (default: its position).
    std::function<std::vector<std::string>()> sectionIndexTitlesForTableView;
    std::function<int(const std::string& title, int index)> sectionForSectionIndexTitle;
    void setSectionIndexColor(Color color);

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
    void deselectRowAtIndexPath(IndexPath path, bool animated);
    // The cell showing the row, or null when the row is out of sight.
    TableViewCell* cellForRowAt(int row) const;
    TableViewCell* cellAtIndexPath(IndexPath path) const;
    // Where a cell shows (the row, or {-1, -1} for a cell the table does not show).
    IndexPath indexPathForCell(const TableViewCell* cell) const;
    int rowCount() const { return static_cast<int>(offsets_.empty() ? 0 : offsets_.size() - 1); }
    int numberOfSectionsShown() const { return static_cast<int>(sections_.size()); }
    // In content coordinates (the header where it lies when its section is not at the top).
    Rect rectForRow(int row) const;
    Rect rectForIndexPath(IndexPath path) const;
    Rect rectForHeaderInSection(int section) const;
    // The header view of the section, or null when it is out of sight or the section has none.
    View* headerViewForSection(int section) const;
    // Scrolls the section's header to the top (as far as the content allows).
    void scrollToSection(int section);
    // The section index, or null when the table has no index titles.
    View* sectionIndexView() const;

    // Off: the wheel, the keys and drags leave the rows where they are (setContentOffset still moves them).
    bool scrollEnabled = true;
    void setContentOffset(double y);
    double contentOffset() const { return offset_; }
    double contentHeight() const;
    bool scrollWithKey(ScrollKey key) override;

    // A drag of the rows with the mouse: each move with the offset the pointer asks for (below 0 while it pulls the
    // first row down past its place; the rows themselves stop there), and the release.
    std::function<void(double offset)> didDrag;
    std::function<void()> didEndDragging;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool paintsOpaque() const override { return fillsBounds(); }
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Section {
        double top = 0;           // top of the header
        double headerHeight = 0;  // the rows start below it
        int firstRow = 0;         // rows counted through all sections
        int rows = 0;
        double end = 0;  // below the footer gap
    };

    void init(TableViewStyle style);
    void followDrags();
    bool hasSections() const { return static_cast<bool>(numberOfSections); }
    int rowsInSection(int section) const;
    double heightOfRow(IndexPath path, int row) const;
    double defaultHeaderHeight(int section) const;
    IndexPath indexPathOf(int row) const;
    int rowOf(IndexPath path) const;
    double cellWidth() const;
    bool lineBelow(int row) const;
    void layoutRows();
    void layoutHeaders();
    View* makeHeader(int section);
    void dropHeaders();
    void recycle(int row);
    void adopt(TableViewCell* cell);
    void showConfirmation(int row);
    int rowOf(const TableViewCell* cell) const;
    void select(int row);

    TableViewStyle style_ = TableViewStyle::Plain;
    std::vector<double> offsets_;  // top of each row; one more entry for the end of the last
    std::vector<double> ends_;     // bottom of each row
    std::vector<Section> sections_;
    int firstShown_ = 0, lastShown_ = -1;  // the rows in sight
    std::map<int, TableViewCell*> visible_;
    std::map<std::string, std::vector<TableViewCell*>> reusable_;
    std::map<int, View*> headers_;  // sections in sight; null for a section without a header view
    TableSectionIndex* index_ = nullptr;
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
