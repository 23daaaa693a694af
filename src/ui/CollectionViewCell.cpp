/*
 * Builds a cell whose content view is refitted to the cell's bounds on every resize.
 */
#include "ui/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell(QWidget* parent) : View(parent), content_(new View(this)) {}

void CollectionViewCell::resizeEvent(QResizeEvent*) {
    content_->setFrame(bounds());
}

}  // namespace ui
