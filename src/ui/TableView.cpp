#include "ui/TableView.h"
#include "common/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/Qt.h"

namespace ui {

namespace {
constexpr double kDefaultRowHeight = 44;
constexpr double kSeparatorInset = 15;
constexpr char kRowProperty[] = "tableRow";
constexpr double kSwipeDistance = 30;  // a drag this far to the left, more across than down, is a swipe
}  // namespace

TableView::TableView(QWidget* parent) : View(parent) {
    setBackgroundColor(palette::white);
}

TableViewCell* TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end() || it->second.empty()) return nullptr;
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
    if (cell == pressed_) pressed_ = nullptr;
    cell->hide();
    cell->setSelected(false, false);
    cell->setShowingDeleteConfirmation(false, {});
    reusable_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadData() {
    confirmRow_ = -1;
    while (!visible_.empty()) recycle(visible_.begin()->first);
    const int rows = numberOfRows ? std::max(0, numberOfRows()) : 0;
    offsets_.assign(static_cast<size_t>(rows) + 1, 0);
    for (int r = 0; r < rows; ++r)
        offsets_[static_cast<size_t>(r) + 1] =
            offsets_[static_cast<size_t>(r)] + (heightForRow ? heightForRow(r) : rowHeight);
    setContentOffset(offset_);
}

double TableView::contentHeight() const {
    const double rowsHeight = offsets_.empty() ? 0 : offsets_.back();
    return rowsHeight + (footer_ ? footer_->frame().height : 0);
}

Rect TableView::rectForRow(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const auto r = static_cast<size_t>(row);
    return Rect{0, offsets_[r], frame().width, offsets_[r + 1] - offsets_[r]};
}

TableViewCell* TableView::cellForRowAt(int row) const {
    auto it = visible_.find(row);
    return it == visible_.end() ? nullptr : it->second;
}

void TableView::setContentOffset(double y) {
    const double maxOffset = std::max(0.0, contentHeight() - frame().height);
    offset_ = std::clamp(y, 0.0, maxOffset);
    layoutRows();
}

void TableView::layoutRows() {
    const double top = offset_, bottom = offset_ + frame().height;
    const int rows = rowCount();
    // Rows overlapping [top, bottom): a binary search on the row tops.
    int first = 0, last = -1;
    if (rows > 0 && bottom > top) {
        auto begin = offsets_.begin(), end = offsets_.end() - 1;
        first = static_cast<int>(std::upper_bound(begin, end, top) - begin) - 1;
        first = std::max(first, 0);
        last = static_cast<int>(std::lower_bound(begin, end, bottom) - begin) - 1;
        last = std::min(last, rows - 1);
    }
    std::vector<int> gone;
    for (const auto& [row, cell] : visible_)
        if (row < first || row > last) gone.push_back(row);
    for (int row : gone) recycle(row);

    for (int row = first; row <= last; ++row) {
        TableViewCell* cell = cellForRowAt(row);
        if (!cell) {
            cell = cellForRow ? cellForRow(*this, row) : nullptr;
            if (!cell) continue;
            if (cell->parentWidget() != this) adopt(cell);
            visible_[row] = cell;
        }
        cell->setProperty(kRowProperty, row);
        cell->setEditing(editing_ && commitDelete);
        cell->setShowingDeleteConfirmation(row == confirmRow_, deleteConfirmationTitle);
        const Rect r = rectForRow(row);
        // The last pixel of a row is left to its separator line.
        const bool lineBelow = separatorStyle_ != SeparatorStyle::None && (row + 1 < rows || !footer_);
        cell->setFrame(Rect{0, r.y - offset_, r.width, r.height - (lineBelow ? 1 : 0)});
        cell->show();
    }
    if (footer_) {
        const double rowsHeight = offsets_.empty() ? 0 : offsets_.back();
        footer_->setFrame(Rect{0, rowsHeight - offset_, frame().width, footer_->frame().height});
        footer_->raise();
    }
    update();
}

