#pragma once
// One row of a table: a content view, a background colour, a selected look, the identifier under which the table
// keeps it for reuse, and an accessory at its right edge (a disclosure indicator, or a detail button with a tap of
// its own). While the table edits, the cell shows a delete control at its left (the content moves right to make room
// and the accessory goes); a tap on the control, or a swipe to the left, shows the delete confirmation button.

#include <functional>
#include <string>

#include "common/Palette.h"
#include "ui/View.h"

namespace ui {

class Button;

enum class AccessoryType { None, DisclosureIndicator, DetailButton };

class TableViewCell : public View {
    Q_OBJECT
public:
    explicit TableViewCell(std::string reuseIdentifier, QWidget* parent = nullptr);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Subviews of a cell go here.
    View* contentView() const { return content_; }

    void setSelected(bool selected, bool animated);
    bool isSelected() const { return selected_; }

    void setAccessoryType(AccessoryType type);
    AccessoryType accessoryType() const { return accessoryType_; }
    // Colour of the detail button.
    void setTintColor(Color color);
    Color tintColor() const { return tint_; }
    // The accessory as drawn (null without one, hidden while editing).
    View* accessoryView() const { return accessory_; }

    void setEditing(bool editing);
    bool isEditing() const { return editing_; }
    void setShowingDeleteConfirmation(bool shown, const std::string& title);
    bool isShowingDeleteConfirmation() const;
    View* editingControl() const { return editingControl_; }
    Button* deleteConfirmationButton() const { return confirm_; }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

    // Set by the table: the detail button, the delete control and the confirmation button were tapped.
    std::function<void()> onAccessoryTapped;
    std::function<void()> onEditingControlTapped;
    std::function<void()> onDeleteConfirmed;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutParts();

    std::string reuseIdentifier_;
    View* content_;
    View* selectedCover_;
    bool selected_ = false;
    AccessoryType accessoryType_ = AccessoryType::None;
    Color tint_ = palette::systemBlue;
    View* accessory_ = nullptr;
    bool editing_ = false;
    View* editingControl_ = nullptr;
    Button* confirm_ = nullptr;
};

}  // namespace ui
