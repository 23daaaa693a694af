#pragma once
// One row of a table: a content view that fills it, a background colour, a selected look, and the identifier
// under which the table keeps it for reuse.

#include <string>

#include "ui/View.h"

namespace ui {

class TableViewCell : public View {
    Q_OBJECT
public:
    explicit TableViewCell(std::string reuseIdentifier, QWidget* parent = nullptr);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Subviews of a cell go here.
    View* contentView() const { return content_; }

    void setSelected(bool selected, bool animated);
    bool isSelected() const { return selected_; }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::string reuseIdentifier_;
    View* content_;
    View* selectedCover_;
    bool selected_ = false;
};

}  // namespace ui
