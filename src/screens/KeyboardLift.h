#pragma once
// The keyboard lift of the account screens: while one of a screen's fields is edited the screen's view is raised
// so the field stays above the keyboard; a touch on the view or the return key ends editing and brings the view
// back, and so does the end of editing (when editing moves to another field, that field raises the view again).
// Each movement is animated over 0.3 s.

#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace screens {

class KeyboardLift {
public:
    explicit KeyboardLift(ui::ViewController* screen) : screen_(screen) {}

    // Makes the lift the field's delegate.
    void adopt(ui::TextField* field);
    // Ends editing on a touch of the screen's view.
    void watchTouches();

    void fieldDidBeginEditing(ui::TextField* field);
    void fieldDidEndEditing(ui::TextField* field);
    bool fieldShouldReturn(ui::TextField* field);
    void touchesBegan();

private:
    void moveViewTo(double originY);
    ui::ViewController* screen_;
};

}  // namespace screens
