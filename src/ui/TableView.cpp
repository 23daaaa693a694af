/*
 * Scrolls a table of rows grouped in sections, placing only the rows and headers in sight. Rows
 * and sizes come from optional callbacks the owner sets; reloadData asks them once and stores the
 * layout as section tops and ends and row tops and bottoms, which setContentOffset and layoutRows
 * search to place cells. Cells leaving the view go to reuse pools keyed by reuse identifier, which
 * the cell callbacks draw on through dequeueReusableCell. Taps, swipes and the delete confirmation
 * reach the table through an event filter on each cell it adopts; separators are painted on the
 * table itself, under the cells.
 */
#include "ui/TableView.h"
#include "common/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>

#include "ui/DragTracker.h"
#include "ui/Label.h"
#include "ui/Qt.h"
#include "ui/TableSectionIndex.h"

namespace ui {

namespace {
constexpr double kDefaultRowHeight = 44;
constexpr double kSeparatorInset = 15;
// Dynamic property holding each shown cell's row, rewritten on every layout; a release reads it to
// pick the row to select.
constexpr char kRowProperty[] = "tableRow";
constexpr double kSwipeDistance = 30;  // a drag this far to the left, more across than down, is a swipe

// Default gaps around the sections of each style. A grouped table opens with a taller gap above its first group;
// a title takes room of its own above the group.
constexpr double kPlainHeaderHeight = 22;
constexpr double kGroupedFirstHeaderHeight = 35;
constexpr double kGroupedHeaderHeight = 17.5;
constexpr double kGroupedFooterHeight = 17.5;
constexpr double kGroupedTitleRoom = 20;
constexpr double kHeaderTitleInset = 15;
constexpr double kGroupedTitleBottom = 7;  // between a grouped title and its group

// The header the table makes from a section's title: a grey band over the rows of a plain table, or small grey
// capitals above the group of a grouped one.
class TitleHeader : public View {
public:
    TitleHeader(TableViewStyle style, const std::string& title) : style_(style), label_(new Label(this)) {
        label_->setObjectName("sectionTitle");
        if (style == TableViewStyle::Plain) {
            setBackgroundColor(palette::plainSectionHeader);
            label_->setFont(Font::boldSystem(14));
            label_->setText(title);
        } else {
            label_->setFont(Font::system(13));
            label_->setTextColor(palette::groupedSectionTitle);
            // Grouped titles are shown in capitals.
            label_->setText(QString::fromStdString(title).toUpper().toStdString());
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        const Rect b = bounds();
        const double width = std::max(0.0, b.width - 2 * kHeaderTitleInset);
        if (style_ == TableViewStyle::Plain) {
            // A plain title fills the band's height.
            label_->setFrame(Rect{kHeaderTitleInset, 0, width, b.height});
        } else {
            // A grouped title sits one line high, 7 points above the header's bottom: in a
            // 55-point header with a 16-point line it starts at 32.
            const double line = label_->font().lineHeight();
            label_->setFrame(Rect{kHeaderTitleInset, b.height - kGroupedTitleBottom - line, width, line});
        }
    }

private:
    TableViewStyle style_;
    Label* label_;
};

}  // namespace

TableView::TableView(QWidget* parent) : View(parent) {
    init(TableViewStyle::Plain);
}

TableView::TableView(TableViewStyle style, QWidget* parent) : View(parent) {
    init(style);
}

void TableView::init(TableViewStyle style) {
    style_ = style;
    setBackgroundColor(style == TableViewStyle::Grouped ? palette::groupedBackground : palette::white);
    index_ = new TableSectionIndex(this);
    index_->setObjectName("sectionIndex");
    // Hidden until reloadData gets index titles.
    index_->hide();
    followDrags();
    index_->onSelect = [this](int i) {
        const auto& titles = index_->titles();
        if (i < 0 || i >= static_cast<int>(titles.size())) return;
        // A title maps to the section the owner's callback names; without one, title i scrolls to
        // section i.
        scrollToSection(sectionForSectionIndexTitle ? sectionForSectionIndexTitle(titles[static_cast<size_t>(i)], i)
                                                    : i);
    };
}

void TableView::followDrags() {
    auto* tracker = new DragTracker(this, DragTracker::Axis::Vertical);
    // A drag over the section index runs down its titles.
    tracker->shouldBegin = [this](QWidget* pressed) {
        // Presses on the section index, or anything inside it, are left to it, so dragging down
        // the titles picks sections instead of scrolling.
        return scrollEnabled && pressed != index_ && !index_->isAncestorOf(pressed);
    };
    // Shared by both callbacks: the offset when the drag began.
    auto start = std::make_shared<double>(0);
    tracker->onBegan = [this, start](QWidget*) { *start = offset_; };
    tracker->onMoved = [this, start](double distance) {
        // Dragging down lowers the offset: begun at 100, a 150-point drag asks for -50, which
        // setContentOffset clamps to 0 while didDrag still gets -50.
        const double asked = *start - distance;
        setContentOffset(asked);
        if (didDrag) didDrag(asked);
    };
    tracker->onEnded = [this](double) {
        if (didEndDragging) didEndDragging();
    };
}

bool TableView::scrollWithKey(ScrollKey key) {
    const double visible = frame().height, content = contentHeight();
    // The key is not consumed when scrolling is off or everything fits.
    if (!scrollEnabled || content <= visible) return false;
    setContentOffset(offsetAfterKey(key, offset_, visible, content));
    return true;
}

void TableView::setSectionIndexColor(Color color) {
    index_->setColor(color);
}

View* TableView::sectionIndexView() const {
    return index_->isHidden() ? nullptr : index_;
}

TableViewCell* TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end() || it->second.empty()) return nullptr;
    // Pools are used last in, first out; recycle has already hidden, deselected and unconfirmed
    // the cell, and prepareForReuse runs before the caller fills it.
    TableViewCell* cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(int row) {
    auto it = visible_.find(row);
    if (it == visible_.end()) return;
    TableViewCell* cell = it->second;
    visible_.erase(it);
    // A press on a cell going off-screen is dropped, so its release cannot select the row the cell
    // shows next.
    if (cell == pressed_) pressed_ = nullptr;
    cell->hide();
    cell->setSelected(false, false);
    cell->setShowingDeleteConfirmation(false, {});
    // The cell stays a child of the table; it is only hidden and pooled.
    reusable_[cell->reuseIdentifier()].push_back(cell);
}

int TableView::rowsInSection(int section) const {
    // Negative counts from the callbacks count as zero.
    if (hasSections()) return numberOfRowsInSection ? std::max(0, numberOfRowsInSection(section)) : 0;
    return numberOfRows ? std::max(0, numberOfRows()) : 0;
}

double TableView::heightOfRow(IndexPath path, int row) const {
    // An index-path height wins; the flat row height is used only without sections; otherwise
    // every row gets rowHeight.
    if (heightForRowAtIndexPath) return heightForRowAtIndexPath(path);
    if (heightForRow && !hasSections()) return heightForRow(row);
    return rowHeight;
}

double TableView::defaultHeaderHeight(int section) const {
    const bool titled =
        viewForHeaderInSection || (titleForHeaderInSection && !titleForHeaderInSection(section).empty());
    if (style_ == TableViewStyle::Plain) return titled ? kPlainHeaderHeight : 0;
    // Grouped gaps: 35 above the first section, 17.5 above the others, plus 20 with a title; a
    // titled section 1 gets 37.5.
    return (section == 0 ? kGroupedFirstHeaderHeight : kGroupedHeaderHeight) + (titled ? kGroupedTitleRoom : 0);
}

void TableView::reloadData() {
    confirmRow_ = -1;
    while (!visible_.empty()) recycle(visible_.begin()->first);
    dropHeaders();
    sections_.clear();
    offsets_.clear();
    ends_.clear();
    // Without sections the rows form a single section.
    const int count = hasSections() ? std::max(0, numberOfSections()) : 1;
    double y = 0;
    for (int s = 0; s < count; ++s) {
        Section section;
        section.top = y;
        section.headerHeight = heightForHeaderInSection ? heightForHeaderInSection(s) : defaultHeaderHeight(s);
        // firstRow is the flat number of the section's first row, counted across all sections; an
        // empty section shares it with the next one.
        section.firstRow = static_cast<int>(ends_.size());
        section.rows = rowsInSection(s);
        y += section.headerHeight;
        for (int r = 0; r < section.rows; ++r) {
            offsets_.push_back(y);
            y += heightOfRow(IndexPath{s, r}, section.firstRow + r);
            ends_.push_back(y);
        }
        // Grouped, two untitled sections of two 44-point rows: section 0 has rows at 35 to 79 and
        // 79 to 123 and ends at 140.5; section 1 starts there, its rows run 158 to 202 and 202 to
        // 246, and it ends at 263.5.
        y += heightForFooterInSection            ? heightForFooterInSection(s)
             : style_ == TableViewStyle::Grouped ? kGroupedFooterHeight
                                                 : 0;
        section.end = y;
        sections_.push_back(section);
    }
    // One extra entry, the last row's bottom, so offsets_ holds one more value than there are
    // rows; layoutRows searches without it and paintEvent reads it.
    offsets_.push_back(ends_.empty() ? 0 : ends_.back());

    std::vector<std::string> titles;
    if (sectionIndexTitlesForTableView) titles = sectionIndexTitlesForTableView();
    index_->setTitles(titles);
    index_->setVisible(!titles.empty());
    // Re-clamps the kept offset to the new content height and lays out.
    setContentOffset(offset_);
}

double TableView::contentHeight() const {
    const double sectionsHeight = sections_.empty() ? 0 : sections_.back().end;
    // The table footer view adds its own height below the last section.
    return sectionsHeight + (footer_ ? footer_->frame().height : 0);
}

IndexPath TableView::indexPathOf(int row) const {
    // The last section starting at or before the row (empty sections before it start there too).
    auto it = std::upper_bound(sections_.begin(), sections_.end(), row,
                               [](int r, const Section& s) { return r < s.firstRow; });
    // Reached with no sections or a negative row.
    if (it == sections_.begin()) return IndexPath{-1, -1};
    // With firstRow 0, 2 and 2 (the middle section empty), row 2 falls in the third section as its
    // row 0.
    const auto section = static_cast<int>(it - sections_.begin()) - 1;
    return IndexPath{section, row - sections_[static_cast<size_t>(section)].firstRow};
}

int TableView::rowOf(IndexPath path) const {
    if (path.section < 0 || path.section >= numberOfSectionsShown()) return -1;
    const Section& s = sections_[static_cast<size_t>(path.section)];
    return path.row >= 0 && path.row < s.rows ? s.firstRow + path.row : -1;
}

IndexPath TableView::indexPathForCell(const TableViewCell* cell) const {
    const int row = rowOf(cell);
    // Only shown cells have a row; pooled cells give {-1, -1}.
    return row < 0 ? IndexPath{-1, -1} : indexPathOf(row);
}

Rect TableView::rectForRow(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const auto r = static_cast<size_t>(row);
    // In content coordinates; subtracting the offset gives the place in the view.
    return Rect{0, offsets_[r], frame().width, ends_[r] - offsets_[r]};
}

Rect TableView::rectForIndexPath(IndexPath path) const {
    return rectForRow(rowOf(path));
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSectionsShown()) return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return Rect{0, s.top, frame().width, s.headerHeight};
}

