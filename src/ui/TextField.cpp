/*
 * Wraps a QLineEdit subclass, Editor, as the field's only editing widget. It sits in the text
 * rectangle between optional left and right views, and all placement comes from the virtual
 * *RectForBounds functions. relayout sizes the editor and side views from those rectangles and
 * then calls updatePlaceholder, which compares the placeholder rectangle with the text rectangle
 * to choose between the editor's own placeholder and a separate QLabel. An event filter on the
 * editor turns focus changes and the return key into the editing state and its callbacks. When a
 * tint is set, a style hides the editor's caret and Editor paints one in the tint colour, blinking
 * on its own timer.
 */
#include "ui/TextField.h"

#include <algorithm>

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QRegularExpressionValidator>
#include <QStyleHints>
#include <QTimer>

#include "ui/Qt.h"

namespace ui {

namespace {

// The editor's own caret inverts what lies under it, so it cannot take a colour: an editor whose field has a tint
// draws none and the field's caret is drawn over it.
class NoCaretStyle : public QProxyStyle {
public:
    // Reports a zero-width text cursor so QLineEdit paints no caret of its own; every other metric
    // comes from the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        return metric == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// QLineEdit's cursor rectangle starts this far left of the insertion point (room for its repaints).
constexpr int kCursorRectLeftMargin = 5;
// Width in points of the caret rectangle handed to caretRectForPosition.
constexpr double kPlatformCaretWidth = 2;

}  // namespace

// The editor paints the tinted caret through its field's tintColor and caretRectForPosition, while
// the field filters the editor's focus and key events.
class TextField::Editor : public QLineEdit {
public:
    explicit Editor(TextField* field) : QLineEdit(field), field_(field) {
        // Each tick flips caretOn_ and repaints, and paintEvent draws the tinted caret only in the
        // on phase.
        connect(&blink_, &QTimer::timeout, this, [this] {
            caretOn_ = !caretOn_;
            update();
        });
        // Any cursor move restarts the blink with the caret on, so it never vanishes just as it
        // moves.
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { showCaret(); });
    }

    void drawOwnCaret() {
        // One style serves every tinted editor; it lives as long as the app, as a widget's style must outlive it.
        static NoCaretStyle* style = new NoCaretStyle;
        // The style is set only when it differs, so repeated setTintColor calls do not reapply it.
        if (QLineEdit::style() != style) setStyle(style);
        showCaret();
    }

    // At the insertion point, from the top of the line, a line high.
    Rect platformCaret() const {
        // Example: a cursorRect at x 15, height 21 gives a caret at x 20, 2 wide and 20 high.
        const QRect r = cursorRect();
        return Rect{static_cast<double>(r.x() + kCursorRectLeftMargin), static_cast<double>(r.y()), kPlatformCaretWidth,
                    static_cast<double>(r.height() - 1)};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base paints the text first, so the tinted caret lies on top of it.
        QLineEdit::paintEvent(event);
        const std::optional<Color> tint = field_->tintColor();
        // With no tint, the editor's own caret is in use. The tinted one is also skipped in the
        // off phase, without focus, and over a selection.
        if (!tint || !caretOn_ || !hasFocus() || hasSelectedText()) return;
        QPainter painter(this);
        painter.fillRect(toQRectF(field_->caretRectForPosition(platformCaret())), toQColor(*tint));
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        showCaret();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        blink_.stop();
    }

private:
    // Shown at once after each move or edit, then blinking at the desktop's pace.
    void showCaret() {
        // Without a tint, no blink timer runs and caretOn_ is left as it is.
        if (!field_->tintColor()) return;
        caretOn_ = true;
        // cursorFlashTime is a whole on-off cycle. At 1000 ms the caret flips every 500 ms; at
        // zero or less, the timer stops and the caret stays on.
        const int halfPeriod = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        if (halfPeriod > 0 && hasFocus())
            blink_.start(halfPeriod);
        else
            blink_.stop();
        update();
    }

