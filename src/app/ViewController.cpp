/*
 * Constructing the launch screen stores layout scale strings for the current screen size in user
 * defaults.
 */
#include "app/ViewController.h"

#include "app/Layout.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"

ViewController::ViewController() { autoSize(); }

void ViewController::autoSize() {
    const auto texts = layout::scaleTextsFor(screenSize().width, screenSize().height);
    // An unrecognized size leaves any stored scales unchanged.
    if (!texts) return;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(layout::kScaleXKey, texts->x);
    defaults.setString(layout::kScaleYKey, texts->y);
}
