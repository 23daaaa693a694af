#pragma once
// The launch screen. Making it writes the layout scale factors for this screen's size.

#include "ui/ViewController.h"

class ViewController : public ui::ViewController {
    Q_OBJECT
public:
    ViewController();
    // Writes autoSizeScaleX and autoSizeScaleY for the main screen's bounds (nothing for an unknown size).
    static void autoSize();
};
