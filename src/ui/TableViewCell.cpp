#include "ui/TableViewCell.h"
#include "common/Palette.h"

#include <QPainter>

namespace ui {

TableViewCell::TableViewCell(std::string reuseIdentifier, QWidget* parent)
    : View(parent), reuseIdentifier_(std::move(reuseIdentifier)), selectedCover_(new View(this)) {
    setBackgroundColor(palette::white);
    selectedCover_->setBackgroundColor(palette::cellSelected);
    selectedCover_->setUserInteractionEnabled(false);
    selectedCover_->setAlpha(0);
    content_ = new View(this);
}

void TableViewCell::setSelected(bool selected, bool animated) {
    selected_ = selected;
    if (animated)
        animate(0.25, [&] { selectedCover_->setAlpha(selected ? 1 : 0); });
    else
        selectedCover_->setAlpha(selected ? 1 : 0);
}

void TableViewCell::resizeEvent(QResizeEvent*) {
    selectedCover_->setFrame(bounds());
    content_->setFrame(bounds());
}

void TableViewCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackground(painter);
}

}  // namespace ui
