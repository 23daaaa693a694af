#pragma once
// A one-line text field: placeholder, secure entry, a left and a right view, and editing events. Where the text,
// the placeholder and the side views sit is decided by the *RectForBounds functions, which subclasses override.

#include <functional>
#include <optional>
#include <string>

#include "common/Palette.h"
#include "ui/Font.h"
#include "ui/View.h"

class QLineEdit;

namespace ui {

class TextField : public View {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

    void setText(const std::string& text);
    std::string text() const;
    void setPlaceholder(const std::string& placeholder);
    std::string placeholder() const;
    void setPlaceholderColor(Color color);
    // The font of the placeholder while the field is empty (by default the text's font).
    void setPlaceholderFont(const Font& font);
    void setFont(const Font& font);
    const Font& font() const { return font_; }
    void setTextColor(Color color);
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const;
    void setClearButton(bool shown);
    // Caps what can be typed (0: no cap).
    void setMaxLength(int length);

    // Side views; the field owns them. Null removes.
    void setLeftView(View* view);
    void setRightView(View* view);
    View* leftView() const { return left_; }
    View* rightView() const { return right_; }

    // Geometry, in the field's own coordinates.
    virtual Rect textRectForBounds(Rect bounds) const;
    virtual Rect leftViewRectForBounds(Rect bounds) const;
    virtual Rect rightViewRectForBounds(Rect bounds) const;
    // Lays the editor and the side views out again (after a subclass changed what its rects depend on).
    void relayout();

    // Editing events; `shouldReturn` decides whether the return key ends editing (default: no).
    std::function<void(TextField*)> onBeginEditing;
    std::function<void(TextField*)> onEndEditing;
    std::function<void(TextField*)> onEditingChanged;
    std::function<bool(TextField*)> shouldReturn;

    bool becomeFirstResponder();
    void resignFirstResponder();
    bool isEditing() const;

    QLineEdit* editor() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    View* left_ = nullptr;
    View* right_ = nullptr;
    void applyFont();

    Font font_ = Font::system(17);
    std::optional<Font> placeholderFont_;
    Color textColor_ = palette::black;
    Color placeholderColor_ = palette::placeholder;
};

}  // namespace ui