    TextField* field_;
    QTimer blink_;
    bool caretOn_ = true;
};

TextField::TextField(QWidget* parent) : View(parent), edit_(new Editor(this)) {
    edit_->setFrame(false);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // With no frame, padding or background, the text sits exactly in textRectForBounds and the
    // field's own background shows through.
    edit_->setStyleSheet("QLineEdit { background: transparent; border: none; padding: 0; }");
    // Sends the editor's focus and key events through eventFilter, which drives the editing state.
    edit_->installEventFilter(this);
    edit_->show();
    // The setters run with the defaults so the editor's font and palette start in step with the
    // fields.
    setFont(font_);
    setTextColor(textColor_);
    setPlaceholderColor(placeholderColor_);
    // Typing into or clearing the field swaps between the placeholder font and the text font, and
    // shows or hides the placeholder label.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        applyFont();
        updatePlaceholder();
    });
    // Qt emits textEdited for user edits but not for setText, so onEditingChanged reports only
    // what the user does.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        if (onEditingChanged) onEditingChanged(this);
    });
}

void TextField::setText(const std::string& text) {
    edit_->setText(QString::fromStdString(text));
}

std::string TextField::text() const {
    return edit_->text().toStdString();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    updatePlaceholder();
}

std::string TextField::placeholder() const {
    return placeholder_;
}

void TextField::updatePlaceholder() {
    const Rect b = bounds();
    const Rect p = placeholderRectForBounds(b);
    // Equal rectangles let the editor draw the placeholder itself. Otherwise a label draws it in
    // its own rectangle.
    if (p == textRectForBounds(b)) {
        // The editor draws it in the text's place.
        edit_->setPlaceholderText(QString::fromStdString(placeholder_));
        if (placeholderLabel_) placeholderLabel_->hide();
        return;
    }
    // Cleared so the placeholder is not drawn twice, once by the editor and once by the label.
    edit_->setPlaceholderText({});
    if (!placeholderLabel_) {
        // The label is created on first need and kept. It lets clicks through to the editor below.
        placeholderLabel_ = new QLabel(this);
        placeholderLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    placeholderLabel_->setText(QString::fromStdString(placeholder_));
    placeholderLabel_->setFont((placeholderFont_ ? *placeholderFont_ : font_).toQFont());
    QPalette palette = placeholderLabel_->palette();
    palette.setColor(QPalette::WindowText, toQColor(placeholderColor_));
    placeholderLabel_->setPalette(palette);
    placeholderLabel_->setAlignment(toQtAlignment(alignment_) | Qt::AlignVCenter);
    // Like the text, it never reaches past the field's own frame.
    const double right = std::min(p.maxX(), b.maxX());
    // Example: a placeholder at x 10, width 300, in a field 200 wide is clipped to width 190. If
    // it starts past the edge, its width is 0.
    placeholderLabel_->setGeometry(toPixelRect(Rect{p.x, p.y, std::max(0.0, right - p.x), p.height}));
    // The label is shown only while the editor holds no text, as the editor's own placeholder is.
    placeholderLabel_->setVisible(edit_->text().isEmpty());
}

void TextField::setPlaceholderColor(Color color) {
    placeholderColor_ = color;
    QPalette p = edit_->palette();
    // This role colours the editor's own placeholder. The separate label takes the colour again in
    // updatePlaceholder.
    p.setColor(QPalette::PlaceholderText, toQColor(color));
    edit_->setPalette(p);
    updatePlaceholder();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    applyFont();
    updatePlaceholder();
}

void TextField::setPlaceholderFont(const Font& font) {
    placeholderFont_ = font;
    applyFont();
    updatePlaceholder();
}

void TextField::applyFont() {
    // The editor draws its placeholder in its own font, so the font follows whether the placeholder shows.
    const Font& f = placeholderFont_ && edit_->text().isEmpty() ? *placeholderFont_ : font_;
    edit_->setFont(f.toQFont());
}

void TextField::setTextColor(Color color) {
    textColor_ = color;
    QPalette p = edit_->palette();
    p.setColor(QPalette::Text, toQColor(color));
    edit_->setPalette(p);
}

void TextField::setSecureTextEntry(bool secure) {
    edit_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

bool TextField::isSecureTextEntry() const {
    return edit_->echoMode() == QLineEdit::Password;
}

QLineEdit* TextField::editor() const {
    return edit_;
}

void TextField::setClearButton(bool shown) {
    clearButton_ = shown;
    // The button shows only during editing; beginEditing and endEditing switch it on and off with
    // this flag.
    edit_->setClearButtonEnabled(clearButton_ && editing_);
}

void TextField::setTintColor(Color color) {
    tint_ = color;
    edit_->drawOwnCaret();
}

void TextField::setMaxLength(int length) {
    // Zero or negative lengths become 32767, QLineEdit's default, which leaves input uncapped.
    edit_->setMaxLength(length > 0 ? length : 32767);
}

void TextField::setKeyboardType(KeyboardType type) {
    keyboardType_ = type;
    // The pattern allows the empty string, so clearing the field is still accepted. The editor
    // parents the validator.
    if (type == KeyboardType::NumberPad)
        edit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit_));
    else
        edit_->setValidator(nullptr);
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    edit_->setAlignment(toQtAlignment(alignment) | Qt::AlignVCenter);
    updatePlaceholder();
}

