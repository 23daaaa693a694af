#pragma once
// A collection of one section laid out as a flow: items of the sizes the delegate gives fill rows from left to
// right inside the section insets, at least `minimumInteritemSpacing` apart, the room left over in a row spread
// between its items (a row of one item keeps it at the left); rows are `minimumLineSpacing` apart. Every item has
// its cell (it is meant for small collections such as a key pad). Touches go straight to the cells' controls.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/CollectionViewCell.h"

namespace ui {

class CollectionView : public View {
    Q_OBJECT
public:
    explicit CollectionView(QWidget* parent = nullptr);

    // The data source and the flow layout's delegate.
    std::function<int()> numberOfItems;
    std::function<CollectionViewCell*(CollectionView& collection, int item)> cellForItem;
    std::function<Size(int item)> sizeForItem;

    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;

    // How cells under `identifier` are made.
    void registerCell(const std::string& identifier, std::function<CollectionViewCell*()> make);
    // A cell kept under `identifier`, or a new one from its registered maker.
    CollectionViewCell* dequeueReusableCell(const std::string& identifier, int item);

    void reloadData();
    CollectionViewCell* cellForItemAt(int item) const;
    // Where the flow puts each item, in the collection's coordinates.
    std::vector<Rect> itemFrames() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutItems();

    std::map<std::string, std::function<CollectionViewCell*()>> makers_;
    std::map<std::string, std::vector<CollectionViewCell*>> reusable_;
    std::vector<CollectionViewCell*> cells_;
};

}  // namespace ui
