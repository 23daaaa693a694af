/*
 * Lays out one section as a flow of rows, with one cell per item. reloadData returns the current
 * cells to pools kept by identifier and asks the data source for new ones. layoutItems then places
 * them at the frames itemFrames computes from sizeForItem and the spacings, and every resize runs
 * it again. cells_ lines up with the items by index and may hold nulls.
 */
#include "ui/CollectionView.h"

namespace ui {

CollectionView::CollectionView(QWidget* parent) : View(parent) {}

void CollectionView::registerCell(const std::string& identifier, std::function<CollectionViewCell*()> make) {
    makers_[identifier] = std::move(make);
}

// Reuse is last in, first out, and the item index is ignored. A pooled cell already carries its
// identifier, so only a new cell gets it set; an unregistered identifier yields a plain cell.
CollectionViewCell* CollectionView::dequeueReusableCell(const std::string& identifier, int) {
    auto& pool = reusable_[identifier];
    if (!pool.empty()) {
        CollectionViewCell* cell = pool.back();
        pool.pop_back();
        return cell;
    }
    auto it = makers_.find(identifier);
    CollectionViewCell* cell = it != makers_.end() ? it->second() : new CollectionViewCell;
    cell->reuseIdentifier_ = identifier;
    return cell;
}

void CollectionView::reloadData() {
    for (CollectionViewCell* cell : cells_) {
        if (!cell) continue;
        cell->hide();
        reusable_[cell->reuseIdentifier()].push_back(cell);
    }
    cells_.clear();
    // A missing data source or a negative count both give zero items.
    const int count = numberOfItems ? std::max(0, numberOfItems()) : 0;
    for (int i = 0; i < count; ++i) {
        CollectionViewCell* cell = cellForItem ? cellForItem(*this, i) : nullptr;
        // A cell taken back from the pool is already a child, so only new cells are added.
        if (cell && cell->parentWidget() != this) addSubview(cell);
        cells_.push_back(cell);
    }
    layoutItems();
}

CollectionViewCell* CollectionView::cellForItemAt(int item) const {
    return item >= 0 && item < static_cast<int>(cells_.size()) ? cells_[static_cast<size_t>(item)] : nullptr;
}

std::vector<Rect> CollectionView::itemFrames() const {
    const int count = numberOfItems ? std::max(0, numberOfItems()) : 0;
    std::vector<Rect> frames;
    const double left = sectionInset.left;
    const double available = frame().width - sectionInset.left - sectionInset.right;
    double y = sectionInset.top;
    int i = 0;
    while (i < count) {
        // Take as many items as fit in this row.
        std::vector<Size> row;
        double used = 0;
        for (int j = i; j < count; ++j) {
            // Example: available 320, items 100 wide, spacing 10. The running widths are 100, 210
            // and 320 (fits), then 430 breaks, so three items go in the row. The gap is (320 −
            // 300) / 2 = 10, putting x at 0, 110 and 220.
            const Size s = sizeForItem ? sizeForItem(j) : Size{50, 50};
            const double need = used + (row.empty() ? 0 : minimumInteritemSpacing) + s.width;
            // The first item always enters the row, even when wider than the room, so the loop
            // always advances; the tolerance absorbs rounding.
            if (!row.empty() && need > available + 1e-6) break;
            used = need;
            row.push_back(s);
        }
        double rowHeight = 0;
        for (const Size& s : row) rowHeight = std::max(rowHeight, s.height);
        double itemsWidth = 0;
        for (const Size& s : row) itemsWidth += s.width;
        const double gap = row.size() > 1 ? (available - itemsWidth) / static_cast<double>(row.size() - 1) : 0;
        double x = left;
        for (const Size& s : row) {
            // Shorter items are centred vertically in the row.
            frames.push_back(Rect{x, y + (rowHeight - s.height) / 2, s.width, s.height});
            x += s.width + gap;
        }
        i += static_cast<int>(row.size());
        y += rowHeight + minimumLineSpacing;
    }
    return frames;
}

void CollectionView::layoutItems() {
    const std::vector<Rect> frames = itemFrames();
    for (size_t i = 0; i < cells_.size() && i < frames.size(); ++i) {
        if (!cells_[i]) continue;
        cells_[i]->setFrame(frames[i]);
        cells_[i]->show();
    }
}

// The available width comes from the frame, so a resize recomputes the rows.
void CollectionView::resizeEvent(QResizeEvent*) {
    layoutItems();
}

}  // namespace ui
