#pragma once
// One item of a collection view: a content view that fills it, kept for reuse under its identifier.

#include <string>

#include "ui/View.h"

namespace ui {

class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget* parent = nullptr);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View* contentView() const { return content_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    View* content_;
};

}  // namespace ui
