/*
 * Writes the layout scale texts to user defaults when the launch screen is made; a size missing
 * from Layout's table leaves the stored values as they were.
 */
#include "screens/LaunchViewController.h"

#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "screens/Layout.h"

namespace screens {

LaunchViewController::LaunchViewController() {
    autoSize();
}

void LaunchViewController::autoSize() {
    // Uses the screen's size in points, which must match one of the table's exact pairs.
    const auto texts = layout::scaleTextsFor(screenSize().width, screenSize().height);
    if (!texts) return;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(layout::kScaleXKey, texts->x);
    defaults.setString(layout::kScaleYKey, texts->y);
}

}  // namespace screens
