#pragma once
// A one-line text field: placeholder, secure entry, a left and a right view, a keyboard type, and editing events.
// Where the text, the placeholder, the side views and the caret sit is decided by the *RectForBounds functions and
// caretRectForPosition, which subclasses override.
//
// Editing begins when the user clicks the field or reaches it with Tab or Shift+Tab, or when the app asks
// (becomeFirstResponder); it ends when the focus goes elsewhere in the window or the app asks. The window losing
// and regaining the focus neither ends nor begins editing: a field being edited goes on, and a field the window
// hands its focus to by itself refuses it.

#include <functional>
#include <optional>
#include <string>

#include "common/Palette.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/View.h"

class QLabel;
class QLineEdit;

namespace ui {

// What the field lets be typed. A handset shows a keypad of digits for NumberPad; a desktop keyboard types
// anything, so a NumberPad field takes digits only (typed or pasted). The other types take any text.
enum class KeyboardType { Default, NumberPad, NumbersAndPunctuation, Twitter };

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
    // A clear button while editing (shown when there is text).
    void setClearButton(bool shown);
    // The caret's colour. Unset, the editor draws its own caret.
    void setTintColor(Color color);
    std::optional<Color> tintColor() const { return tint_; }
    // Caps what can be typed (0: no cap).
    void setMaxLength(int length);
    void setKeyboardType(KeyboardType type);
    KeyboardType keyboardType() const { return keyboardType_; }
    // Horizontal place of the text and the placeholder in their rectangles (vertically they are centred).
    void setTextAlignment(TextAlignment alignment);

    // Side views; the field owns them. Null removes.
    void setLeftView(View* view);
    void setRightView(View* view);
    View* leftView() const { return left_; }
    View* rightView() const { return right_; }

    // Geometry, in the field's own coordinates.
    virtual Rect textRectForBounds(Rect bounds) const;
    // Where the placeholder shows while the field is empty (by default where the text goes).
    virtual Rect placeholderRectForBounds(Rect bounds) const { return textRectForBounds(bounds); }
    virtual Rect leftViewRectForBounds(Rect bounds) const;
    virtual Rect rightViewRectForBounds(Rect bounds) const;
    // Where the tinted caret is drawn, in the editor's coordinates, for the platform's caret: at the insertion
    // point, from the line's top, 2 points wide and a line high.
    virtual Rect caretRectForPosition(Rect platformCaret) const { return platformCaret; }
    // Lays the editor and the side views out again (after a subclass changed what its rects depend on).
    void relayout();

    // Editing events; `shouldReturn` decides whether the return key ends editing (default: no), after which
    // `onEditingDidEndOnExit` runs.
    std::function<void(TextField*)> onBeginEditing;
    std::function<void(TextField*)> onEndEditing;
    std::function<void(TextField*)> onEditingChanged;
    std::function<bool(TextField*)> shouldReturn;
    std::function<void(TextField*)> onEditingDidEndOnExit;

    bool becomeFirstResponder();
    void resignFirstResponder();
    bool isEditing() const;

    QLineEdit* editor() const;
    // The placeholder drawn apart from the editor when its rectangle is not the text's; null otherwise.
    QLabel* placeholderLabel() const { return placeholderLabel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Editor;

    void applyFont();
    void beginEditing();
    void endEditing();

    Editor* edit_;
    View* left_ = nullptr;
    View* right_ = nullptr;
    bool editing_ = false;
    bool clearButton_ = false;
    std::optional<Color> tint_;
    void updatePlaceholder();

    QLabel* placeholderLabel_ = nullptr;
    std::string placeholder_;
    KeyboardType keyboardType_ = KeyboardType::Default;
    TextAlignment alignment_ = TextAlignment::Left;

    Font font_ = Font::system(17);
    std::optional<Font> placeholderFont_;
    Color textColor_ = palette::black;
    Color placeholderColor_ = palette::placeholder;
};

}  // namespace ui
