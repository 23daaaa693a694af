#pragma once
// One row of a table: a content view, a background colour, a selected look, the identifier under which the table
// keeps it for reuse, and an accessory at its right edge (a disclosure indicator, or a detail button with a tap of
// its own). While the table edits, the cell shows a delete control at its left (the content moves right to make room
// and the accessory goes); a tap on the control, or a swipe to the left, shows the delete confirmation button.
// A cell of a standard style lays out an image and labels the table user only fills: the default style shows an
// image and a title at the left; the value-1 style adds a grey detail at the right. A custom accessory view (a
// switch, say) takes the place of the accessory type's part.
// The cell paints its content's plain views, labels and image views itself, in one paint of its own, rather than
// leaving each to a widget (the cost of a list's frame is mostly the widgets of its rows): they stay views to set
// and read, and whatever takes touches (buttons, switches, views with a gesture) stays a widget, drawn over them.

#include <functional>
#include <string>

#include "common/Palette.h"
#include "ui/View.h"

namespace ui {

class Button;
class ImageView;
class Label;

enum class AccessoryType { None, DisclosureIndicator, DetailButton };
enum class TableViewCellStyle { Default, Value1 };

class TableViewCell : public View {
    Q_OBJECT
public:
    explicit TableViewCell(std::string reuseIdentifier, QWidget* parent = nullptr);
    TableViewCell(std::string reuseIdentifier, TableViewCellStyle style, QWidget* parent = nullptr);
    TableViewCellStyle style() const { return style_; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Subviews of a cell go here.
    View* contentView() const { return content_; }
    // The standard parts, made on first use inside the content view.
    ImageView* imageView();
    Label* textLabel();
    Label* detailTextLabel();  // null for the default style

    void setSelected(bool selected, bool animated);
    bool isSelected() const { return selected_; }

    void setAccessoryType(AccessoryType type);
    AccessoryType accessoryType() const { return accessoryType_; }
    // Colour of the detail button.
    void setTintColor(Color color);
    Color tintColor() const { return tint_; }
    // A view of the caller's at the right edge, in place of the accessory type's (null: the type's again). The
    // cell owns it; it keeps its size and hides while editing.
    void setAccessoryView(View* view);
    // The accessory as drawn (null without one, hidden while editing).
    View* accessoryView() const { return custom_ ? custom_ : accessory_; }

    void setEditing(bool editing);
    bool isEditing() const { return editing_; }
    void setShowingDeleteConfirmation(bool shown, const std::string& title);
    bool isShowingDeleteConfirmation() const;
    View* editingControl() const { return editingControl_; }
    Button* deleteConfirmationButton() const { return confirm_; }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}
    // Places the parts again; the table calls it when it shows the cell, a caller after changing the texts of a
    // cell in sight.
    void layoutSubviews();
    // Takes over the painting of the views made in the content since; the table calls it when it shows the cell.
    void adoptParts();

    // Set by the table: the detail button, the delete control and the confirmation button were tapped.
    std::function<void()> onAccessoryTapped;
    std::function<void()> onEditingControlTapped;
    std::function<void()> onDeleteConfirmed;

protected:
    // Places the cell's own parts in the content view. Called whenever the content view's size changes: the cell
    // was resized, editing began or ended (its rows shift), the accessory or the confirmation button came or went.
    virtual void layoutContentSubviews() {}

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool paintsOpaque() const override { return fillsBounds(); }

private:
    // Whether `view` and everything inside it are drawn by the cell from now on.
    bool adopt(View* view);
    void drawPart(QPainter& painter, View* view);
    void layoutParts();
    void layoutContent(bool accessoryShown);

    std::string reuseIdentifier_;
    Size contentSize_;  // the content view's size at the last layout of the cell's own parts
    TableViewCellStyle style_ = TableViewCellStyle::Default;
    View* content_;
    ImageView* image_ = nullptr;
    Label* text_ = nullptr;
    Label* detail_ = nullptr;
    View* custom_ = nullptr;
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
