#pragma once
// The launch screen. Making it writes the layout scale factors for this screen's size.

#include "ui/ViewController.h"

namespace screens {

class LaunchViewController : public ui::ViewController {
    Q_OBJECT
public:
    LaunchViewController();
    // Writes autoSizeScaleX and autoSizeScaleY for the main screen's bounds (nothing for an unknown size).
    static void autoSize();
};

}  // namespace screens