void TableView::adopt(TableViewCell* cell) {
    cell->setParent(this);
    cell->installEventFilter(this);
    cell->onAccessoryTapped = [this, cell] {
        if (const int row = rowOf(cell); row >= 0 && accessoryButtonTapped) accessoryButtonTapped(*this, row);
    };
    cell->onEditingControlTapped = [this, cell] { showConfirmation(confirmRow_ == rowOf(cell) ? -1 : rowOf(cell)); };
    cell->onDeleteConfirmed = [this, cell] {
        const int row = rowOf(cell);
        if (row < 0 || !commitDelete) return;
        showConfirmation(-1);
        commitDelete(*this, row);
    };
}

int TableView::rowOf(const TableViewCell* cell) const {
    for (const auto& [row, shown] : visible_)
        if (shown == cell) return row;
    return -1;
}

void TableView::showConfirmation(int row) {
    confirmRow_ = row;
    for (const auto& [r, cell] : visible_) cell->setShowingDeleteConfirmation(r == row, deleteConfirmationTitle);
}

void TableView::setEditing(bool editing, bool) {
    editing_ = editing;
    confirmRow_ = -1;
    layoutRows();
    for (const auto& [r, cell] : visible_) cell->setShowingDeleteConfirmation(false, {});
}

void TableView::swipeToDelete(int row) {
    if (!commitDelete || editing_ || row < 0 || row >= rowCount()) return;
    showConfirmation(row);
}

void TableView::setTableFooterView(View* footer) {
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
    layoutRows();
}

void TableView::deselectRow(int row, bool animated) {
    if (TableViewCell* cell = cellForRowAt(row)) cell->setSelected(false, animated);
}

void TableView::resizeEvent(QResizeEvent*) {
    setContentOffset(offset_);
}

void TableView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackground(painter);
    if (separatorStyle_ == SeparatorStyle::None) return;
    // Lines are drawn on the table; the cells lie over them except for one pixel at their bottom.
    painter.setPen(toQColor(separator_));
    const double width = frame().width;
    auto line = [&](double y) { painter.drawLine(QPointF(kSeparatorInset, y - 0.5), QPointF(width, y - 0.5)); };
    if (rowCount() > 1) {
        // Only the lines in sight: the row bottoms between the top and the bottom edge.
        const auto last = offsets_.end() - 1;
        for (auto y = std::lower_bound(offsets_.begin() + 1, last, offset_); y != last && *y - offset_ <= height(); ++y)
            line(*y - offset_);
    }
    if (!footer_) {
        const double end = (offsets_.empty() ? 0 : offsets_.back()) - offset_;
        if (rowCount() > 0) line(end);
        for (double y = end + kDefaultRowHeight; y < frame().height; y += kDefaultRowHeight) line(y);
    }
}

void TableView::wheelEvent(QWheelEvent* event) {
    if (!scrollEnabled) {
        event->ignore();
        return;
    }
    setContentOffset(offset_ - event->angleDelta().y() / 120.0 * 3 * kDefaultRowHeight);
    event->accept();
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
    auto* cell = qobject_cast<TableViewCell*>(watched);
    if (!cell || cell->parentWidget() != this) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        if (confirmRow_ >= 0) {
            // A tap away from a shown confirmation only hides it.
            showConfirmation(-1);
            pressed_ = nullptr;
            return true;
        }
        pressed_ = cell;
        pressAt_ = static_cast<QMouseEvent*>(event)->position();
        return true;
    }
    if (event->type() == QEvent::MouseMove && pressed_ == cell) {
        const QPointF d = static_cast<QMouseEvent*>(event)->position() - pressAt_;
        if (-d.x() >= kSwipeDistance && -d.x() > std::abs(d.y())) {
            pressed_ = nullptr;
            swipeToDelete(rowOf(cell));
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && pressed_ == cell) {
        pressed_ = nullptr;
        const auto* e = static_cast<QMouseEvent*>(event);
        if (!cell->rect().contains(e->position().toPoint())) return true;
        const int row = cell->property(kRowProperty).toInt();
        cell->setSelected(true, false);
        if (didSelectRow) didSelectRow(*this, row);
        return true;
    }
    return false;
}

}  // namespace ui
