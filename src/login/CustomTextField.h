#pragma once
// The text field of the login forms: a rounded frame, the icon 10 points in, the text 40 points in, a visibility
// toggle near the right edge, a bold placeholder, a light grey caret.

#include "ui/TextField.h"

namespace login {

class CustomTextField : public ui::TextField {
    Q_OBJECT
public:
    explicit CustomTextField(QWidget* parent = nullptr);

    ui::Rect placeholderRectForBounds(ui::Rect bounds) const { return textRectForBounds(bounds); }
    ui::Rect editingRectForBounds(ui::Rect bounds) const { return textRectForBounds(bounds); }
    ui::Rect textRectForBounds(ui::Rect bounds) const override;
    ui::Rect leftViewRectForBounds(ui::Rect bounds) const override;
    ui::Rect rightViewRectForBounds(ui::Rect bounds) const override;
    // The caret drawn from the platform's caret rectangle: 2 points wide, a line high less 2, 2 points lower.
    ui::Rect caretRectForPosition(ui::Rect platformCaret) const override;
};

}  // namespace login