void TextField::setLeftView(View* view) {
    // The old view is deleted later unless the same view is passed again, in which case it is
    // simply re-added.
    if (left_ && left_ != view) left_->deleteLater();
    left_ = view;
    if (view) addSubview(view);
    // Lays out again because the text rectangle depends on which side views exist.
    relayout();
}

void TextField::setRightView(View* view) {
    if (right_ && right_ != view) right_->deleteLater();
    right_ = view;
    if (view) addSubview(view);
    relayout();
}

Rect TextField::leftViewRectForBounds(Rect bounds) const {
    if (!left_) return {};
    const Size s = left_->frame().size();
    // Flush left and centred vertically. Example: a 20-high view in a 44-high field sits at y 12.
    return Rect{0, (bounds.height - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(Rect bounds) const {
    if (!right_) return {};
    const Size s = right_->frame().size();
    // Flush with the right edge: in a field 200 wide, a view 24 wide starts at x 176.
    return Rect{bounds.width - s.width, (bounds.height - s.height) / 2, s.width, s.height};
}

Rect TextField::textRectForBounds(Rect bounds) const {
    const double left = left_ ? leftViewRectForBounds(bounds).maxX() : 0;
    const double right = right_ ? rightViewRectForBounds(bounds).minX() : bounds.width;
    // Example: a 30-wide left view and a 20-wide right view in a field 200 wide give text from x
    // 30, 150 wide. Overlapping views give width 0.
    return Rect{left, 0, std::max(0.0, right - left), bounds.height};
}

void TextField::relayout() {
    const Rect b = bounds();
    // The editor never reaches past the field's own frame, whatever rectangle a subclass gives the text.
    const Rect t = textRectForBounds(b);
    const double right = std::min(t.maxX(), b.maxX());
    edit_->setGeometry(toPixelRect(Rect{t.x, t.y, std::max(0.0, right - t.x), t.height}));
    if (left_) left_->setFrame(leftViewRectForBounds(b));
    if (right_) right_->setFrame(rightViewRectForBounds(b));
    // The placeholder's rectangle depends on the bounds too, so it is placed again after each
    // layout.
    updatePlaceholder();
}

void TextField::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    relayout();
}

bool TextField::becomeFirstResponder() {
    edit_->setFocus(Qt::OtherFocusReason);
    return true;
}

void TextField::resignFirstResponder() {
    edit_->clearFocus();
    endEditing();  // also when the focus was with another window
}

bool TextField::isEditing() const {
    return editing_;
}

void TextField::beginEditing() {
    // Repeat calls do nothing, so onBeginEditing runs once per editing session.
    if (editing_) return;
    editing_ = true;
    edit_->setClearButtonEnabled(clearButton_);
    if (onBeginEditing) onBeginEditing(this);
}

void TextField::endEditing() {
    if (!editing_) return;
    editing_ = false;
    edit_->setClearButtonEnabled(false);
    if (onEndEditing) onEndEditing(this);
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        switch (event->type()) {
            case QEvent::FocusIn:
                // The window got the focus back and handed it on to this field by itself: nobody asked to edit.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason && !editing_) {
                    // Dropping the focus and consuming the event skips beginEditing, so the field
                    // stays unedited.
                    edit_->clearFocus();
                    return true;
                }
                beginEditing();
                break;
            case QEvent::FocusOut:
                // Another window having the focus for a while is no end of editing.
                if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) endEditing();
                break;
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                // Return and Enter are always consumed. Without shouldReturn, or when it answers
                // false, they do nothing.
                if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    if (shouldReturn && shouldReturn(this)) {
                        resignFirstResponder();
                        if (onEditingDidEndOnExit) onEditingDidEndOnExit(this);  // may delete the field
                    }
                    // Nothing after the callback touches the field, since it may be gone.
                    return true;
                }
                break;
            }
            default: break;
        }
    }
    // Events not consumed above, and events of any other watched object, go on to View.
    return View::eventFilter(watched, event);
}

}  // namespace ui
