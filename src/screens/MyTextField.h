#pragma once
// The verification code's field: the placeholder 35 points in, the text 80 points in, the left view 10 points in.
// Also the rounded-rectangle look the registration fields share.

#include "ui/TextField.h"

namespace account {

// White, corners of 5, a thin grey frame, the text 7 points in: the handset's rounded-rectangle field border.
void applyRoundedRectBorder(ui::TextField* field);

class MyTextField : public ui::TextField {
    Q_OBJECT
public:
    explicit MyTextField(QWidget* parent = nullptr);

    ui::Rect placeholderRectForBounds(ui::Rect bounds) const override;
    ui::Rect textRectForBounds(ui::Rect bounds) const override;
    ui::Rect editingRectForBounds(ui::Rect bounds) const { return textRectForBounds(bounds); }
    ui::Rect leftViewRectForBounds(ui::Rect bounds) const override;
};

}  // namespace account