TableViewCell* TableView::cellForRowAt(int row) const {
    auto it = visible_.find(row);
    return it == visible_.end() ? nullptr : it->second;
}

TableViewCell* TableView::cellAtIndexPath(IndexPath path) const {
    return cellForRowAt(rowOf(path));
}

View* TableView::headerViewForSection(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

void TableView::scrollToSection(int section) {
    if (section < 0 || section >= numberOfSectionsShown()) return;
    // The section's top, header included, moves to the top of the view as far as the clamp allows.
    setContentOffset(sections_[static_cast<size_t>(section)].top);
}

void TableView::setContentOffset(double y) {
    // Offsets stay in [0, content height minus view height]: content 263.5 high in a 200-point
    // view scrolls up to 63.5, and content that fits cannot scroll.
    const double maxOffset = std::max(0.0, contentHeight() - frame().height);
    offset_ = std::clamp(y, 0.0, maxOffset);
    layoutRows();
}

double TableView::cellWidth() const {
    // Cells leave room for the section index while it is shown.
    return std::max(0.0, frame().width - (index_->isHidden() ? 0 : TableSectionIndex::kWidth));
}

bool TableView::lineBelow(int row) const {
    if (separatorStyle_ == SeparatorStyle::None) return false;
    // Expects a row of the current layout, since its section is read without a bounds check.
    const IndexPath path = indexPathOf(row);
    if (path.row + 1 < sections_[static_cast<size_t>(path.section)].rows) return true;
    // The last row of a group closes it with a line; in a plain table only the last row of all has one, and only
    // when no footer view follows.
    return style_ == TableViewStyle::Grouped || (row + 1 == rowCount() && !footer_);
}

void TableView::layoutRows() {
    const double top = offset_, bottom = offset_ + frame().height;
    const int rows = rowCount();
    // Rows overlapping [top, bottom): binary searches on the row ends and tops.
    int first = 0, last = -1;
    if (rows > 0 && bottom > top) {
        // first is the first row ending below top, last the last row starting above bottom: with
        // tops 35, 79, 158, 202 and ends 79, 123, 202, 246, top 100 and bottom 200 give rows 1 and
        // 2. A zero-height view shows none.
        first = static_cast<int>(std::upper_bound(ends_.begin(), ends_.end(), top) - ends_.begin());
        last = static_cast<int>(std::lower_bound(offsets_.begin(), offsets_.end() - 1, bottom) - offsets_.begin()) - 1;
    }
    firstShown_ = first;
    lastShown_ = last;
    // Rows leaving the view are collected first, because recycle erases from visible_; recycling
    // before asking for new cells lets those come from the pools.
    std::vector<int> gone;
    for (const auto& [row, cell] : visible_)
        if (row < first || row > last) gone.push_back(row);
    for (int row : gone) recycle(row);

    const double width = cellWidth();
    for (int row = first; row <= last; ++row) {
        TableViewCell* cell = cellForRowAt(row);
        const bool fresh = !cell;
        if (!cell) {
            // The index-path callback is preferred; a row no callback gives a cell for stays
            // empty.
            cell = cellForRowAtIndexPath ? cellForRowAtIndexPath(*this, indexPathOf(row))
                   : cellForRow          ? cellForRow(*this, row)
                                         : nullptr;
            if (!cell) continue;
            // New cells are adopted; pooled ones are already children and keep their wiring.
            if (cell->parentWidget() != this) adopt(cell);
            visible_[row] = cell;
        }
        // Rewritten every time because a reused cell may now show another row.
        cell->setProperty(kRowProperty, row);
        // Delete controls appear only when the owner can commit a delete.
        cell->setEditing(editing_ && commitDelete);
        cell->setShowingDeleteConfirmation(row == confirmRow_, deleteConfirmationTitle);
        const Rect r = rectForRow(row);
        // The last pixel of a row is left to its separator line.
        cell->setFrame(Rect{0, r.y - offset_, width, r.height - (lineBelow(row) ? 1 : 0)});
        if (fresh) {
            // Only cells just put on a row, new or reused, get their parts adopted and laid out.
            cell->adoptParts();
            cell->layoutSubviews();
        }
        cell->show();
    }
    if (footer_) {
        const double sectionsHeight = sections_.empty() ? 0 : sections_.back().end;
        // The footer follows the last section and is raised over the cells.
        footer_->setFrame(Rect{0, sectionsHeight - offset_, frame().width, footer_->frame().height});
        footer_->raise();
    }
    // Headers are placed after the cells, and the index after both, so each raise leaves them on
    // top.
    layoutHeaders();
    if (!index_->isHidden()) {
        index_->setFrame(Rect{frame().width - TableSectionIndex::kWidth, 0, TableSectionIndex::kWidth, frame().height});
        index_->raise();
    }
    update();
}

void TableView::layoutHeaders() {
    const double top = offset_, bottom = offset_ + frame().height;
    const bool sticky = style_ == TableViewStyle::Plain;
    std::map<int, View*> shown;
    // Skips sections ending at or above the top; the loop stops at the first section starting at
    // or below the bottom.
    auto s = std::partition_point(sections_.begin(), sections_.end(), [&](const Section& x) { return x.end <= top; });
    for (; s != sections_.end() && s->top < bottom; ++s) {
        if (s->headerHeight <= 0) continue;
        double y = s->top;
        // A plain table keeps the header of the section at the top in sight until the next section pushes it away.
        if (sticky) y = std::min(std::max(y, top), s->end - s->headerHeight);
        // With a section from 0 to 140 and a 22-point header, offset 50 keeps the header at the
        // view's top; offset 130 puts it at 118, 12 points above the view.
        if (y >= bottom || y + s->headerHeight <= top) continue;
        const int section = static_cast<int>(s - sections_.begin());
        View* header = nullptr;
        if (auto it = headers_.find(section); it != headers_.end()) {
            header = it->second;
            // A header already shown is moved out of headers_ so dropHeaders below does not delete
            // it.
            headers_.erase(it);
        } else {
            header = makeHeader(section);
        }
        // A section without a header is recorded as null too, so it is not asked again while in
        // sight.
        shown[section] = header;
        if (!header) continue;
        header->setFrame(Rect{0, y - offset_, frame().width, s->headerHeight});
        header->raise();
    }
    // What is left in headers_ has left the view and is deleted; the ones in sight become the new
    // set.
    dropHeaders();
    headers_ = std::move(shown);
}

View* TableView::makeHeader(int section) {
    // A custom view comes first; a non-empty title gives a TitleHeader; otherwise the section has
    // none.
    View* header = viewForHeaderInSection ? viewForHeaderInSection(*this, section) : nullptr;
    if (!header && titleForHeaderInSection) {
        const std::string title = titleForHeaderInSection(section);
        if (!title.empty()) header = new TitleHeader(style_, title);
    }
    if (!header) return nullptr;
    header->setParent(this);
    header->show();
    return header;
}

void TableView::dropHeaders() {
    // Later: a header may be the one whose tap reloads the table.
    for (auto& [section, header] : headers_) {
        if (!header) continue;
        header->hide();
        header->deleteLater();
    }
    headers_.clear();
}

void TableView::adopt(TableViewCell* cell) {
    cell->setParent(this);
    // The table sees the cell's mouse events in eventFilter.
    cell->installEventFilter(this);
    // The callbacks look up the cell's row when they run, because a pooled cell is later reused
    // for other rows.
    cell->onAccessoryTapped = [this, cell] {
        if (const int row = rowOf(cell); row >= 0 && accessoryButtonTapped) accessoryButtonTapped(*this, row);
    };
    // Tapping the editing control of the row already confirming hides the confirmation; on another
    // row it moves there.
    cell->onEditingControlTapped = [this, cell] { showConfirmation(confirmRow_ == rowOf(cell) ? -1 : rowOf(cell)); };
    cell->onDeleteConfirmed = [this, cell] {
        const int row = rowOf(cell);
        if (row < 0 || !commitDelete) return;
        // The confirmation is hidden before the owner's delete runs.
        showConfirmation(-1);
        commitDelete(*this, row);
    };
}

int TableView::rowOf(const TableViewCell* cell) const {
    // Linear search of the shown cells; pooled cells are not found.
    for (const auto& [row, shown] : visible_)
        if (shown == cell) return row;
    return -1;
}

void TableView::showConfirmation(int row) {
    confirmRow_ = row;
    // -1 hides it everywhere; only shown cells are set here, the others get it from confirmRow_ in
    // layoutRows.
    for (const auto& [r, cell] : visible_) cell->setShowingDeleteConfirmation(r == row, deleteConfirmationTitle);
}

void TableView::setEditing(bool editing, bool) {
    editing_ = editing;
    confirmRow_ = -1;
    // The relayout passes the new editing state to every shown cell.
    layoutRows();
    for (const auto& [r, cell] : visible_) cell->setShowingDeleteConfirmation(false, {});
}

void TableView::swipeToDelete(int row) {
    // Ignored while editing, without a delete handler, or for a row out of range.
    if (!commitDelete || editing_ || row < 0 || row >= rowCount()) return;
    showConfirmation(row);
}

void TableView::setTableFooterView(View* footer) {
    // The previous footer is deleted later; layoutRows places the new one below the sections.
    if (footer_) footer_->deleteLater();
    footer_ = footer;
    if (footer_) addSubview(footer_);
    layoutRows();
}

void TableView::setSeparatorColor(Color color) {
    separator_ = color;
    update();
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    separatorStyle_ = style;
    // Relayout, since the style decides whether each cell leaves its last pixel for a line.
    layoutRows();
}

void TableView::deselectRow(int row, bool animated) {
    if (TableViewCell* cell = cellForRowAt(row)) cell->setSelected(false, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool animated) {
    deselectRow(rowOf(path), animated);
}

void TableView::select(int row) {
    // The cell stays selected until deselectRow; the index-path callback wins over the row
    // callback.
    if (TableViewCell* cell = cellForRowAt(row)) cell->setSelected(true, false);
    if (didSelectRowAtIndexPath)
        didSelectRowAtIndexPath(*this, indexPathOf(row));
    else if (didSelectRow)
        didSelectRow(*this, row);
}

void TableView::resizeEvent(QResizeEvent*) {
    // A new size changes the scroll limit and the rows in sight.
    setContentOffset(offset_);
}

void TableView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackground(painter);
    if (separatorStyle_ == SeparatorStyle::None) return;
    // Lines are drawn on the table; the cells lie over them except for one pixel at their bottom. A group's top
    // line lies in the last pixel of the gap above it.
    painter.setPen(toQColor(separator_));
    const double width = cellWidth();
    // A 1-pixel line at y - 0.5 covers the pixel just above y, the one each cell leaves uncovered.
    auto line = [&](double y, double inset) { painter.drawLine(QPointF(inset, y - 0.5), QPointF(width, y - 0.5)); };
    const bool grouped = style_ == TableViewStyle::Grouped;
    for (int r = firstShown_; r <= lastShown_; ++r) {
        const auto i = static_cast<size_t>(r);
        const IndexPath path = indexPathOf(r);
        // A group is white under its inset lines too.
        if (grouped) painter.fillRect(QRectF(0, ends_[i] - offset_ - 1, width, 1), toQColor(palette::white));
        // A group's first row gets a full-width top line at its top, in the gap's last pixel.
        if (grouped && path.row == 0) line(offsets_[i] - offset_, 0);
        const bool closesGroup = grouped && path.row + 1 == sections_[static_cast<size_t>(path.section)].rows;
        // Lines inside a group start 15 points in; the line that closes a group runs full width.
        if (lineBelow(r)) line(ends_[i] - offset_, closesGroup ? 0 : kSeparatorInset);
    }
    if (!footer_ && !grouped) {
        const double end = (offsets_.empty() ? 0 : offsets_.back()) - offset_;  // none before the first reload
        // A plain table without a footer fills the space below its last row with inset lines every
        // 44 points: a last row ending at 246, offset 0, in a 400-point view gives lines at 290,
        // 334 and 378.
        for (double y = end + kDefaultRowHeight; y < frame().height; y += kDefaultRowHeight) line(y, kSeparatorInset);
    }
}

void TableView::wheelEvent(QWheelEvent* event) {
    if (!scrollEnabled) {
        // Left to the parent when scrolling is off.
        event->ignore();
        return;
    }
    // One wheel notch is 120 units and scrolls three default rows, 132 points; rolling up lowers
    // the offset.
    setContentOffset(offset_ - event->angleDelta().y() / 120.0 * 3 * kDefaultRowHeight);
    event->accept();
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
    auto* cell = qobject_cast<TableViewCell*>(watched);
    // Only events of this table's own cells are handled.
    if (!cell || cell->parentWidget() != this) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        if (confirmRow_ >= 0) {
            // A tap away from a shown confirmation only hides it.
            showConfirmation(-1);
            pressed_ = nullptr;
            return true;
        }
        // The press is only remembered; selection waits for the release.
        pressed_ = cell;
        pressAt_ = static_cast<QMouseEvent*>(event)->position();
        return true;
    }
    if (event->type() == QEvent::MouseMove && pressed_ == cell) {
        const QPointF d = static_cast<QMouseEvent*>(event)->position() - pressAt_;
        // A swipe is at least 30 points left and more left than up or down; it cancels the press,
        // so the release selects nothing.
        if (-d.x() >= kSwipeDistance && -d.x() > std::abs(d.y())) {
            pressed_ = nullptr;
            swipeToDelete(rowOf(cell));
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && pressed_ == cell) {
        pressed_ = nullptr;
        const auto* e = static_cast<QMouseEvent*>(event);
        // A release outside the cell selects nothing.
        if (!cell->rect().contains(e->position().toPoint())) return true;
        // The row comes from the property set in layoutRows.
        select(cell->property(kRowProperty).toInt());
        return true;
    }
    return false;
}

}  // namespace ui
